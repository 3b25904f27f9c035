// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include "files/document.h"
#include "files/file_channel.h"
#include "protocol/clause_set_text.h"

using Kalotrax::ClauseList;
using Clauses = QList<QList<int>>;

namespace {

// Literals are narrowed to 16 bits, so a test value must lie in -32768..32767. Each clause is
// filled before the next AddClause, so no reference to an earlier clause is used after the list
// has grown.
ClauseList Make(const Clauses& clauses) {
  ClauseList list;
  for (const auto& c : clauses) {
    Kalotrax::Klausel& k = list.AddClause();
    for (int l : c) k.Add(static_cast<std::int16_t>(l));
  }
  return list;
}

// Both ends are included: Range(5, 16) holds twelve literals, and a range across zero holds the
// literal 0 too. With from above to the list is empty.
QList<int> Range(int from, int to) {
  QList<int> r;
  for (int i = from; i <= to; ++i) r << i;
  return r;
}

// The rule of the text written out plainly, a literal at a time: a break
// behind a literal that is not its clause's last once more than 15 stand
// since the last break, and behind a separator once more than 11 do.
QByteArray Expected(const Clauses& clauses) {
  QByteArray text = "$\\{";
  // The counter runs on across clauses and goes back to zero at a break alone, so where a clause
  // breaks depends on the clauses before it.
  int counter = 0;
  for (qsizetype c = 0; c < clauses.size(); ++c) {
    text += "\\{";
    for (qsizetype i = 0; i < clauses[c].size(); ++i) {
      const int l = clauses[c][i];
      text += (l < 0 ? "\\neg X_{" : "X_{") + QByteArray::number(std::abs(l)) + "}";
      ++counter;
      // The last literal is counted but leaves before the separator and the check for 15, so a
      // clause can end with the counter at 16 and leave the break to the separator behind it.
      if (i + 1 == clauses[c].size()) break;
      text += ",\\:";
      if (counter > 15) {
        text += "$\\par $";
        counter = 0;
      }
    }
    text += "\\}";
    // Nothing follows the last clause, so a high counter brings no break there.
    if (c + 1 == clauses.size()) break;
    text += ",\\:";
    if (counter > 11) {
      text += "$\\par $";
      counter = 0;
    }
  }
  return text + "\\}$\r\n";
}

// `count` clauses of 1 to `widest` literals over X1..X`variables`, drawn
// from a fixed seed, distinct within each clause.
Clauses Drawn(int count, int widest, int variables) {
  // Every call starts the same sequence again, so equal arguments give equal lists, and a failing
  // row fails the same way on the next run.
  QRandomGenerator rng(33);
  Clauses clauses;
  for (int c = 0; c < count; ++c) {
    QList<int> clause;
    // The upper bound of bounded() is exclusive, hence the + 1 here and for the variable.
    const int width = rng.bounded(1, widest + 1);
    // Draws are repeated until enough different variables are found, so `widest` must not exceed
    // `variables`, or the loop could run forever.
    while (clause.size() < width) {
      const int v = rng.bounded(1, variables + 1);
      // A variable is refused in either sign, so no clause holds both a literal and its negation.
      if (clause.contains(v) || clause.contains(-v)) continue;
      clause << (rng.bounded(2) == 0 ? v : -v);
    }
    clauses << clause;
  }
  return clauses;
}

}  // namespace

// Short lists are compared with texts written out by hand, large ones with Expected, and lists
// written to a file with the same lists written to a document in memory.
class TestClauseSetText : public QObject {
  Q_OBJECT

 private slots:
  // The texts stand here without the closing CR LF, which rendering() appends to each.
  void rendering_data() {
    QTest::addColumn<Clauses>("clauses");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("empty list") << Clauses{} << QByteArray("$\\{\\}$");
    QTest::newRow("default input") << Clauses{{1, -2, 3}, {-4, 2}, {-2, -1}}
                                   << QByteArray("$\\{\\{X_{1},\\:\\neg X_{2},\\:X_{3}\\},\\:\\{\\neg X_{4},\\:X_{2}\\},"
                                                 "\\:\\{\\neg X_{2},\\:\\neg X_{1}\\}\\}$");
    // The sixteenth literal brings the counter to 16, above 15, and four more follow it in the
    // clause.
    QTest::newRow("twenty literals, break after the sixteenth")
        << Clauses{Range(1, 20)}
        << QByteArray("$\\{\\{X_{1},\\:X_{2},\\:X_{3},\\:X_{4},\\:X_{5},\\:X_{6},\\:X_{7},\\:X_{8},\\:X_{9},\\:X_{10},"
                      "\\:X_{11},\\:X_{12},\\:X_{13},\\:X_{14},\\:X_{15},\\:X_{16},\\:$\\par $X_{17},\\:X_{18},\\:"
                      "X_{19},\\:X_{20}\\}\\}$");
    // After three clauses the counter is 9, after four it is 12, the first value above 11.
    QTest::newRow("five three-literal clauses, break after the fourth separator")
        << Clauses{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, {13, 14, 15}}
        << QByteArray("$\\{\\{X_{1},\\:X_{2},\\:X_{3}\\},\\:\\{X_{4},\\:X_{5},\\:X_{6}\\},\\:\\{X_{7},\\:X_{8},\\:"
                      "X_{9}\\},\\:\\{X_{10},\\:X_{11},\\:X_{12}\\},\\:$\\par $\\{X_{13},\\:X_{14},\\:X_{15}\\}\\}$");
    QTest::newRow("empty clause and separator") << Clauses{{}, {}} << QByteArray("$\\{\\{\\},\\:\\{\\}\\}$");
    // -32768 is the lowest 16-bit value and its absolute value does not fit into 16 bits, so the
    // rendering has to widen it before dropping the sign.
    QTest::newRow("literal zero and a large negative")
        << Clauses{{0, -32768}} << QByteArray("$\\{\\{X_{0},\\:\\neg X_{32768}\\}\\}$");
    QTest::newRow("sixteen literals: no break inside, break behind the separator")
        << Clauses{Range(1, 16), {17}}
        << QByteArray("$\\{\\{X_{1},\\:X_{2},\\:X_{3},\\:X_{4},\\:X_{5},\\:X_{6},\\:X_{7},\\:X_{8},\\:X_{9},\\:X_{10},"
                      "\\:X_{11},\\:X_{12},\\:X_{13},\\:X_{14},\\:X_{15},\\:X_{16}\\},\\:$\\par $\\{X_{17}\\}\\}$");
    // Behind the second clause the counter is 10, too low for a break; behind the third it is 15,
    // which breaks at a separator but would not behind a literal.
    QTest::newRow("five-literal clauses carry the counter")
        << Clauses{Range(1, 5), Range(6, 10), Range(11, 15), {16}}
        << QByteArray("$\\{\\{X_{1},\\:X_{2},\\:X_{3},\\:X_{4},\\:X_{5}\\},\\:\\{X_{6},\\:X_{7},\\:X_{8},\\:X_{9},\\:"
                      "X_{10}\\},\\:\\{X_{11},\\:X_{12},\\:X_{13},\\:X_{14},\\:X_{15}\\},\\:$\\par $\\{X_{16}\\}\\}$");
    // The first clause leaves 4, so X_{16} is the twelfth literal of its clause but the sixteenth
    // counted, and X_{17} still follows it.
    QTest::newRow("a carried counter reaches the limit before the last literal")
        << Clauses{Range(1, 4), Range(5, 17)}
        << QByteArray("$\\{\\{X_{1},\\:X_{2},\\:X_{3},\\:X_{4}\\},\\:\\{X_{5},\\:X_{6},\\:X_{7},\\:X_{8},\\:X_{9},\\:"
                      "X_{10},\\:X_{11},\\:X_{12},\\:X_{13},\\:X_{14},\\:X_{15},\\:X_{16},\\:$\\par $X_{17}\\}\\}$");
    QTest::newRow("a carried counter reaches the limit with the last literal")
        << Clauses{Range(1, 4), Range(5, 16), {17}}
        << QByteArray("$\\{\\{X_{1},\\:X_{2},\\:X_{3},\\:X_{4}\\},\\:\\{X_{5},\\:X_{6},\\:X_{7},\\:X_{8},\\:X_{9},\\:"
                      "X_{10},\\:X_{11},\\:X_{12},\\:X_{13},\\:X_{14},\\:X_{15},\\:X_{16}\\},\\:"
                      "$\\par $\\{X_{17}\\}\\}$");
    // The counter ends at 13, enough for a break at a separator, but there is none.
    QTest::newRow("no break after the last clause") << Clauses{Range(1, 13)}
                                                    << QByteArray("$\\{\\{X_{1},\\:X_{2},\\:X_{3},\\:X_{4},\\:X_{5},\\:"
                                                                  "X_{6},\\:X_{7},\\:X_{8},\\:X_{9},\\:X_{10},\\:"
                                                                  "X_{11},\\:X_{12},\\:X_{13}\\}\\}$");
  }
  void rendering() {
    QFETCH(Clauses, clauses);
    QFETCH(QByteArray, text);
    QCOMPARE(QByteArray::fromStdString(Kalotrax::ClauseSetText(Make(clauses))), text + "\r\n");
  }

  // Lists whose text fills many of the document's blocks, and clauses whose
  // text alone is longer than the room the rendering fills at a time.
  void largeLists_data() {
    QTest::addColumn<Clauses>("clauses");
    QTest::newRow("30000 clauses of 1-3 literals") << Drawn(30000, 3, 99);
    QTest::newRow("8000 clauses of 1-12 literals") << Drawn(8000, 12, 99);
    QTest::newRow("clauses of up to 40 literals") << Drawn(3000, 40, 99);
    Clauses longOnes = Drawn(50, 5, 99);
    // These clauses have 3000, 2000 and 1401 literals. The second index counts the clause already
    // inserted at 10.
    longOnes.insert(10, Range(-3000, -1));
    longOnes.insert(30, Range(1, 2000));
    longOnes << Range(100, 1500);
    QTest::newRow("clauses of thousands of literals between short ones") << longOnes;
  }
  void largeLists() {
    QFETCH(Clauses, clauses);
    const QByteArray text = QByteArray::fromStdString(Kalotrax::ClauseSetText(Make(clauses)));
    const QByteArray expected = Expected(clauses);
    // The sizes are compared first because a failure then shows both numbers; the QVERIFY after it
    // says only that the bytes differ.
    QCOMPARE(text.size(), expected.size());
    QVERIFY(text == expected);
  }

  // A document that has passed its first block takes large lists in a
  // compact form and makes their text on its writer's side: its file holds
  // what a document in memory holds, and its size and last byte are right
  // while lists still wait to be made.
  void fileDocument_data() {
    QTest::addColumn<QList<Clauses>>("lists");
    QTest::newRow("lists of three-literal clauses") << QList<Clauses>{Drawn(5000, 3, 99), Drawn(300, 3, 20)};
    // 64 clauses from the same seed are the 63 before them and one more. The {} is a list without
    // clauses, put between two others.
    QTest::newRow("small and large lists") << QList<Clauses>{Drawn(10, 4, 9), Drawn(63, 6, 30), Drawn(64, 6, 30),
                                                             Drawn(20000, 12, 99), {}, Drawn(1, 1, 1)};
    Clauses widths;  // every width from none to 20 literals, each many times
    // i % 21 is the width: 0 gives an empty clause, 5 gives the literals -5 to -1. 630 clauses
    // make 30 of each width.
    for (int i = 0; i < 630; ++i) widths << (i % 21 == 0 ? QList<int>{} : Range(-(i % 21), -1));
    QTest::newRow("clauses of every width up to 20") << QList<Clauses>{widths};
    QTest::newRow("a clause of thousands of literals")
        << QList<Clauses>{Drawn(400, 5, 99) << Range(-2500, 2500), Drawn(3000, 2, 99)};
  }
  void fileDocument() {
    QFETCH(QList<Clauses>, lists);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("D.TEX"));
    STD::OpenFile(path, 1, QStringLiteral("output"), 1);
    Kalotrax::Document& file = Kalotrax::DocumentOf(1);
    Kalotrax::MemoryDocument memory;
    const std::string filler(std::size_t{300} * 1024, 'x');  // past the first block
    // The cast gives both pointers one type, which the braced list needs; each step then goes to
    // both documents alike.
    for (Kalotrax::Document* d : {&file, static_cast<Kalotrax::Document*>(&memory)}) d->PutLine(filler);
    for (const Clauses& list : lists) {
      // This list is gone at the end of the round, before the file is closed, so the document
      // cannot count on it later.
      const ClauseList clauses = Make(list);
      for (Kalotrax::Document* d : {&file, static_cast<Kalotrax::Document*>(&memory)}) {
        Kalotrax::ClauseSetText(clauses, *d, "\r\n");
      }
      // Size and last byte are asked right behind the list, before another line or the closing
      // could complete the text.
      QCOMPARE(file.Size(), memory.Size());
      QCOMPARE(file.LastByte(), memory.LastByte());
      // A line behind each list shows in the bytes if a list and its neighbours change places.
      for (Kalotrax::Document* d : {&file, static_cast<Kalotrax::Document*>(&memory)}) d->PutLine("Zeile");
    }
    // The file is read back only after closing, since until then lists may still wait for their
    // text.
    Kalotrax::CloseFile(1);
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    const QByteArray expected = QByteArray::fromStdString(memory.Text());
    QCOMPARE(text.size(), expected.size());
    QVERIFY(text == expected);
  }

  // Each literal is the last of its clause, so only separators can break: behind clause 12 the
  // counter is 12 and starts anew, behind 24 it is 12 again, and clause 25 has no separator.
  void oneLiteralClausesBreakEveryTwelve() {
    Clauses clauses;
    for (int i = 1; i <= 25; ++i) clauses << QList<int>{i};
    const QByteArray text = QByteArray::fromStdString(Kalotrax::ClauseSetText(Make(clauses)));
    QCOMPARE(text.count("$\\par $"), 2);
    QVERIFY(text.contains("X_{12}\\},\\:$\\par $\\{X_{13}"));
    QVERIFY(text.contains("X_{24}\\},\\:$\\par $\\{X_{25}"));
  }
};

QTEST_GUILESS_MAIN(TestClauseSetText)
#include "tst_clause_set_text.moc"
