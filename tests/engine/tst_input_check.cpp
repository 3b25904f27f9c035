// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The input check: a line as typed, the set as read and the warnings, through
// whole runs, with the text of the window and with the lines read as a stream.

#include <QtTest>

#include "engine/input_check.h"
#include "run/run_driver.h"
#include "streamed_window.h"
#include "test_util.h"

using Kalotrax::InputWarning;
using Kalotrax::WarningKind;

namespace {

// A warning as the table gives it: its kind and column.
using Found = QList<QPair<int, int>>;

// Keeps kind and column of the warnings in the order found, so one comparison checks their number,
// order and place together. Set, line and text are dropped here; lineAsTyped checks them one by
// one.
Found FoundIn(const std::vector<InputWarning>& warnings) {
  Found found;
  for (const InputWarning& w : warnings) found << qMakePair(int(w.kind), int(w.column));
  return found;
}

Found W(std::initializer_list<QPair<WarningKind, int>> list) {
  Found found;
  for (const auto& [kind, column] : list) found << qMakePair(int(kind), column);
  return found;
}

// The results of a run of `typed`, from the window's text or, `streamed`,
// read as a stream as the command line reads it.
std::vector<Kalotrax::SetResult> RunOf(const QString& typed, bool streamed, const QString& text2) {
  std::optional<TestUtil::RunWindow> window;
  std::optional<TestUtil::Streamed<>> stream;
  const int fd = streamed ? TestUtil::MemoryFile(typed.toUtf8()) : -1;
  TestUtil::RunWindow& w = streamed ? static_cast<TestUtil::RunWindow&>(stream.emplace(fd, text2))
                                    : window.emplace(typed, text2);
  Kalotrax::RunSettings settings = stream ? stream->Settings() : TestUtil::NamesSettings();
  settings.setsAsRead = true;
  Kalotrax::RunDriver driver(w, w, settings);
  driver.Command1Click();
  if (fd >= 0) ::close(fd);
  if (!w.Errors().empty()) qWarning("%s", qPrintable(w.Errors().front()));
  return w.Results();
}

}  // namespace

class TestInputCheck : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(dir_.isValid()); }

  void lineAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("read");
    QTest::addColumn<Found>("warnings");
    using K = WarningKind;
    QTest::newRow("plain") << "{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}" << "{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}" << W({});
    QTest::newRow("blanks anywhere, no x") << " { X1 ,- x 2 } {3}" << "{x1, -x2}, {x3}" << W({});
    // The signs of "not" and "or" as textbooks write them are read as meant.
    QTest::newRow("or sign") << "{x1 ∨ x2}, {-x1}" << "{x1, x2}, {-x1}" << W({});
    QTest::newRow("bar") << "{x1 | x2}" << "{x1, x2}" << W({});
    QTest::newRow("or signs and commas") << "{x1 ∨ x2, x3|x4}" << "{x1, x2, x3, x4}" << W({});
    QTest::newRow("not signs") << "{¬x1, ~x2, !x3}" << "{-x1, -x2, -x3}" << W({});
    QTest::newRow("not and or") << "{¬x1 ∨ ¬x2}, {x1}" << "{-x1, -x2}, {x1}" << W({});
    QTest::newRow("not sign after x") << "{x¬1}" << "{-x1}" << W({});
    QTest::newRow("two not signs") << "{¬¬x1}" << "{x0}" << W({{K::PassedOver, 3}});
    QTest::newRow("or sign at the end") << "{x1 ∨}" << "{x1, x0}" << W({{K::NoNumber, 6}});
    QTest::newRow("letter v") << "{x1 v x2}" << "{x1}" << W({{K::PassedOver, 5}});
    QTest::newRow("other letter") << "{x1y}" << "{x1}" << W({{K::PassedOver, 4}});
    QTest::newRow("letter beyond ASCII") << "{ä1}" << "{x0}" << W({{K::PassedOver, 2}});
    QTest::newRow("character beyond 16 bits") << "{😀, x1 ∨ x2}" << "{x0, x1, x2}" << W({{K::PassedOver, 2}});
    // A line wholly in braces is read without its outer pair: the warnings
    // left are those of its clauses, at their columns as typed.
    QTest::newRow("set in braces") << "{{x1, ¬x2}, {x2}}" << "{x1, -x2}, {x2}" << W({});
    QTest::newRow("in braces with blanks") << " { {x1} , {x2} } " << "{x1}, {x2}" << W({});
    QTest::newRow("empty clause in braces") << "{{}}" << "{}" << W({});
    QTest::newRow("in braces, a fraction") << "{{x1}, {x2.5}}" << "{x1}, {x2}" << W({{K::Fraction, 11}});
    QTest::newRow("in braces, digits apart") << "{{x1 2}}" << "{x12}" << W({{K::DigitsApart, 5}});
    QTest::newRow("looks enclosed, a brace too many") << "{{x1}}}" << "{x1}, {}, {}"
                                                       << W({{K::MissingBrace, 2}, {K::SurplusBrace, 6}, {K::SurplusBrace, 7}});
    // A set whose literals are all names is read with them; one that mixes
    // them with numbers, or writes them without commas, is read as before.
    QTest::newRow("names") << "{A, -B}, {b, c}" << "{A, -B}, {B, c}" << W({});
    QTest::newRow("names with digits") << "{p1, ¬p10}, {P01, q}" << "{p1, -p10}, {p1, q}" << W({});
    QTest::newRow("names in braces") << "{{p, ¬q}, {q}}" << "{p, -q}, {q}" << W({});
    QTest::newRow("names, a brace missing") << "{A, B" << "{A, B}" << W({{K::MissingBrace, 1}});
    QTest::newRow("names and x1 mixed") << "{A, x1}" << "{x0, x1}" << W({{K::MixedNames, 2}, {K::PassedOver, 2}});
    QTest::newRow("numbers and names mixed") << "{1}, {-b}" << "{x1}, {x0}"
                                             << W({{K::MixedNames, 7}, {K::PassedOver, 8}});
    QTest::newRow("names without commas") << "{A B}" << "{x0}" << W({{K::PassedOver, 2}});
    QTest::newRow("names with v between") << "{p v q}" << "{x0}" << W({{K::PassedOver, 2}});
    QTest::newRow("looks enclosed, left open") << "{{x1}, {x2}" << "{x1}, {x2}" << W({{K::MissingBrace, 2}});
    QTest::newRow("digits apart") << "{x1 x2}" << "{x12}" << W({{K::DigitsApart, 4}});
    QTest::newRow("digits apart by a blank only") << "{x1 2}" << "{x12}" << W({{K::DigitsApart, 4}});
    QTest::newRow("digits apart by a tab") << "{x1\t2}" << "{x12}" << W({{K::DigitsApart, 4}});
    QTest::newRow("fraction rounded") << "{x1.5}" << "{x2}" << W({{K::Fraction, 4}});
    QTest::newRow("fraction to even") << "{x2.5}" << "{x2}" << W({{K::Fraction, 4}});
    QTest::newRow("exact fraction") << "{x1.0}" << "{x1}" << W({});
    QTest::newRow("missing comma") << "{x1 -x2}" << "{x1}" << W({{K::MissingComma, 5}});
    QTest::newRow("minus after x") << "{x1}, {x-1}" << "{x1}, {-x1}" << W({});
    QTest::newRow("above 99") << "{x100}" << "{x100}" << W({{K::VariableRange, 3}});
    QTest::newRow("zero") << "{x0}, {-x00}" << "{x0}, {x0}" << W({{K::VariableRange, 3}, {K::VariableRange, 10}});
    QTest::newRow("x without number") << "{x}" << "{}" << W({{K::NoNumber, 2}});
    QTest::newRow("comma before the brace") << "{x1,}" << "{x1, x0}" << W({{K::NoNumber, 5}});
    QTest::newRow("two commas") << "{x1,,x2}" << "{x1, x0, x2}" << W({{K::NoNumber, 5}});
    QTest::newRow("closing brace missing") << "{x1, -x2" << "{x1, -x2}" << W({{K::MissingBrace, 1}});
    QTest::newRow("opening brace missing") << "{x1}, x2}" << "{x1}, {x2}" << W({{K::MissingBrace, 7}});
    QTest::newRow("brace missing between") << "{x1, {x2}" << "{x1, x2}" << W({{K::MissingBrace, 6}});
    QTest::newRow("surplus brace") << "{x1, x2}}" << "{x1, x2}, {}" << W({{K::SurplusBrace, 9}});
    QTest::newRow("no braces at all") << "x1, x2" << "{x1, x2}" << W({{K::OutsideBraces, 1}});
    QTest::newRow("text before the brace") << "a{x1}" << "{x0}" << W({{K::OutsideBraces, 1}});
    QTest::newRow("text after the last clause") << "{x1}ä" << "{x1}, {x0}" << W({{K::OutsideBraces, 5}});
    QTest::newRow("a name after the last clause") << "{x1}a" << "{x1}, {x0}"
                                                  << W({{K::MixedNames, 5}, {K::OutsideBraces, 5}});
    QTest::newRow("semicolon between clauses") << "{x1};{x2}" << "{x1}, {x0}" << W({{K::OutsideBraces, 5}});
    // A line that looks like a formula is read as a clause set, and says so.
    QTest::newRow("a conjunction") << "{x1 & x2}" << "{x1}" << W({{K::PassedOver, 5}, {K::Formula, 5}});
    QTest::newRow("an implication") << "{x1} -> {x2}" << "{x1}, {x0}" << W({{K::OutsideBraces, 6}, {K::Formula, 6}});
    QTest::newRow("parentheses around literals") << "(x1, x2)" << "{x0, x2}"
                                                 << W({{K::OutsideBraces, 1}, {K::Formula, 1}});
    QTest::newRow("a lone parenthesis") << "{x1}, {x2 (}" << "{x1}, {x2}" << W({{K::PassedOver, 11}});
    QTest::newRow("DIMACS problem line") << "p cnf 3 2" << "{x0}" << W({{K::Dimacs, 1}});
    QTest::newRow("DIMACS clause") << "  1 -2 0" << "{x1}" << W({{K::Dimacs, 3}});
    QTest::newRow("DIMACS comment") << "c zwei Klauseln" << "{x0}" << W({{K::Dimacs, 1}});
    QTest::newRow("only blanks") << "   " << "" << W({{K::EmptySet, 1}});
  }
  // Read from the window's text and as a stream, the same line gives the
  // same set and the same warnings.
  void lineAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, read);
    QFETCH(Found, warnings);
    for (const bool streamed : {false, true}) {
      const std::vector<Kalotrax::SetResult> results =
          RunOf(typed + QStringLiteral("\r\n"), streamed, dir_.filePath(QStringLiteral("t")));
      QCOMPARE(results.size(), std::size_t{1});
      const Kalotrax::SetResult& r = results.front();
      QCOMPARE(r.read, read);
      QCOMPARE(FoundIn(r.warnings), warnings);
      for (const InputWarning& warning : r.warnings) {
        QCOMPARE(warning.set, 1);
        QCOMPARE(warning.line, 1);
        QVERIFY(!warning.text.isEmpty());
      }
    }
  }

  // The text says what was passed over, the lost literal included.
  void passedOverText() {
    TestUtil::RunWindow w(QStringLiteral("{x1 / x2}, {-x1}"), dir_.filePath(QStringLiteral("t")));
    Kalotrax::RunDriver driver(w, w, TestUtil::NamesSettings());
    driver.Command1Click();
    QCOMPARE(w.Results().front().warnings.front().text,
             QStringLiteral("Das Zeichen „/“ wird überlesen, mit dem Rest des Literals („/X2“); Literale einer Klausel "
                            "werden mit „,“ getrennt."));
    QCOMPARE(w.Results().front().warnings.front().excerpt, QStringLiteral("{x1 / x2}, {-x1}"));
  }

  // Line numbers count the lines as typed; two blank lines make an empty
  // set, which says where it comes from.
  void linesAndBlankLines() {
    for (const bool streamed : {false, true}) {
      const std::vector<Kalotrax::SetResult> results =
          RunOf(TestUtil::CrlfText("{x1}\n\n\n{ä2}\n"), streamed, dir_.filePath(QStringLiteral("t")));
      QCOMPARE(results.size(), std::size_t{3});
      QVERIFY(results[0].warnings.empty());
      const auto& empty = results[1].warnings;
      QCOMPARE(empty.size(), std::size_t{1});
      QCOMPARE(empty.front().kind, WarningKind::EmptySet);
      QCOMPARE(empty.front().line, 2);
      const auto& letter = results[2].warnings;
      QCOMPARE(letter.size(), std::size_t{1});
      QCOMPARE(letter.front().set, 3);
      QCOMPARE(letter.front().line, 4);
      QCOMPARE(letter.front().column, 2);
    }
  }

  // A line of a thousand causes keeps the first warnings and counts the others.
  void manyWarningsAreCounted() {
    TestUtil::RunWindow w(QStringLiteral("{ä1}, ").repeated(1000), dir_.filePath(QStringLiteral("t")));
    Kalotrax::RunDriver driver(w, w, TestUtil::NamesSettings());
    driver.Command1Click();
    QCOMPARE(w.Results().front().warnings.size(), Kalotrax::MostWarnings);
    QCOMPARE(w.Results().front().warningsLeftOut, std::int64_t{1000 - Kalotrax::MostWarnings});
    QCOMPARE(w.Results().front().warnings.back().column, std::int64_t{6 * (Kalotrax::MostWarnings - 1) + 2});
  }

  // Switched off, the check finds nothing, and the document is the same.
  void checkChangesNoDocument() {
    const QString typed = QStringLiteral("{x1 / x2}, {-x1}\r\n{x1 x2}}\r\n\r\n\r\np cnf 1 1");
    QByteArray documents[2];
    for (const bool check : {true, false}) {
      const QString text2 = dir_.filePath(check ? QStringLiteral("mit") : QStringLiteral("ohne"));
      TestUtil::RunWindow w(typed, text2);
      Kalotrax::RunSettings settings = TestUtil::NamesSettings();
      settings.checksInput = check;
      Kalotrax::RunDriver driver(w, w, settings);
      driver.Command1Click();
      QCOMPARE(w.Results().front().warnings.empty(), !check);
      documents[check ? 0 : 1] = TestUtil::ReadAll(Kalotrax::OutputFileName(text2));
    }
    QCOMPARE(documents[0], documents[1]);
  }

 private:
  QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TestInputCheck)
#include "tst_input_check.moc"
