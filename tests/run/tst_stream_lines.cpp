// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line reads its input as a stream, line by line; the window
// normalises the whole text at once. Both must give the same document.

#include <unistd.h>

#include <QRandomGenerator>
#include <QtTest>

#include "run/normalise.h"
#include "streamed_window.h"
#include "test_util.h"

using namespace Kalotrax;

namespace {

struct Outcome {
  QByteArray document;
  QStringList verdicts;
  QStringList errors;
};

Outcome Finish(TestUtil::RunWindow& window, const QString& path, const RunSettings& settings) {
  RunDriver driver(window, window, settings);
  driver.Command1Click();
  Outcome o{TestUtil::ReadAll(path), {}, {}};
  for (const SetResult& r : window.Results()) o.verdicts << QString::number(r.set) + QLatin1Char(' ') + VerdictWord(r.verdict) + QLatin1Char(' ') + r.reason;
  for (const QString& e : window.Errors()) o.errors << e;
  return o;
}

// Pieces that meet at line ends and in the normalisation: blanks, commas,
// x, line breaks of every kind, byte order marks, broken UTF-8.
QByteArray RandomInput(QRandomGenerator& random) {
  static const QList<QByteArray> pieces = {
      "{", "}", ", ", ",", " ", "x", "X", "-", "1", "2", "3", "100", "\t", "\n", "\n", "\r\n", "\r\n", "\r",
      "\n\n", "\r\n\r\n", " \n", "\r \n", "\xEF\xBB\xBF", "\xff", "\xc3", "\xe2\x82", "\xc3\xa4", "{x1, -x2}",
  };
  QByteArray input;
  const int count = random.bounded(40);
  for (int i = 0; i < count; ++i) input += pieces[random.bounded(pieces.size())];
  return input;
}

enum class LineKind { Ascii, Typed, Wide };

// One line of random characters: any ASCII ones; pieces of clause sets as
// they are typed, mostly ", " with now and then a lone blank or comma; or
// ASCII ones with some beyond, as UTF-8. Not empty and without a CR at its
// end, which would be part of the line break.
QByteArray RandomLine(QRandomGenerator& random, LineKind kind) {
  static const QList<QByteArray> beyond = {"\xc3\xa4", "\xe2\x82\xac", "\xf0\x9d\x84\x9e", "\xff", "\xc3"};
  static const QList<QByteArray> typed = {"{x", "-x", "1", "42", "}", ", ", ", ", ", ", ", ", " ", ",", "X", ",  ", " ,"};
  QByteArray line;
  const int count = random.bounded(kind == LineKind::Typed ? 120 : 60);
  for (int i = 0; i < count; ++i) {
    if (kind == LineKind::Typed) {
      line += typed[random.bounded(typed.size())];
    } else if (kind == LineKind::Wide && random.bounded(8) == 0) {
      line += beyond[random.bounded(beyond.size())];
    } else {
      const char c = static_cast<char>(random.bounded(128));
      if (c != '\n') line += c;
    }
  }
  if (line.isEmpty() || line.endsWith('\r')) line += '}';
  return line;
}

}  // namespace

class TestStreamLines : public QObject {
  Q_OBJECT

 private slots:
  void sameDocumentAsTheWholeText_data();
  void sameDocumentAsTheWholeText();
  void eachLineAsNormalised_data();
  void eachLineAsNormalised();
  void longLineAsTheWholeLine_data();
  void longLineAsTheWholeLine();
  void lineTooLong();
};

void TestStreamLines::sameDocumentAsTheWholeText_data() {
  QTest::addColumn<QByteArray>("input");
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("one line break") << QByteArray("\n");
  QTest::newRow("runs of empty lines") << QByteArray("{x1}\n\n{x2}\n\n\n{x3}\n\n\n\n{x4}\n\n\n\n\n");
  QTest::newRow("empty lines at the start") << QByteArray("\r\n\r\n\r\n{x1}");
  QTest::newRow("blanks only") << QByteArray("   \n{x1}\n  ");
  QTest::newRow("lone CR") << QByteArray("{x1}\r{x2}\r\r\n\r");
  QTest::newRow("two byte order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF" "1\n\xEF\xBB\xBF{x2}");
  QTest::newRow("a long line") << QByteArray("{x1, x2}, ").repeated(20000) + "{-x1}\n{x2}";
  QRandomGenerator random(20261224);
  for (int i = 0; i < 400; ++i) QTest::addRow("random %d", i) << RandomInput(random);
}

void TestStreamLines::sameDocumentAsTheWholeText() {
  QFETCH(QByteArray, input);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());

  TestUtil::RunWindow whole(ClauseTextFromBytes(input), dir.filePath(QStringLiteral("whole")));
  const Outcome expected = Finish(whole, dir.filePath(QStringLiteral("WHOLE.TEX")), TestUtil::NamesSettings());

  const int fd = TestUtil::MemoryFile(input);
  QVERIFY(fd >= 0);
  TestUtil::Streamed<> streamed(fd, dir.filePath(QStringLiteral("streamed")));
  const Outcome got = Finish(streamed, dir.filePath(QStringLiteral("STREAMED.TEX")), streamed.Settings());
  ::close(fd);

  const struct ShowInput {
    const QByteArray& input;
    ~ShowInput() {
      if (QTest::currentTestFailed()) qInfo() << "Eingabe:" << input;
    }
  } show{input};
  QCOMPARE(got.errors, expected.errors);
  QCOMPARE(got.verdicts, expected.verdicts);
  QCOMPARE(got.document, expected.document);
}

void TestStreamLines::eachLineAsNormalised_data() {
  QTest::addColumn<QByteArray>("line");
  QTest::newRow("pairs") << QByteArray("{x1 , x2,-x3}, {X4,,  x5}");
  QTest::newRow("typed") << QByteArray("{-x42, -x3}, {x81}, {-x90, -x77, x17}, {-x82, -x51}, {x28}, {-x73, x54}");
  QTest::newRow("beyond ASCII") << QByteArray("{x1, \xc3\xa4}");
  QTest::newRow("broken at the end") << QByteArray("{x1, x2}\xe2\x82");
  QTest::newRow("lone CR") << QByteArray("{x1}\r{x2}");
  QRandomGenerator random(20261225);
  for (int i = 0; i < 300; ++i) QTest::addRow("random %d", i) << RandomLine(random, static_cast<LineKind>(i % 3));
}

// Each line as decoding it alone and normalising it give, whether it is
// ASCII or not; read twice, the second time into the room of the first.
void TestStreamLines::eachLineAsNormalised() {
  QFETCH(QByteArray, line);
  QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString decoded = decoder.decode(line + "\r\n");
  decoded.chop(2);
  const QString expected = NormaliseClauseLine(decoded);

  // A first line keeps the BOM rule out of the way.
  const int fd = TestUtil::MemoryFile("{x1}\n" + line + "\n" + line);
  QVERIFY(fd >= 0);
  StreamLines lines(fd, QStringLiteral("Standardeingabe"), true, [] { return true; });
  Kalotrax::InputLine input;
  QString got;
  QVERIFY(lines.Next(input));
  Kalotrax::NormaliseLine(input, got);
  QCOMPARE(got, QStringLiteral("{X1}"));
  QVERIFY(lines.Next(input));
  Kalotrax::NormaliseLine(input, got);
  QCOMPARE(got, expected);
  QVERIFY(lines.Next(input));
  Kalotrax::NormaliseLine(input, got);
  QCOMPARE(got, expected);
  QVERIFY(!lines.Next(input));
  ::close(fd);
}

// A line of more clause texts than a set may hold, cut where it is read as
// a stream: the same sets as read, warnings, verdicts and document as the
// whole line gives, whatever its rest holds.
void TestStreamLines::longLineAsTheWholeLine_data() {
  QTest::addColumn<QByteArray>("input");
  const auto clauses = [](int count) { return QByteArray("{x1, -x2}, ").repeated(count - 1) + "{X3}"; };
  const QByteArray many = clauses(40000);
  QTest::newRow("plain") << many;
  QTest::newRow("plain, CR LF, a set after") << many + "\r\n{x1}\r\n";
  QTest::newRow("as few as stop it") << clauses(32768);
  QTest::newRow("as many as the cut") << clauses(32770) + "\n{x2}";
  QTest::newRow("one too few to stop") << clauses(32767);
  QTest::newRow("unread text in the rest") << many + ", {x1 / x2}, {y}, \xff}}";
  QTest::newRow("digits apart in the rest") << many + ", {x1 2}";
  QTest::newRow("digits apart over blocks of the rest") << many + ", {x1" + QByteArray(150000, ' ') + "2}";
  QTest::newRow("digits apart at the start") << "{x1 2}, " + many;
  QTest::newRow("a clause not plain at the start") << "{y1}, " + many;
  QTest::newRow("X0 at the start") << "{x0}, " + many;
  QTest::newRow("within outer braces") << "{" + many + "}";
  QTest::newRow("signs to normalise") << QByteArray("{~x1 | x2}, ").repeated(40000);
  QTest::newRow("blanks, commas and x") << QByteArray(" { x1 ,x2 }x , {X3},").repeated(40000);
  QTest::newRow("two commas") << QByteArray(" { x1 ,x2 } ,, x{X3},").repeated(40000);
}

void TestStreamLines::longLineAsTheWholeLine() {
  QFETCH(QByteArray, input);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  TestUtil::RunWindow whole(ClauseTextFromBytes(input), dir.filePath(QStringLiteral("whole")));
  RunSettings settings = TestUtil::NamesSettings();
  settings.setsAsRead = true;
  const Outcome expected = Finish(whole, dir.filePath(QStringLiteral("WHOLE.TEX")), settings);

  const int fd = TestUtil::MemoryFile(input);
  QVERIFY(fd >= 0);
  TestUtil::Streamed<> streamed(fd, dir.filePath(QStringLiteral("streamed")));
  const Outcome got = Finish(streamed, dir.filePath(QStringLiteral("STREAMED.TEX")), streamed.Settings(settings));
  ::close(fd);
  QCOMPARE(got.errors, expected.errors);
  QCOMPARE(got.verdicts, expected.verdicts);
  QCOMPARE(got.document, expected.document);
  QVERIFY(streamed.Results() == whole.Results());
}

// Ends the run before the line is held, naming it; nothing is written.
void TestStreamLines::lineTooLong() {
  QTemporaryDir dir;
  const QByteArray input = "{x1}\n" + QByteArray(static_cast<qsizetype>(MaxInputBytes) + 1, 'x');
  const int fd = TestUtil::MemoryFile(input);
  QVERIFY(fd >= 0);
  TestUtil::Streamed<> window(fd, dir.filePath(QStringLiteral("lang")));
  const Outcome o = Finish(window, dir.filePath(QStringLiteral("LANG.TEX")), window.Settings());
  ::close(fd);
  QCOMPARE(o.errors, QStringList{QStringLiteral("Die Zeile 2 der Standardeingabe ist länger als 64 MiB.")});
  QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("LANG.TEX"))));
}

QTEST_GUILESS_MAIN(TestStreamLines)
#include "tst_stream_lines.moc"
