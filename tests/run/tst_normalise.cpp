// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The normalisation has one rule, the pairs applied one after the other,
// and fast paths behind it: one pass for the pairs of a line, a pass over
// ASCII bytes (sixteen at a time where the machine can). Each path must give
// what the plain rule gives, on every line of one table. And the bytes of
// a file as the text the normalisation gets.
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QtTest>
#include <string_view>

#include "run/normalise.h"

namespace {

// The rule without any short cut: each pair, in order, by QString::replace.
QString Plain(QString text, bool wholeText) {
  if (wholeText) text.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"));
  text.replace(QStringLiteral(" "), QString());
  for (const char16_t sign : std::u16string_view(u"¬~!")) text.replace(QChar(sign), QLatin1Char('-'));
  for (const char16_t sign : std::u16string_view(u"∨|")) text.replace(QChar(sign), QLatin1Char(','));
  text.replace(QStringLiteral(","), QStringLiteral(", "));
  text.replace(QStringLiteral("x"), QStringLiteral("X"));
  return text;
}

QString Decoded(const QByteArray& bytes) {
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = decoder.decode(bytes + "\r\n");
  text.chop(2);
  return text;
}

}  // namespace

class TestNormalise : public QObject {
  Q_OBJECT

 private slots:
  void samePathsAsThePlainRule_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("as typed") << QByteArray("{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}");
    QTest::newRow("blanks and commas apart") << QByteArray("{x1 , x2,-x3}, {X4,,  x5}");
    QTest::newRow("comma at a chunk's end") << QByteArray("{x1, x2, x3, x4,x5, x6}");
    QTest::newRow("sixteen plain bytes") << QByteArray("{x12, x13, x14}, {x15, x16, x17}");
    QTest::newRow("tab and lone CR") << QByteArray("{x1}\t\r{x2}");
    QTest::newRow("beyond ASCII") << QByteArray("{x1, \xc3\xa4, x\xe2\x82\xac}");
    QTest::newRow("broken sequence") << QByteArray("{x1, x2}\xe2\x82");
    QTest::newRow("signs of not and or") << QByteArray("{!x1 | ~x2, x3|x4}, {x12, x13, x14!, x15, x16}");
    QTest::newRow("signs beyond ASCII") << QByteArray("{\xc2\xacx1 \xe2\x88\xa8 x2}");
    QRandomGenerator random(20261225);
    const QByteArray pieces[] = {"{", "}", ",", ", ", " ", "  ", "x", "X", "-", "1", "42", "\t", "\xc3\xa4", ",,", "!", "~", "|", "\xc2\xac", "\xe2\x88\xa8"};
    for (int i = 0; i < 200; ++i) {
      QByteArray line;
      for (int n = random.bounded(60); n > 0; --n) line += pieces[random.bounded(int(std::size(pieces)))];
      QTest::addRow("random %d", i) << line;
    }
  }
  void samePathsAsThePlainRule() {
    QFETCH(QByteArray, line);
    const QString text = Decoded(line);
    const QString plain = Plain(text, false);
    QCOMPARE(Kalotrax::NormaliseClauseLine(text), plain);
    // The line as bytes, ended by a line break and not, twice into the same room.
    QString made;
    for (const bool ended : {true, false, true}) {
      Kalotrax::InputLine input;
      input.bytes = line.toStdString();
      input.ended = ended;
      Kalotrax::NormaliseLine(input, made);
      QCOMPARE(made, plain);
    }
    // The line within a whole text, between empty lines.
    const QString whole = QStringLiteral("\r\n\r\n") + text + QStringLiteral("\r\n") + text;
    QCOMPARE(Kalotrax::NormaliseClauseText(whole),
             Plain(QStringLiteral("\r\n") + whole + QStringLiteral("\r\n"), true));
  }

  // A file's bytes as the text of Text1: CR LF line ends, one byte order
  // mark dropped, broken UTF-8 shown.
  void clauseTextFromBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("unix line ends") << QByteArray("a\nb\n") << "a\r\nb\r\n";
    QTest::newRow("windows line ends stay") << QByteArray("a\r\nb") << "a\r\nb";
    QTest::newRow("leading line feed") << QByteArray("\n\n") << "\r\n\r\n";
    QTest::newRow("lone CR stays") << QByteArray("a\rb") << "a\rb";
    QTest::newRow("CR CR LF") << QByteArray("a\r\r\n") << "a\r\r\n";
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{x1}") << "{x1}";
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

QTEST_GUILESS_MAIN(TestNormalise)
#include "tst_normalise.moc"
