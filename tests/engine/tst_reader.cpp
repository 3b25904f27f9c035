// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include "engine_fixture.h"
#include "expected_document.h"
#include "support/run_error.h"

namespace {

// Checks how the engine turns text into clauses, a clause being a list of signed literals. Tables
// of rows feed ReadClauseSet or LoadClauseSet in a fresh EngineFixture, so no test sees what
// another left behind. Held() then gives the list, Outcome() the verdict with its reason, and
// Written() the text put out. Range, Negated and Typed build the literal lists and lines that are
// too long to write by hand.
QList<int> Range(int from, int to) {
  QList<int> r;
  // Both ends are included, so Range(1, 40) gives 40 numbers; a `from` above `to` gives an empty
  // list.
  for (int i = from; i <= to; ++i) r << i;
  return r;
}

// The list is taken by value, so the loop flips the signs of a copy and the caller's list stays as
// it is.
QList<int> Negated(QList<int> literals) {
  for (int& l : literals) l = -l;
  return literals;
}

// The clause text "{x1, -x2, ...}" of `literals`.
QString Typed(const QList<int>& literals) {
  QStringList parts;
  // The sign goes in front of the x: -2 becomes "-x2", with -l positive again for the number. An
  // empty list leaves no parts and gives "{}".
  for (const int l : literals) parts << (l < 0 ? QStringLiteral("-x%1").arg(-l) : QStringLiteral("x%1").arg(l));
  return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

}  // namespace

// Qt Test runs each private slot as a test. A slot ending in _data runs before its namesake and
// fills the table; the namesake then runs once per row and fetches the columns by name.
class TestReader : public QObject {
  Q_OBJECT

 private slots:
  // The values of a row must follow the order and the types of the columns added first.
  void readClauseSet_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<Clauses>("clauses");
    QTest::newRow("default input") << "{X1, -X2, X3}, {-X4, X2}, {-X2, -X1}" << Clauses{{1, -2, 3}, {-4, 2}, {-2, -1}};
    QTest::newRow("letter left out") << "{1, 2}" << Clauses{{1, 2}};
    // A repeat is dropped during the reading, while a literal beside its negation, as in the next
    // row, stays.
    QTest::newRow("repeated literal") << "{X1, X1}" << Clauses{{1}};
    QTest::newRow("literal and negation") << "{X1, -X1}" << Clauses{{1, -1}};
    QTest::newRow("equal clauses") << "{X1}, {X1}" << Clauses{{1}, {1}};
    // The inner braces count: Clauses{{}} holds one empty clause, whereas Clauses{} in the row for
    // the empty line holds none.
    QTest::newRow("empty clause") << "{}" << Clauses{{}};
    QTest::newRow("no separator") << "{X1}{X2}" << Clauses{{1}, {2}};
    // Each closing brace ends a clause, so the second one ends a clause without pieces, which is
    // empty.
    QTest::newRow("extra closing brace") << "{X1}}" << Clauses{{1}, {}};
    QTest::newRow("opening brace optional") << "X1, X2}" << Clauses{{1, 2}};
    // The blank piece behind the comma has no digits and is held as 0.
    QTest::newRow("trailing comma in clause") << "{X1, }" << Clauses{{1, 0}};
    QTest::newRow("empty piece") << "{X1, , X2}" << Clauses{{1, 0, 2}};
    // The first comma after a closing brace only separates. The second one bounds a blank piece,
    // so the next clause begins with a 0.
    QTest::newRow("double comma between clauses") << "{X1}, , {X2}" << Clauses{{1}, {0, 2}};
    // The semicolon is no separator. It opens the next piece and stops its number before any
    // digit, which leaves 0 and loses the 2.
    QTest::newRow("semicolon") << "{X1};{X2}" << Clauses{{1}, {0}};
    QTest::newRow("letter before brace") << "a{X1}" << Clauses{{0}};
    // An X is skipped even between digits, so 1 and 2 join to 12.
    QTest::newRow("x inside number") << "{X1X2}" << Clauses{{12}};
    // A half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("halves to even") << "{X2.5}, {X3.5}" << Clauses{{2}, {4}};
    // Numbers that name no variable are held all the same; minus zero is plain 0.
    QTest::newRow("outside 1 to 99") << "{X0}, {-X0}, {X100}" << Clauses{{0}, {0}, {100}};
    QTest::newRow("minus before or after x") << "{-X1}, {X-1}" << Clauses{{-1}, {-1}};
    // A line without any clause is no error: the reading still answers WentOn.
    QTest::newRow("empty line") << "" << Clauses{};
    // Decisions for texts the input rules do not cover.
    QTest::newRow("typed empty clause after a comma") << "{X1}, {}" << Clauses{{1}, {}};
    QTest::newRow("two typed empty clauses") << "{}, {}" << Clauses{{}, {}};
    QTest::newRow("clause of a lone comma") << "{X1}, {, }" << Clauses{{1}, {0}};
    // The end of the line closes a clause that was left open.
    QTest::newRow("last brace missing") << "{X1}, {X2" << Clauses{{1}, {2}};
    QTest::newRow("no brace at all") << "X1, -X2" << Clauses{{1, -2}};
    QTest::newRow("trailing comma after the last clause") << "{X1}, " << Clauses{{1}};
    QTest::newRow("text after the last clause") << "{X1}a" << Clauses{{1}, {0}};
    QTest::newRow("tabs are ignored") << "{\tX1\t2}" << Clauses{{12}};
    // This is the lowest value of a signed 16-bit number; its negation, 32768, would no longer
    // fit.
    QTest::newRow("lowest literal") << "{-32768}" << Clauses{{-32768}};
    // The letter Ä stands before the first number and stops it at 0; the é stands after the 2,
    // which is already read.
    QTest::newRow("non-ASCII letters stop the number") << QString::fromUtf8("{\xC3\x84X1, X2\xC3\xA9}") << Clauses{{0, 2}};
    // A line wholly in one pair of braces is read without it; one that only
    // looks so is read as any other line.
    QTest::newRow("set in braces") << "{{X1, -X2}, {X2}}" << Clauses{{1, -2}, {2}};
    QTest::newRow("one clause in braces") << "{{X1}}" << Clauses{{1}};
    // Read with its outer pair, this line would give two empty clauses, one for each closing
    // brace.
    QTest::newRow("empty clause in braces") << "{{}}" << Clauses{{}};
    QTest::newRow("in braces with tabs around") << "\t{\t{X1}{X2}\t}\t" << Clauses{{1}, {2}};
    // Inside the outer braces the same number rules hold: 2.5 rounds to 2, and "X3 X4" joins to
    // 34.
    QTest::newRow("in braces, a clause of the general form") << "{{X1, X2.5}, {X3 X4}}" << Clauses{{1, 2}, {34}};
    QTest::newRow("in braces, text between clauses") << "{{X1}, a, {X2}}" << Clauses{{1}, {0, 2}};
    // The outermost braces do not enclose a plain list of clauses here, so they are not taken off.
    // Three closing braces end three clauses, the last two of them empty.
    QTest::newRow("clauses within a clause") << "{{X1, {X2}}}" << Clauses{{1, 2}, {}, {}};
    QTest::newRow("a clause left open") << "{{X1}, {X2}" << Clauses{{1}, {2}};
    QTest::newRow("a brace too many") << "{{X1}}}" << Clauses{{1}, {}, {}};
    // The first brace is closed before the end of the line and so does not enclose the whole. Four
    // closing braces give four clauses.
    QTest::newRow("a brace closed before its pair") << "{{X1}}, {X2}}" << Clauses{{1}, {}, {2}, {}};
    QTest::newRow("text after the outer brace") << "{{X1}}a" << Clauses{{1}, {}, {0}};
    QTest::newRow("one brace first") << "{X1}, {X2}}" << Clauses{{1}, {2}, {}};
  }
  void readClauseSet() {
    QFETCH(QString, argument);
    QFETCH(Clauses, clauses);
    EngineFixture f;
    const QString& line = argument;
    QCOMPARE(f.engine.ReadClauseSet(line), Kalotrax::StepResult::WentOn);
    QCOMPARE(f.Held(), clauses);
    // Reading selects no variable, hence 0. QCOMPARE wants equal types on both sides, and int{}
    // accepts only a conversion that cannot lose a value.
    QCOMPARE(int{f.engine.CurrentVar()}, 0);
  }

  // The same clause text read in a long line and alone, at the end of a
  // short line, gives the same clause and the same answer of Eins.
  void clauseTextLongLineOrShort_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("literals");
    // Eins is expected true in just those rows whose clause holds a literal together with its
    // negation.
    QTest::addColumn<bool>("eins");
    QTest::newRow("as typed") << "{x1, -x2, x3}" << QList<int>{1, -2, 3} << false;
    QTest::newRow("capital X") << "{X12, -X99}" << QList<int>{12, -99} << false;
    QTest::newRow("no blanks") << "{x1,-x2}" << QList<int>{1, -2} << false;
    QTest::newRow("two blanks") << "{x1,  x2}" << QList<int>{1, 2} << false;
    QTest::newRow("blank after the brace") << "{ x4}" << QList<int>{4} << false;
    QTest::newRow("blank before a comma") << "{x1 , x2}" << QList<int>{1, 2} << false;
    QTest::newRow("repeated") << "{x3, x1, x3, x1}" << QList<int>{3, 1} << false;
    QTest::newRow("tautology") << "{x5, x2, -x5}" << QList<int>{5, 2, -5} << true;
    QTest::newRow("tautology after a repeat") << "{x2, x2, -x2}" << QList<int>{2, -2} << true;
    // Minus zero equals zero, so the second literal is a repeat and not a negation: one 0 is held
    // and Eins stays false.
    QTest::newRow("zero and minus zero") << "{x0, -x0}" << QList<int>{0} << false;
    QTest::newRow("four digits") << "{-x9999, x0001}" << QList<int>{-9999, 1} << false;
    QTest::newRow("five digits") << "{x32767, -x32768}" << QList<int>{32767, -32768} << false;
    QTest::newRow("x without digits") << "{x, -x}" << QList<int>{0} << false;
    QTest::newRow("point") << "{x2.5}" << QList<int>{2} << false;
    QTest::newRow("plus sign") << "{+x7}" << QList<int>{7} << false;
    // The first and the last literal make the tautology, so it shows only when the whole clause is
    // compared.
    QTest::newRow("twelve literals") << "{x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11, -x1}"
                                     << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1} << true;
    QTest::newRow("thirteen literals") << "{x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11, x12, x13}"
                                       << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13} << false;
    QTest::newRow("forty literals") << Typed(Range(1, 40)) << Range(1, 40) << false;
    // 67 is 3 + 64 and 99 is 35 + 64. Numbers with the same remainder by 64 must stay apart: only
    // the second x3 is dropped, and Eins is true because of -x67 and x67.
    QTest::newRow("variables 64 apart") << "{x3, -x67, x35, x67, x3, -x99}" << QList<int>{3, -67, 35, 67, -99} << true;
    QTest::newRow("variables 64 apart are no repeat") << "{x1, -x65, x65}" << QList<int>{1, -65, 65} << true;
    // 198 different literals are followed by 11 repeats, x50 to x60, so 198 are held.
    QTest::newRow("every literal of X1 to X99, and repeats")
        << Typed(Range(1, 99) + Negated(Range(1, 99)) + Range(50, 60)) << Range(1, 99) + Negated(Range(1, 99)) << true;
    QTest::newRow("tab") << "{x1,\tx2}" << QList<int>{1, 2} << false;
    QTest::newRow("empty") << "{}" << QList<int>{} << false;
  }
  void clauseTextLongLineOrShort() {
    QFETCH(QString, text);
    QFETCH(QList<int>, literals);
    QFETCH(bool, eins);
    // Eight literals make the neighbour clause long enough that the text in front of it stands in
    // a long line.
    const QString other = QStringLiteral("{x1, x2, x3, x4, x5, x6, x7, x8}");
    // The text first, with the other clause behind it, then last.
    for (const auto& [line, at] : {std::pair{text + QStringLiteral(", ") + other, 0},
                                   std::pair{other + QStringLiteral(", ") + text, 1}}) {
      EngineFixture f;
      f.engine.ReadClauseSet(line);
      const Clauses held = f.Held();
      // A failed QCOMPARE leaves the test, so held[at] is not reached with an index beyond the
      // list.
      QCOMPARE(held.size(), 2);
      QCOMPARE(held[at], literals);
      QCOMPARE(f.engine.Clauses().Clauses(static_cast<std::int16_t>(at)).Eins(), eins);
    }
  }

  // Even a tautology appears in the introduction, since the reading removes none.
  void introductionShowsTheSetAsRead() {
    EngineFixture f;
    QString line = QStringLiteral("{X1, -X1}");
    f.engine.ReadClauseSet(line);
    QCOMPARE(f.Written(), TestUtil::Crlf("Die Klauselmenge\n\n"
                                         "$\\{\\{X_{1},\\:\\neg X_{1}\\}\\}$\n\n"
                                         "wird mit Hilfe des Kalotrax' auf Erf\"ullbarkeit getestet.\n\n"));
  }

  void secondSetDiscardsTheFirst() {
    EngineFixture f;
    QString line = QStringLiteral("{X1}, {X2}");
    f.engine.ReadClauseSet(line);
    // This step selects X1, so the 0 expected after the second reading shows that the variable is
    // set back along with the list.
    QCOMPARE(f.engine.NextVariable(), Kalotrax::StepResult::WentOn);
    QCOMPARE(int{f.engine.CurrentVar()}, 1);
    line = QStringLiteral("{X3}");
    f.engine.ReadClauseSet(line);
    QCOMPARE(f.Held(), (Clauses{{3}}));
    QCOMPARE(int{f.engine.CurrentVar()}, 0);
  }

  void numberOutOfRangeIsAnError_data() {
    QTest::addColumn<QString>("argument");
    // The message must contain this text, which is the number as typed, without its X.
    QTest::addColumn<QString>("number");
    QTest::newRow("above") << "{X1}, {X32768}" << "32768";
    QTest::newRow("below") << "{-X32769}" << "-32769";
    // An over-long number is shown by its first 20 characters.
    QTest::newRow("huge") << "{X99999999999999999999999}" << "Zahl 99999999999999999999… in";
    // 32767.5 lies between 32767 and the even 32768, so it rounds to a value one above the range.
    QTest::newRow("rounds beyond") << "{X32767.5}" << "32767.5";
  }
  void numberOutOfRangeIsAnError() {
    QFETCH(QString, argument);
    QFETCH(QString, number);
    EngineFixture f;
    const QString& line = argument;
    try {
      // The 3 numbers the set and comes back in the message as "Klauselmenge 3".
      f.engine.ReadClauseSet(line, 3);
      QFAIL("no error");
    } catch (const Kalotrax::RunError& e) {
      QVERIFY2(e.message().contains(number) && e.message().contains(QStringLiteral("Klauselmenge 3")),
               qPrintable(e.message()));
    }
    QVERIFY(f.Written().isEmpty());  // no introduction for that set
  }

  void tooManyClausesStopTheSet() {
    EngineFixture f;
    QString line;
    // That is 32768 clauses, one more than the list takes.
    for (int i = 0; i < 32768; ++i) line += QStringLiteral("{X1}, ");
    // Decided only means that no further step follows; the verdict tells that the set was stopped.
    QCOMPARE(f.engine.ReadClauseSet(line), Kalotrax::StepResult::Decided);
    QCOMPARE(f.engine.Outcome().verdict, Kalotrax::Verdict::Stopped);
    QCOMPARE(f.engine.Outcome().reason, QStringLiteral("mehr als 32767 Klauseln"));
    QCOMPARE(f.engine.Outcome().variable, 0);
    QCOMPARE(f.Written(), Expected::TooManyClausesRead);  // no introduction: the set was not read whole
  }

  void tooManyLiteralsStopTheSet() {
    EngineFixture f;
    f.engine.RecordSetsAsRead(true);
    QString line = QStringLiteral("{X1}, {");
    // The literals run 1, -1, 2, -2 up to 16384 and -16384. All 32768 differ, because a repeat
    // would be dropped and the limit not reached.
    for (int i = 0; i < 32768; ++i) line += QStringLiteral("%1, ").arg(i % 2 == 0 ? i / 2 + 1 : -(i / 2 + 1));
    f.engine.ReadClauseSet(line + QStringLiteral("}"));
    QCOMPARE(f.engine.Outcome().verdict, Kalotrax::Verdict::Stopped);
    QCOMPARE(f.engine.Outcome().reason, QStringLiteral("mehr als 32767 Literale in einer Klausel"));
    QCOMPARE(f.engine.Outcome().read, QStringLiteral("{x1}"));  // the clause stopped is not read whole
    QCOMPARE(f.Written(), Expected::TooManyLiteralsRead);
  }

  // A set given as values is the set typed: the same list, introduction,
  // set as read and stop, a repeat dropped, the limits of the reading met
  // at the same clause.
  void loadedAsTyped_data() {
    QTest::addColumn<Clauses>("values");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("stopped");

    QTest::newRow("plain") << Clauses{{1, -2}, {2, 3}} << "{x1, -x2}, {x2, x3}" << false;
    QTest::newRow("repeats and a tautology") << Clauses{{1, 1, -2, 1}, {3, -3}} << "{x1, x1, -x2, x1}, {x3, -x3}" << false;
    QTest::newRow("empty clause") << Clauses{{1}, {}} << "{x1}, {}" << false;
    // A blank stands here because a null text tells the test to build the line from the values.
    QTest::newRow("empty set") << Clauses{} << " " << false;
    QTest::newRow("variables above 99") << Clauses{{150, -32767}, {99}} << "{x150, -x32767}, {x99}" << false;
    Clauses many(32768, QList<int>{1});
    QString manyTyped;
    for (int i = 0; i < 32768; ++i) manyTyped += QStringLiteral("{x1}, ");
    QTest::newRow("one clause too many") << many << manyTyped << true;
    // 20000 and 12768 literals make 32768 different ones, one too many, and the clause stands
    // between two short ones.
    const QList<int> wide = Range(1, 20000) + Negated(Range(1, 12768));
    QTest::newRow("one literal too many") << Clauses{{5}, wide, {7}} << "{x5}, " + Typed(wide) + ", {x7}" << true;
    // 32767 clauses are the most allowed, so neither way may stop.
    QTest::newRow("at the limits") << Clauses(32767, QList<int>{2}) + Clauses{} << QString() << false;
  }
  void loadedAsTyped() {
    QFETCH(Clauses, values);
    QFETCH(QString, typed);
    QFETCH(bool, stopped);
    if (typed.isNull()) {  // a line too long to write out here: the values typed
      QStringList clauses;
      for (const QList<int>& clause : values) clauses << Typed(clause);
      typed = clauses.join(QStringLiteral(", "));
    }
    Kalotrax::ClauseValues given;
    for (const QList<int>& clause : values) given.emplace_back(clause.begin(), clause.end());
    EngineFixture loaded;
    EngineFixture read;
    // Both engines must record the sets, as the texts in Outcome().read are compared at the end.
    for (EngineFixture* f : {&loaded, &read}) f->engine.RecordSetsAsRead(true);
    const Kalotrax::StepResult load = loaded.engine.LoadClauseSet(given, 4);
    QCOMPARE(load, read.engine.ReadClauseSet(typed, 4));
    // Two engines that agree could both be wrong, so the stop is also held against the row.
    QCOMPARE(load == Kalotrax::StepResult::Decided, stopped);
    QCOMPARE(loaded.engine.Outcome().verdict == Kalotrax::Verdict::Stopped, stopped);
    QCOMPARE(loaded.Held(), read.Held());
    QCOMPARE(loaded.Written(), read.Written());
    QCOMPARE(loaded.engine.Outcome().verdict, read.engine.Outcome().verdict);
    QCOMPARE(loaded.engine.Outcome().reason, read.engine.Outcome().reason);
    QCOMPARE(loaded.engine.Outcome().read, read.engine.Outcome().read);
  }

  void numberReading_data() {
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("value");
    // 0.9 is rounded, not cut off, and gives 1.
    QTest::newRow("point first") << ".9" << 1;
    QTest::newRow("point last") << "5." << 5;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("blanks inside") << " 1 2" << 12;
    QTest::newRow("sign after digit stops") << "1-2" << 1;
    // The e ends the number at 1; an exponent would have made it 100.
    QTest::newRow("no exponent") << "1e2" << 1;
    QTest::newRow("no hexadecimal") << "&h10" << 0;
    QTest::newRow("half to even down") << "2.5" << 2;
    QTest::newRow("half to even negative") << "-2.5" << -2;
    QTest::newRow("sign alone") << "-" << 0;
    QTest::newRow("second point stops") << "1.2.9" << 1;
    QTest::newRow("line feed ignored") << "\n3" << 3;
    // Hundreds of zeros before the last digit are read through and round to 0 without a range
    // error.
    QTest::newRow("tiny") << "0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                             "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                             "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                             "00000000000000000000000000000000000000000000000000000000000000000000000000000000000001"
                          << 0;
  }
  void numberReading() {
    QFETCH(QString, piece);
    QFETCH(int, value);
    EngineFixture f;
    f.engine.ReadClauseSet(QLatin1Char('{') + piece + QLatin1Char('}'));
    QCOMPARE(f.Held(), (Clauses{{value}}));
  }
};

// The macro supplies a main without a GUI. The .moc include behind it is needed because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestReader)
#include "tst_reader.moc"
