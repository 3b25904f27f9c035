// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include "cli/cli_window.h"
#include "run/normalise.h"

// Checks how raw input bytes become text: UTF-8 is decoded, a line feed with no CR before it gains
// one, and one leading byte order mark is dropped. Each data row is one input for the single
// comparison at the end.
class TestCliWindow : public QObject {
  Q_OBJECT

 private slots:
  void clauseTextFromBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("unix line ends") << QByteArray("a\nb\n") << "a\r\nb\r\n";
    QTest::newRow("windows line ends stay") << QByteArray("a\r\nb") << "a\r\nb";
    QTest::newRow("leading line feed") << QByteArray("\n\n") << "\r\n\r\n";
    QTest::newRow("lone CR stays") << QByteArray("a\rb") << "a\rb";
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\n") << "a\r\r\n";
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{x1}") << "{x1}";
    // Only the first mark goes, so the second is expected as U+FEFF. The literal is split before
    // "1" because a hex escape takes in all hex digits that follow it.
    QTest::newRow("a second one is text") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "1") << QString(QChar(0xFEFF)) + "1";
    QTest::newRow("cut sequence at the end") << QByteArray("1\xC3") << QString("1") + QChar(0xFFFD);
    QTest::newRow("umlaut") << QByteArray("\xC3\xA4\n") << QString::fromUtf8("\xC3\xA4\r\n");
    QTest::newRow("invalid byte before LF") << QByteArray("\xFF\n") << QString(QChar(0xFFFD)) + "\r\n";
    QTest::newRow("empty") << QByteArray() << "";
  }
  void clauseTextFromBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Kalotrax::ClauseTextFromBytes(bytes), text);
  }
};

QTEST_GUILESS_MAIN(TestCliWindow)
#include "tst_cli_window.moc"
