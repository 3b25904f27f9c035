// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include "support/file_name.h"
#include "support/visible_text.h"

// Control and invisible characters must come out as U+ and four hex digits, while other text stays
// readable and a long text is cut with an ellipsis. The rows feed shown, and several put the
// neighbours of a range beside it, so that a bound off by one fails. The last test joins this to
// the byte names of file_name.h.
class TestVisibleText : public QObject {
  Q_OBJECT

 private slots:
  void shown_data() {
    QTest::addColumn<QString>("text");
    // The limit counts UTF-16 units of the text before replacement; with -1 the rows expect no
    // cut.
    QTest::addColumn<int>("most");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QStringLiteral("x1, -x2 äöüß €") << -1 << QStringLiteral("x1, -x2 äöüß €");
    QTest::newRow("empty") << QString() << -1 << QString();
    // Only ESC and BEL are replaced: without them the rest is plain text to a terminal.
    QTest::newRow("terminal title and clear")
        << QStringLiteral("\x1b]0;PWNED\x07\x1b[2J") << -1 << QStringLiteral("U+001B]0;PWNEDU+0007U+001B[2J");
    // The a shows that a NUL does not end the text.
    QTest::newRow("NUL") << QString(QChar(0)) + QStringLiteral("a") << -1 << QStringLiteral("U+0000a");
    QTest::newRow("tab, CR, LF") << QStringLiteral("\t\r\n") << -1 << QStringLiteral("U+0009U+000DU+000A");
    QTest::newRow("last C0") << QStringLiteral("\x1f ") << -1 << QStringLiteral("U+001F ");
    QTest::newRow("DEL") << QStringLiteral("a\x7f") << -1 << QStringLiteral("aU+007F");
    QTest::newRow("C1") << QStringLiteral("\u0080\u009b\u009f") << -1 << QStringLiteral("U+0080U+009BU+009F");
    QTest::newRow("no-break space") << QStringLiteral("a\u00a0b") << -1 << QStringLiteral("aU+00A0b");
    QTest::newRow("after the no-break space") << QStringLiteral("\u00a1") << -1 << QStringLiteral("\u00a1");
    // U+200A and U+2010 lie just outside the range and stay.
    QTest::newRow("zero width and marks") << QStringLiteral("\u200a\u200b\u200c\u200d\u200e\u200f\u2010") << -1
                                          << QStringLiteral("\u200aU+200BU+200CU+200DU+200EU+200F\u2010");
    QTest::newRow("bidirectional embeddings and overrides")
        << QStringLiteral("\u2029\u202a\u202b\u202c\u202d\u202e\u202f")
        << -1 << QStringLiteral("\u2029U+202AU+202BU+202CU+202DU+202E\u202f");
    QTest::newRow("bidirectional isolates") << QStringLiteral("\u2065\u2066\u2067\u2068\u2069\u206a") << -1
                                            << QStringLiteral("\u2065U+2066U+2067U+2068U+2069\u206a");
    QTest::newRow("byte-order mark") << QStringLiteral("\ufeffp") << -1 << QStringLiteral("U+FEFFp");
    QTest::newRow("outside the BMP") << QStringLiteral("a\U0001F600") << -1 << QStringLiteral("a\U0001F600");
    QTest::newRow("cut") << QStringLiteral("abcdef") << 3 << QStringLiteral("abc…");
    // Two of four ESC are kept, though they take twelve characters when written out.
    QTest::newRow("cut counts characters, not their form") << QStringLiteral("\x1b\x1b\x1b\x1b") << 2
                                                           << QStringLiteral("U+001BU+001B…");
    QTest::newRow("no cut at the length") << QStringLiteral("abc") << 3 << QStringLiteral("abc");
    // A limit of 2 falls between the halves of the pair, so the whole pair goes and only the a is
    // left.
    QTest::newRow("no pair cut in two") << QStringLiteral("a\U0001F600b") << 2 << QStringLiteral("a…");
  }
  void shown() {
    QFETCH(QString, text);
    QFETCH(int, most);
    QFETCH(QString, shown);
    QCOMPARE(Kalotrax::VisibleText(text, most), shown);
  }

  // The bytes of a name that is no UTF-8 still go out as themselves.
  void nameBytesStay() {
    // FE is no UTF-8 and must survive as one byte, while the ESC after it is still written out.
    const QString name = Kalotrax::NameFromBytes("a\xfe\x1b");
    QCOMPARE(Kalotrax::NameBytes(Kalotrax::VisibleText(name)), QByteArray("a\xfeU+001B"));
  }
};

QTEST_GUILESS_MAIN(TestVisibleText)
#include "tst_visible_text.moc"
