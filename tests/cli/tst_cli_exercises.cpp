// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "cli_process.h"

using TestUtil::ReadAll;
using TestUtil::RunCli;

namespace {

// pdftotext writes "ü" as "u" and a combining diaeresis.
QString PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  // If pdftotext cannot be started, the text stays empty and the callers' searches in it fail.
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_C);
}

}  // namespace

// The tests make exercise sheets with --aufgaben in temporary folders and read back the sheet, its
// solution and the sets file. The seed ties them together: the same seed and options must give the
// same sets, which lets a test compare whole files.
class TestCliExercises : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(QFile::exists(qEnvironmentVariable("KALOTRAX_CLI"))); }

  // Two runs with one seed in two folders give the same three files; the
  // solution is the worked solution of the sets file, as any run of it gives.
  void sameSeedSameBytes() {
    // Separate folders let both runs use the same output name without one overwriting the other's
    // files.
    QTemporaryDir a;
    QTemporaryDir b;
    const QStringList args{"--aufgaben", "4", "--variablen", "6", "--seed", "42", "-o", "blatt.tex"};
    const auto first = RunCli(a.path(), args);
    const auto second = RunCli(b.path(), args);
    QCOMPARE(first.exitCode, 0);
    QCOMPARE(second.exitCode, 0);
    QVERIFY(first.err.contains("Startwert 42"));
    // The program writes its names in capitals: blatt.tex becomes BLATT.TEX, the solution adds
    // -LOESUNG before the suffix, and the sets file ends in .TXT.
    for (const char* file : {"BLATT.TEX", "BLATT-LOESUNG.TEX", "BLATT.TXT"}) {
      const QByteArray bytes = ReadAll(a.filePath(QString::fromLatin1(file)));
      // Two empty files would compare equal, so each must hold something first.
      QVERIFY2(!bytes.isEmpty(), file);
      QCOMPARE(bytes, ReadAll(b.filePath(QString::fromLatin1(file))));
    }
    const QByteArray sheet = ReadAll(a.filePath("BLATT.TEX"));
    QVERIFY(sheet.contains("Startwert 42"));
    QVERIFY(sheet.contains("\\subsection*{Aufgabe 4}\r\n"));
    QVERIFY(!sheet.contains("Aufgabe 5"));
    // Equal counts mean that no line ends in a bare line feed.
    QCOMPARE(sheet.count('\n'), sheet.count("\r\n"));
    // Where char is signed, a byte above 127 is negative and would pass the comparison, hence the
    // cast. The sheet has to be plain ASCII.
    QVERIFY(std::all_of(sheet.begin(), sheet.end(), [](char c) { return static_cast<unsigned char>(c) < 128; }));
    // One line for each of the four sets.
    QCOMPARE(ReadAll(a.filePath("BLATT.TXT")).count('\n'), 4);
    // The sets file is itself valid input. The output name differs here, so the solution's bytes
    // must not depend on that name.
    QCOMPARE(RunCli(a.path(), {"--loesungsweg", "-o", "nochmal", "BLATT.TXT"}).exitCode, 0);
    QCOMPARE(ReadAll(a.filePath("NOCHMAL.TEX")), ReadAll(a.filePath("BLATT-LOESUNG.TEX")));
  }

  // The sets of a seed are fixed for good: these bytes on every machine.
  void knownSeed() {
    QTemporaryDir dir;
    QCOMPARE(RunCli(dir.path(), {"--aufgaben", "2", "--variablen", "3", "--seed", "1", "-o", "b"}).exitCode, 0);
    // A change to how sets are drawn, even to the order of literals in a clause, breaks this
    // comparison, and a seed printed on an older sheet would then no longer bring its sets back.
    QCOMPARE(ReadAll(dir.filePath("B.TXT")),
             QByteArray("{-x3, -x1, x2}, {x2, x1, -x3}, {-x3, -x2, x1}, {x3, x1}, {-x1, -x3, -x2}, {x3, -x1}\n"
                        "{x1, -x3}, {-x2, x3}, {x1, x2, x3}, {-x3, x1, x2}, {-x2, x1, x3}\n"));
  }

  // Without --seed a fresh one is drawn and said; given again, it makes the same sets.
  void freshSeedIsSaid() {
    QTemporaryDir dir;
    const auto run = RunCli(dir.path(), {"--aufgaben", "3", "-o", "a"});
    QCOMPARE(run.exitCode, 0);
    // The seed is read from standard error, where the program reports it, and passed on as the
    // digits it printed.
    const QRegularExpressionMatch said = QRegularExpression("Startwert (\\d+)").match(QString::fromUtf8(run.err));
    QVERIFY(said.hasMatch());
    QCOMPARE(RunCli(dir.path(), {"--aufgaben", "3", "--seed", said.captured(1), "-o", "b"}).exitCode, 0);
    QCOMPARE(ReadAll(dir.filePath("A.TXT")), ReadAll(dir.filePath("B.TXT")));
  }

  // The second column holds the verdicts that must turn up among the twelve exercises, and no
  // others may. The seed is fixed in the test, so the mixed row does not depend on luck.
  void kinds_data() {
    QTest::addColumn<QString>("art");
    QTest::addColumn<QStringList>("verdicts");
    QTest::newRow("satisfiable") << "erfuellbar" << QStringList{"erfüllbar"};
    QTest::newRow("unsatisfiable") << "unerfuellbar" << QStringList{"unerfüllbar"};
    QTest::newRow("mixed") << "gemischt" << QStringList{"erfüllbar", "unerfüllbar"};
  }
  // With --json one object per exercise with its verdict and set, then the files.
  void kinds() {
    QFETCH(QString, art);
    QFETCH(QStringList, verdicts);
    QTemporaryDir dir;
    const auto run = RunCli(dir.path(), {"--aufgaben", "12", "--art", art, "--seed", "3", "--json"});
    QCOMPARE(run.exitCode, 0);
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    // Twelve exercises and one closing object that names the files.
    QCOMPARE(lines.size(), 13);
    QSet<QString> seen;
    for (int i = 0; i < 12; ++i) {
      const QJsonObject o = QJsonDocument::fromJson(lines[i]).object();
      QCOMPARE(o.value("exercise").toInt(), i + 1);
      // Without --variablen an exercise has four variables.
      QCOMPARE(o.value("variables").toInt(), 4);
      QVERIFY(!o.value("set").toString().isEmpty());
      seen.insert(o.value("verdict").toString());
    }
    // The set drops repeated verdicts. An equal size, together with each expected verdict being
    // found, means that the two collections are the same.
    QCOMPARE(QStringList(seen.begin(), seen.end()).size(), verdicts.size());
    for (const QString& v : verdicts) QVERIFY(seen.contains(v));
    const QJsonObject last = QJsonDocument::fromJson(lines.last()).object();
    QCOMPARE(last.value("document").toString(), QString("AUSGABE.TEX"));
    QCOMPARE(last.value("solution").toString(), QString("AUSGABE-LOESUNG.TEX"));
    QCOMPARE(last.value("sets").toString(), QString("AUSGABE.TXT"));
    // QJsonValue tells null from a missing key, so the field must be there and hold null.
    QVERIFY(last.value("error").isNull());
  }

  // The numbers sit just outside their ranges: 2 variables where 3 is the least, and a seed of
  // 4294967296, one more than 32 bits can hold. The messages are parts of the full text.
  void usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("-o -") << QStringList{"--aufgaben", "2", "-o", "-"} << "mit -o - gibt es keinen";
    QTest::newRow("an input file") << QStringList{"--aufgaben", "2", "sets.txt"} << "liest keine Eingabedatei";
    QTest::newRow("no number") << QStringList{"--aufgaben", "zwei"} << "--aufgaben braucht eine ganze Zahl von 1 bis 1000";
    QTest::newRow("too few variables") << QStringList{"--aufgaben", "2", "--variablen", "2"} << "von 3 bis 8";
    QTest::newRow("unknown kind") << QStringList{"--aufgaben", "2", "--art", "leicht"} << "nicht \"leicht\"";
    QTest::newRow("seed beyond") << QStringList{"--aufgaben", "2", "--seed", "4294967296"} << "von 0 bis 4294967295";
    QTest::newRow("seed alone") << QStringList{"--seed", "2"} << "--seed gehört zu --aufgaben";
    QTest::newRow("with --pruefen") << QStringList{"--aufgaben", "2", "--pruefen"} << "schließen einander aus";
  }
  void usageErrors() {
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const auto run = RunCli(dir.path(), args);
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
    // The arguments are refused before any output file is made.
    QVERIFY(QDir(dir.path()).isEmpty());
  }

  // The sheet and the solution compile with the real pdflatex.
  void bothPdfs() {
    // pdflatex is optional on a test machine: without it this test counts as skipped, not failed.
    if (QStandardPaths::findExecutable("pdflatex").isEmpty()) QSKIP("pdflatex is not installed");
    QTemporaryDir dir;
    const auto run = RunCli(dir.path(), {"--aufgaben", "3", "--seed", "9", "--pdf", "-o", "woche"});
    QCOMPARE(run.exitCode, 0);
    const QString sheet = PdfText(dir.filePath("WOCHE.PDF"));
    QVERIFY(sheet.contains("Startwert 9"));
    QVERIFY(sheet.contains("Aufgabe 3"));
    QVERIFY(sheet.contains("Ist diese Klauselmenge erfüllbar?"));
    QVERIFY(PdfText(dir.filePath("WOCHE-LOESUNG.PDF")).contains("3. Klauselmenge"));
  }
};

QTEST_GUILESS_MAIN(TestCliExercises)
#include "tst_cli_exercises.moc"
