// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include "support/file_name.h"

// File names may be bytes that are no valid UTF-8, so the table sends such names through
// NameFromBytes and NameBytes and expects them back unchanged. It also checks that NameUpper
// changes letters only and keeps stray bytes as they are.
class TestFileName : public QObject {
  Q_OBJECT

 private slots:
  void bytesComeBack_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("upper");
    QTest::newRow("ascii") << QByteArray("dir/out.tex") << QByteArray("DIR/OUT.TEX");
    // ß has no single capital here: four characters become five, GRÜSS.
    QTest::newRow("utf-8") << QByteArray("gr\xc3\xbc\xc3\x9f") << QByteArray("GR\xc3\x9cSS");
    QTest::newRow("stray byte") << QByteArray("a\xfe") << QByteArray("A\xfe");
    QTest::newRow("cut sequence") << QByteArray("\xc3x") << QByteArray("\xc3X");
    QTest::newRow("encoded surrogate") << QByteArray("\xed\xb3\xbe") << QByteArray("\xed\xb3\xbe");
    // Decoded loosely this would be a slash, and the name would become another path.
    QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << QByteArray("\xc0\xaf");
    QTest::newRow("beyond unicode") << QByteArray("\xf4\x90\x80\x80") << QByteArray("\xf4\x90\x80\x80");
    // U+10428 becomes U+10400, a surrogate pair in the QString.
    QTest::newRow("four bytes") << QByteArray("\xf0\x90\x90\xa8") << QByteArray("\xf0\x90\x90\x80");
  }
  void bytesComeBack() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, upper);
    const QString name = Kalotrax::NameFromBytes(bytes);
    QCOMPARE(Kalotrax::NameBytes(name), bytes);
    QCOMPARE(Kalotrax::NameBytes(Kalotrax::NameUpper(name)), upper);
  }
};

QTEST_GUILESS_MAIN(TestFileName)
#include "tst_file_name.moc"
