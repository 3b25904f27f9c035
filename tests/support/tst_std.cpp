// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include "support/run_error.h"
#include "support/std.h"

// Pins down the text helpers of STD by tables: a slot ending in _data fills the rows and Qt Test
// runs its partner once for each, so a new case needs only a row. Only the odd pair list is tested
// without a table, since it must throw.
class TestStd : public QObject {
  Q_OBJECT

 private slots:
  void countOf_data() {
    QTest::addColumn<QString>("searched");
    QTest::addColumn<QString>("lookedFor");
    QTest::addColumn<int>("count");
    // Matches may overlap: aa starts at the first and at the second a.
    QTest::newRow("overlapping") << "aaa" << "aa" << 2;
    QTest::newRow("line break alone") << "\r\n" << "\r\n" << 1;
    QTest::newRow("empty text") << "" << "a" << 0;
    QTest::newRow("absent") << "abc" << "d" << 0;
    QTest::newRow("case-sensitive") << "xXx" << "X" << 1;
    QTest::newRow("three line breaks") << "\r\n\r\n\r\n" << "\r\n" << 3;
    // Characters whose low or high byte is that of CR or LF are no line break.
    QTest::newRow("look-alike bytes") << QString::fromUtf16(u"\u0A0D\u0D0A\u0D0D\r\n\u0A0D") << "\r\n" << 1;
    // Whole 16-bit units must be compared, since neither the byte 01 nor the byte 00 alone
    // identifies U+0100.
    QTest::newRow("character beyond one byte") << QString::fromUtf16(u"\u0100a\u0100") << QString(QChar(0x100)) << 2;
    QTest::newRow("long text looked for") << "abcdeabcdeab" << "abcde" << 2;
    QTest::newRow("text looked for at the end, cut") << "xab" << "abc" << 0;
  }
  void countOf() {
    QFETCH(QString, searched);
    QFETCH(QString, lookedFor);
    QFETCH(int, count);
    QCOMPARE(STD::CountOf(searched, lookedFor), count);
  }

  void posOf_data() {
    QTest::addColumn<QString>("searched");
    QTest::addColumn<QString>("lookedFor");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<int>("position");
    // Positions count from 1, which leaves 0 free to say that there is no such occurrence.
    QTest::newRow("zero") << "\r\nA\r\n" << "\r\n" << 0 << 0;
    QTest::newRow("negative") << "\r\nA\r\n" << "\r\n" << -1 << 0;
    QTest::newRow("beyond count") << "\r\nA\r\n" << "\r\n" << 3 << 0;
    QTest::newRow("first") << "\r\nA\r\n" << "\r\n" << 1 << 1;
    // CR LF takes positions 1 and 2 and A takes 3, so the second break starts at 4.
    QTest::newRow("second") << "\r\nA\r\n" << "\r\n" << 2 << 4;
    QTest::newRow("overlapping second") << "aaa" << "aa" << 2 << 2;
  }
  void posOf() {
    QFETCH(QString, searched);
    QFETCH(QString, lookedFor);
    QFETCH(int, occurrence);
    QFETCH(int, position);
    QCOMPARE(STD::PosOf(searched, lookedFor, occurrence, true), position);
  }

  void numText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("digit") << 7.0 << "7";
    QTest::newRow("two digits") << 12.0 << "12";
    QTest::newRow("negative") << -3.0 << "-3";
    QTest::newRow("large") << 32768.0 << "32768";
  }
  void numText() {
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(STD::NumText(value), text);
  }

  void trimBoth_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("only blanks") << "   " << "";
    QTest::newRow("both ends") << "  a b  " << "a b";
    // Only blanks are trimmed; the one after a stays because a tab follows it.
    QTest::newRow("tabs stay") << "\ta \t" << "\ta \t";
    QTest::newRow("empty") << "" << "";
  }
  void trimBoth() {
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(STD::TrimBoth(text), trimmed);
  }

  void repeat_data() {
    QTest::addColumn<QString>("times");
    QTest::addColumn<QString>("result");
    QTest::newRow("two") << "2" << "\r\n\r\n";
    QTest::newRow("zero") << "0" << "";
    QTest::newRow("negative") << "-1" << "";
    // The count comes as text; one that is no number gives an empty result, as zero does.
    QTest::newRow("not a number") << "zwei" << "";
  }
  void repeat() {
    QFETCH(QString, times);
    QFETCH(QString, result);
    QCOMPARE(STD::Repeat(QStringLiteral("\r\n"), times), result);
  }

  void replacePairs_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QString>("result");
    // Pairs work one after the other on the result so far: a becomes b, then that b becomes c.
    QTest::newRow("chained pairs") << "a" << QStringList{"a", "b", "b", "c"} << "c";
    // Two finds of aa leave aa; a second look at the result would shrink it to a.
    QTest::newRow("no rescan") << "aaaa" << QStringList{"aa", "a"} << "aa";
    // The first two breaks become one and the third has no partner left, so two remain.
    QTest::newRow("three line breaks") << "\r\n\r\n\r\n" << QStringList{"\r\n\r\n", "\r\n"} << "\r\n\r\n";
    QTest::newRow("empty find changes nothing") << "abc" << QStringList{"", "x"} << "abc";
    QTest::newRow("case-sensitive") << "xX" << QStringList{"x", "X"} << "XX";
    QTest::newRow("no pairs") << "abc" << QStringList{} << "abc";
  }
  void replacePairs() {
    QFETCH(QString, text);
    QFETCH(QStringList, pairs);
    QFETCH(QString, result);
    QCOMPARE(STD::ReplacePairs(text, pairs), result);
  }

  void replacePairsRejectsOddList() {
    try {
      // Seven entries leave the last find, g, without a replacement. If the call returns, QFAIL
      // has to fail the test, or a missing error would pass unnoticed.
      STD::ReplacePairs(QStringLiteral("a"), {"a", "b", "c", "d", "e", "f", "g"});
      QFAIL("no error");
    } catch (const Kalotrax::RunError& e) {
      QCOMPARE(e.code(), Kalotrax::InvalidArgument);
      QVERIFY(!e.message().isEmpty());
    }
  }
};

QTEST_GUILESS_MAIN(TestStd)
#include "tst_std.moc"
