// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// DIMACS CNF input: the clauses each formula becomes, the malformed files, and
// whole runs of kalotrax-cli against the same sets typed.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "cli/dimacs.h"
#include "support/run_error.h"
#include "test_util.h"

using namespace Kalotrax;
using Result = TestUtil::CliResult;
using TestUtil::ReadAll;
using TestUtil::RunCli;
using TestUtil::Write;
// A formula's clauses, in the file's order.
using Clauses = QList<QList<Literal>>;

// Copies the clauses into Qt lists, which a data column can hold and QCOMPARE can compare. Nothing
// is sorted or merged on the way, so a clause out of order or a dropped repeat shows as a
// difference.
Clauses AsList(const ClauseValues& values) {
  Clauses list;
  for (const std::vector<Literal>& clause : values) list.append(QList<Literal>(clause.begin(), clause.end()));
  return list;
}

// The first two tests call ReadDimacs directly and look at the clauses, the warnings and the
// RunError it throws. The others start the program in a temporary folder and check its exit code,
// its two output streams and the files it leaves. Their main yardstick is the same sets typed in
// the program's own notation, which must lead to the same document.
class TestDimacs : public QObject {
  Q_OBJECT

 private slots:
  // Each row is a file that is read without an error, with or without a warning. Line and column
  // count from 1; column 0 stands for a warning about no single place in the line. Rows that
  // expect no warning leave both at 0, and the test does not look at them.
  void formula_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Clauses>("clauses");
    QTest::addColumn<QString>("warning");  // a part of the one warning expected; empty: none
    QTest::addColumn<int>("warningLine");
    QTest::addColumn<int>("warningColumn");

    // A clause ends at its 0, not at the line end: -4 stands after the first 0, so it opens the
    // second clause, which takes the 2 from the next line and becomes {-4, 2}.
    QTest::newRow("comments, clauses over lines") << QByteArray("c a comment\nc\np cnf 4 3\n1 -2 3 0 -4\n2 0\n-2 -1 0\n")
                                                   << Clauses{{1, -2, 3}, {-4, 2}, {-2, -1}} << "" << 0 << 0;
    QTest::newRow("Windows line ends, tabs") << QByteArray("p cnf 2 1\r\n1\t-2 0\r\n") << Clauses{{1, -2}} << "" << 0 << 0;
    // The three bytes are the UTF-8 byte-order mark, and p must still count as the start of the
    // line. The escape \xBF ends before p because p is not a hexadecimal digit.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFp cnf 2 1\n1 -2 0\n") << Clauses{{1, -2}} << "" << 0 << 0;
    // Were reading to go on after the percent sign, the 0 below it would count as an empty clause
    // and turn a satisfiable formula into an unsatisfiable one.
    QTest::newRow("percent ends the formula") << QByteArray("p cnf 3 1\n 1 2 3 0\n%\n0\n\n") << Clauses{{1, 2, 3}} << "" << 0 << 0;
    QTest::newRow("no clauses: an empty set") << QByteArray("c nothing\np cnf 0 0\n") << Clauses{} << "" << 0 << 0;
    // Leading zeros do not mean octal: -012 is -12, not -10.
    QTest::newRow("plus sign and leading zeros") << QByteArray("p cnf 12 1\n+3 -012 0\n") << Clauses{{3, -12}} << "" << 0 << 0;
    QTest::newRow("repeated literals stay for the reader") << QByteArray("p cnf 1 1\n1 1 0\n") << Clauses{{1, 1}} << "" << 0 << 0;
    QTest::newRow("clause count differs") << QByteArray("p cnf 2 3\n1 0 2 0\n") << Clauses{{1}, {2}}
                                          << "nennt 3 Klauseln, gelesen wurden 2" << 1 << 0;
    QTest::newRow("variables above 99") << QByteArray("p cnf 200 2\n1 150 0\n-200 0\n") << Clauses{{1, 150}, {-200}}
                                        << "Variablen über 99 (etwa X150)" << 2 << 0;
    // The first 0 ends {1}. The second, in column 5, has no literal before it and so makes an
    // empty clause, which counts towards the 2 announced.
    QTest::newRow("empty clause") << QByteArray("p cnf 1 2\n1 0 0\n") << Clauses{{1}, {}}
                                  << "\"f.cnf\", Zeile 2: Eine 0 ohne Literal davor ergibt eine leere Klausel" << 2 << 5;
    // A tab counts as one column: 1 is in column 1, the tab in 2, 2 in column 3, the first 0 in 5,
    // and after three spaces the lone 0 in 9.
    QTest::newRow("empty clause after a tab, late in its line")
        << QByteArray("p cnf 2 2\n1\t2 0   0\n") << Clauses{{1, 2}, {}} << "Zeile 2: Eine 0 ohne Literal davor" << 2 << 9;
    QTest::newRow("a lone 0 line at the end") << QByteArray("p cnf 2 2\n1 2 0\n-1 0\n\n  0\n")
                                              << Clauses{{1, 2}, {-1}, {}} << "Zeile 5: Eine 0 ohne Literal davor" << 5 << 3;
  }
  void formula() {
    QFETCH(QByteArray, file);
    QFETCH(Clauses, clauses);
    QFETCH(QString, warning);
    QFETCH(int, warningLine);
    QFETCH(int, warningColumn);
    const DimacsFormula f = ReadDimacs(file, QStringLiteral("f.cnf"));
    QCOMPARE(AsList(f.clauses), clauses);
    // A lone 0 also makes the count differ: only the first warning is looked at.
    QCOMPARE(f.warnings.empty(), warning.isEmpty());
    if (!warning.isEmpty()) {
      QVERIFY2(f.warnings[0].text.contains(warning), qPrintable(f.warnings[0].text));
      QVERIFY(f.warnings[0].text.contains(QStringLiteral("\"f.cnf\"")));
      QCOMPARE(f.warnings[0].line, warningLine);
      QCOMPARE(f.warnings[0].column, warningColumn);
    }
  }

  // Each row must make ReadDimacs throw. The message names the line of the fault, and a row needs
  // to give only the beginning of the text after the file's name.
  void malformed_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");  // after "Die DIMACS-Datei "f.cnf", "

    QTest::newRow("clauses before the problem line") << QByteArray("c x\n1 2 0\np cnf 2 1\n")
                                                     << "Zeile 2: Vor der ersten Klausel fehlt die Problemzeile";
    // The line named is the last one with text: the final line feed does not open a third.
    QTest::newRow("no problem line at all") << QByteArray("c only\nc comments\n")
                                            << "Zeile 2: Die Datei endet ohne Problemzeile";
    QTest::newRow("empty file") << QByteArray() << "Zeile 1: Die Datei endet ohne Problemzeile";
    QTest::newRow("second problem line") << QByteArray("p cnf 2 1\np cnf 2 1\n1 0\n") << "Zeile 2: Eine zweite Problemzeile.";
    QTest::newRow("problem line short") << QByteArray("p cnf 3\n") << "Zeile 1: Die Problemzeile muss";
    QTest::newRow("not cnf") << QByteArray("p dnf 3 1\n") << "Zeile 1: Die Problemzeile muss";
    QTest::newRow("negative count") << QByteArray("p cnf -3 1\n") << "Zeile 1: Die Problemzeile muss";
    QTest::newRow("not an integer") << QByteArray("p cnf 3 1\n1 x2 0\n") << "Zeile 2: \"x2\" ist keine ganze Zahl.";
    QTest::newRow("a fraction") << QByteArray("p cnf 3 1\n\n1 2.5 0\n") << "Zeile 3: \"2.5\" ist keine ganze Zahl.";
    // The number is near 10^20, above the 64-bit limit of about 9.2 * 10^18. It must be reported
    // as too large and not as something other than a whole number, as x2 and 2.5 are.
    QTest::newRow("beyond 64 bits") << QByteArray("p cnf 3 1\n99999999999999999999 0\n")
                                    << "Zeile 2: Die Zahl \"99999999999999999999\" ist zu groß; Variablen gehen bis 32767.";
    QTest::newRow("negative beyond 64 bits") << QByteArray("p cnf 3 1\n-99999999999999999999 0\n")
                                             << "Zeile 2: Die Zahl \"-99999999999999999999\" ist zu groß";
    QTest::newRow("problem line beyond 64 bits") << QByteArray("p cnf 99999999999999999999 1\n")
                                                 << "Zeile 1: Die Zahl \"99999999999999999999\" ist zu groß";
    QTest::newRow("last clause without 0") << QByteArray("p cnf 3 2\n1 0\n2\n3\n\n") << "Zeile 4: Die letzte Klausel ist nicht mit 0";
    QTest::newRow("literal beyond the variables") << QByteArray("p cnf 3 1\n1 -4 0\n")
                                                  << "Zeile 2: Das Literal -4 liegt außerhalb der 3 Variablen";
    // The announced 32767 is the most a signed 16-bit number can hold, and 32768 is one more. It
    // has to be refused while still in a wider type, since in 16 bits it would wrap to a negative
    // literal.
    QTest::newRow("beyond 16 bits") << QByteArray("p cnf 32767 1\n32768 0\n")
                                    << "Zeile 2: Das Literal 32768 liegt außerhalb der 32767 Variablen";
    // The problem line alone is enough for the refusal, even though the only clause uses variable
    // 1.
    QTest::newRow("too many variables") << QByteArray("p cnf 40000 1\n1 0\n")
                                        << "Zeile 1: Die Problemzeile nennt 40000 Variablen; eine Klausel hält Variablen bis 32767.";
  }
  void malformed() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    try {
      (void)ReadDimacs(file, QStringLiteral("f.cnf"));
      // QFAIL leaves the test by a return, so it is reached only when nothing was thrown and the
      // handler below does not see it.
      QFAIL("read without an error");
    } catch (const RunError& e) {
      QVERIFY2(e.message().startsWith(QStringLiteral("Die DIMACS-Datei \"f.cnf\", ") + message), qPrintable(e.message()));
    }
  }

  // The same clauses typed one set a line give the same document.
  void sameDocumentAsTyped_data() {
    // Each entry of files becomes a file of its own and one set; typed holds the same sets in the
    // same order. The expected verdicts number the sets across all files.
    QTest::addColumn<QList<QByteArray>>("files");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QString>("verdicts");

    QTest::newRow("default input") << QList<QByteArray>{"p cnf 4 3\n1 -2 3 0\n-4 2 0\n-2 -1 0\n"}
                                   << QByteArray("{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\n")
                                   << "Klauselmenge 1: erfüllbar\n";
    QTest::newRow("two files, two sets")
        << QList<QByteArray>{"p cnf 1 2\n1 0\n-1 0\n", "c second\np cnf 2 1\n2 0\n"}
        << QByteArray("{x1}, {-x1}\n{x2}\n") << "Klauselmenge 1: unerfüllbar\nKlauselmenge 2: erfüllbar\n";
    // An empty formula still takes a number. In the typed text the blank lines between the two
    // sets stand for it, and with no clause to break it is satisfiable.
    QTest::newRow("an empty formula between two")
        << QList<QByteArray>{"p cnf 1 1\n1 0\n", "p cnf 0 0\n", "p cnf 2 2\n1 2 0 -1 0\n"}
        << QByteArray("{x1}\n\n\n{x1, x2}, {-x1}\n")
        << "Klauselmenge 1: erfüllbar\nKlauselmenge 2: erfüllbar\nKlauselmenge 3: erfüllbar\n";
    // The clause {1, -1} must reach the document as written, and the 0 alone on its line must
    // match a typed {}. That empty clause makes the whole set unsatisfiable. The warnings for it
    // and for X120 leave the exit code at 0.
    QTest::newRow("tautology, empty clause, above 99")
        << QList<QByteArray>{"p cnf 120 3\n1 -1 0\n120 0\n0\n"} << QByteArray("{x1, -x1}, {x120}, {}\n")
        << "Klauselmenge 1: unerfüllbar\n";
    // Enough sets, and enough clauses, for the run to make them ahead on threads.
    QList<QByteArray> files;
    QByteArray typed;
    QString verdicts;
    for (int set = 1; set <= 60; ++set) {
      QByteArray file = "p cnf 40 120\n";
      QStringList clauses;
      for (int c = 0; c < 120; ++c) {
        // Both variables fall in 1 to 40, as the problem line says. Set 1 with c = 0 gives a = 7 %
        // 40 + 1 = 8 and b = 1 % 40 + 1 = 2, so the file gets "-8 2 0" and the typed line "{-x8,
        // x2}".
        const int a = (set * 7 + c * 3) % 40 + 1;
        const int b = (set + c * 11) % 40 + 1;
        file += QByteArray::number(c % 3 == 0 ? -a : a) + ' ' + QByteArray::number(b) + " 0\n";
        // Filling in a negative number first gives x-8, which the replacement turns into -x8.
        clauses << QStringLiteral("{x%1, x%2}").arg(c % 3 == 0 ? -a : a).arg(b).replace(QStringLiteral("x-"), QStringLiteral("-x"));
      }
      files << file;
      typed += clauses.join(QStringLiteral(", ")).toUtf8() + '\n';
      // The verdict needs no solver: the literal b is positive in every clause, so setting all
      // variables to 1 satisfies each set. A change to the formula for b must keep this true.
      verdicts += QStringLiteral("Klauselmenge %1: erfüllbar\n").arg(set);
    }
    QTest::newRow("sets made ahead") << files << typed << verdicts;
  }
  void sameDocumentAsTyped() {
    QFETCH(QList<QByteArray>, files);
    QFETCH(QByteArray, typed);
    QFETCH(QString, verdicts);
    QTemporaryDir dir;
    // Only the run on DIMACS files asks for four threads. The order of the sets in the report and
    // the document must be the same as in the typed run all the same.
    QStringList args{QStringLiteral("--dimacs"), QStringLiteral("--threads"), QStringLiteral("4"), QStringLiteral("-o"),
                     QStringLiteral("cnf")};
    for (int i = 0; i < files.size(); ++i) {
      const QString name = QStringLiteral("f%1.cnf").arg(i);
      Write(dir.filePath(name), files[i]);
      args << name;
    }
    Write(dir.filePath(QStringLiteral("typed.txt")), typed);
    const Result fromCnf = RunCli(dir.path(), args);
    const Result fromText = RunCli(dir.path(), {QStringLiteral("-o"), QStringLiteral("text"), QStringLiteral("typed.txt")});
    QCOMPARE(fromCnf.exitCode, 0);
    QCOMPARE(fromText.exitCode, 0);
    QCOMPARE(QString::fromUtf8(fromCnf.out), verdicts);
    QCOMPARE(fromCnf.out, fromText.out);
    const QByteArray doc = ReadAll(dir.filePath(QStringLiteral("CNF.TEX")));
    // Two documents cut off at the same place would be equal, so the end is checked before the
    // comparison.
    QVERIFY(doc.endsWith("\\end{document}\r\n"));
    QCOMPARE(doc, ReadAll(dir.filePath(QStringLiteral("TEXT.TEX"))));
  }

  void standardInputAsAFile() {
    QTemporaryDir dir;
    Write(dir.filePath(QStringLiteral("a.cnf")), "p cnf 1 1\n-1 0\n");
    // The lone - keeps its place among the files: standard input is named first and becomes set 1,
    // and a.cnf becomes set 2.
    const Result r = RunCli(dir.path(), {QStringLiteral("--dimacs"), QStringLiteral("--modell"), QStringLiteral("-"),
                                         QStringLiteral("a.cnf")},
                            "p cnf 2 1\n1 2 0\n");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("Klauselmenge 1: erfüllbar mit X1=1, X2=0\nKlauselmenge 2: erfüllbar mit X1=0\n"));
  }

  // A DIMACS model names every variable of the problem line, unused ones 0,
  // in the verdict line and in JSON, keys in numeric order.
  void modelNamesEveryVariable_data() {
    // Only X1 occurs in the clause of p cnf 5 1, so X2 to X5 come from the problem line alone. The
    // JSON row compares all of the output, including the run's closing object, while the last row
    // makes sure that no model appears unasked.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("verdict line") << QStringList{"--modell"}
                                  << QByteArray("Klauselmenge 1: erfüllbar mit X1=1, X2=0, X3=0, X4=0, X5=0\n");
    QTest::newRow("JSON") << QStringList{"--modell", "--json"}
                          << QByteArray("{\"set\":1,\"verdict\":\"erfüllbar\",\"model\":{\"1\":1,\"2\":0,\"3\":0,\"4\":0,"
                                        "\"5\":0},\"read\":\"{x1}\"}\n{\"document\":\"AUSGABE.TEX\",\"pdf\":null,\"error\":null}\n");
    QTest::newRow("no model asked for") << QStringList{} << QByteArray("Klauselmenge 1: erfüllbar\n");
  }
  void modelNamesEveryVariable() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, out);
    QTemporaryDir dir;
    const Result r = RunCli(dir.path(), QStringList{"--dimacs"} + args, "p cnf 5 1\n1 0\n");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, out);
  }

  void modelOfManyVariables() {
    QTemporaryDir dir;
    const Result r = RunCli(dir.path(), {"--dimacs", "--modell", "--json"}, "p cnf 12 2\n12 -3 0\n2 0\n");
    QCOMPARE(r.exitCode, 0);
    // The output is compared as raw text because QJsonObject sorts its keys and would hide their
    // order. Sorted as strings, 10 would come before 2. The values of X3 and X12 are left open,
    // since either of them can satisfy {12, -3}.
    QVERIFY2(r.out.startsWith("{\"set\":1,\"verdict\":\"erfüllbar\",\"model\":{\"1\":0,\"2\":1,\"3\":"), r.out.constData());
    QVERIFY2(r.out.contains(",\"9\":0,\"10\":0,\"11\":0,\"12\":"), r.out.constData());
  }

  // A lone 0 line is an empty clause: a warning with its line, in the
  // set's JSON warnings; the count that differs goes to the run's.
  void loneZeroLineWarned() {
    QTemporaryDir dir;
    Write(dir.filePath("pret.cnf"), "p cnf 2 2\n1 2 0\n-1 0\n0\n");
    const Result r = RunCli(dir.path(), {"--dimacs", "--json", "pret.cnf"});
    // An unsatisfiable set is a result and not a failure, and warnings do not change the exit code
    // either.
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.startsWith("kalotrax-cli: Warnung: Die DIMACS-Datei \"pret.cnf\", Zeile 4: Eine 0 ohne Literal davor "
                              "ergibt eine leere Klausel; die Formel ist damit unerfüllbar.\n"),
             r.err.constData());
    const QByteArrayList lines = r.out.trimmed().split('\n');
    // One object for the set and one for the run. The empty clause belongs to the set and is
    // looked for in the first, the differing count in the second.
    QCOMPARE(lines.size(), 2);
    const QJsonObject set = QJsonDocument::fromJson(lines[0]).object();
    QCOMPARE(set.value("verdict").toString(), QStringLiteral("unerfüllbar"));
    const QJsonArray warnings = set.value("warnings").toArray();
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings[0].toObject().value("kind").toString(), QStringLiteral("empty_clause"));
    QCOMPARE(warnings[0].toObject().value("line").toInt(), 4);
    QCOMPARE(warnings[0].toObject().value("column").toInt(), 1);
    QVERIFY(warnings[0].toObject().value("text").toString().contains(QStringLiteral("Zeile 4")));
    const QJsonArray run = QJsonDocument::fromJson(lines[1]).object().value("warnings").toArray();
    QCOMPARE(run.size(), 1);
    QCOMPARE(run[0].toObject().value("kind").toString(), QStringLiteral("clause_count"));
  }

  // A file is read only up to its limit, counted decompressed: an endless
  // one ends at once.
  void sizeLimit_data() {
    // The device never ends, so a reader that waits for the end of its input would hang. The
    // packed file is small on disk and passes the limit only once it is unpacked.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("/dev/zero") << "/dev/zero" << "Die DIMACS-Datei \"/dev/zero\" ist größer als 64 MiB (entpackt gezählt).";
    QTest::newRow("comments, gzip") << "big.cnf.gz" << "Die DIMACS-Datei \"big.cnf.gz\" ist größer als 64 MiB";
  }
  void sizeLimit() {
    QFETCH(QString, file);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QByteArray comments;
    // Each line has 87 bytes, which makes 69,600,000 in all, above the 67,108,864 bytes of 64 MiB.
    // The clause itself comes first, so comments after a complete formula count towards the limit
    // as well.
    for (int i = 0; i < 800000; ++i) comments += "c a comment line of about ninety bytes, as a benchmark file might have it at its start\n";
    QProcess gzip;
    gzip.setStandardOutputFile(dir.filePath("big.cnf.gz"));
    gzip.start("gzip", {"-c"});
    gzip.waitForStarted();
    gzip.write("p cnf 1 1\n1 0\n" + comments);
    // gzip works until its input ends. With the channel left open it would not finish, and the
    // wait below would run out.
    gzip.closeWriteChannel();
    QVERIFY(gzip.waitForFinished(60000));
    const Result r = RunCli(dir.path(), {"--dimacs", file});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    QVERIFY(!QFile::exists(dir.filePath("AUSGABE.TEX")));
  }

  void standardInputTwiceIsAUsageError() {
    QTemporaryDir dir;
    const Result r = RunCli(dir.path(), {"--dimacs", "-", "-"}, "p cnf 1 1\n1 0\n");
    // Exit code 2 marks a wrong command line, 1 a file whose content is refused. Standard input
    // can be read only once, so naming it twice is the former.
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith("kalotrax-cli: \"-\" (die Standardeingabe) ist mehrmals genannt"), r.err.constData());
    QVERIFY(QDir(dir.path()).isEmpty());
  }

  // One bad file stops the run before anything is written; warnings go to
  // standard error and the run goes on.
  void badFileWritesNothing_data() {
    // Both rows put a good a.cnf before b.cnf. A program that wrote its document while still
    // reading would leave one behind in the malformed row, which the test looks for.
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::newRow("malformed") << QByteArray("p cnf 2 1\n1 3 0\n") << 1
                               << "kalotrax-cli: Die DIMACS-Datei \"b.cnf\", Zeile 2: Das Literal 3 liegt außerhalb";
    QTest::newRow("warned") << QByteArray("p cnf 200 1\n1 200 0\n") << 0
                            << "kalotrax-cli: Warnung: Die DIMACS-Datei \"b.cnf\": Variablen über 99 (etwa X200)";
  }
  void badFileWritesNothing() {
    QFETCH(QByteArray, second);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QTemporaryDir dir;
    Write(dir.filePath(QStringLiteral("a.cnf")), "p cnf 1 1\n1 0\n");
    Write(dir.filePath(QStringLiteral("b.cnf")), second);
    const Result r = RunCli(dir.path(), {QStringLiteral("--dimacs"), QStringLiteral("a.cnf"), QStringLiteral("b.cnf")});
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(r.err).startsWith(err), r.err.constData());
    // One line in all: the malformed row gives just its error, the other row just its warning.
    QCOMPARE(int(r.err.count('\n')), 1);
    // The document exists exactly when the run succeeds, and the verdicts on standard output
    // follow the same rule.
    QCOMPARE(QFile::exists(dir.filePath(QStringLiteral("AUSGABE.TEX"))), exitCode == 0);
    QCOMPARE(r.out.isEmpty(), exitCode != 0);
  }

  // Without --dimacs: files that all end in .cnf (also packed, any case) are
  // read as DIMACS with a note; otherwise DIMACS lines read as typed sets
  // warn once in the run, naming --dimacs.
  void withoutTheOption_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");  // on standard input
    QTest::addColumn<QString>("out");
    QTest::addColumn<QStringList>("err");   // the lines of standard error, each a part
    // The placeholder takes the words for one file or for several, so a row shows which form of
    // the note it expects.
    const QString note = QStringLiteral("kalotrax-cli: Hinweis: Die Eingabe wird wie mit --dimacs gelesen, da %1 "
                                        "auf .cnf endet; als Klauselmengen, eine je Zeile, liest sie kalotrax-cli < DATEI.");
    const QString one = QStringLiteral("Klauselmenge 1: erfüllbar mit X1=1, X2=1, X3=0\n");
    const QString two = QStringLiteral("Klauselmenge 2: unerfüllbar\n");
    QTest::newRow(".cnf") << QStringList{"a.cnf"} << QByteArray() << one << QStringList{note.arg("ihr Dateiname")};
    QTest::newRow(".CNF.GZ and .cnf.xz") << QStringList{"c.CNF.GZ", "d.cnf.xz"} << QByteArray() << one + two
                                         << QStringList{note.arg("jeder Dateiname")};
    // One name without .cnf is enough to switch the rule off for the whole run. The arguments then
    // count as ordinary input, where a second file is a usage error.
    QTest::newRow("one file not .cnf") << QStringList{"a.cnf", "t.txt"} << QByteArray() << QString()
                                       << QStringList{"höchstens eine Eingabedatei", "Hilfe:"};
    // An explicit --formel wins over the file name. The comment line is read as a formula and
    // fails at its third character, and standard error holds the message, the line and the mark
    // below it.
    QTest::newRow("--formel reads formulas") << QStringList{"--formel", "a.cnf"} << QByteArray() << QString()
                                             << QStringList{"a.cnf, Zeile 1, Spalte 3:", "c x", "^"};
    // Standard input has no name to go by, so each of the four lines is read as a set. The line "2
    // 0" even becomes X20. All four come from a DIMACS file, yet only set 1 brings the warning.
    QTest::newRow("standard input warns once") << QStringList{} << QByteArray("c x\np cnf 3 2\n1 -3 0\n2 0\n")
                                               << QStringLiteral("Klauselmenge 1: unentschieden\nKlauselmenge 2: "
                                                                 "unentschieden\nKlauselmenge 3: erfüllbar mit X1=1\n"
                                                                 "Klauselmenge 4: erfüllbar mit X20=1\n")
                                               << QStringList{"Klauselmenge 1, Spalte 1: Die Zeile sieht aus wie eine "
                                                              "Zeile im DIMACS-Format, wird aber als Klauselmenge "
                                                              "gelesen. Eine DIMACS-Datei liest kalotrax-cli mit --dimacs."};
  }
  void withoutTheOption() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, out);
    QFETCH(QStringList, err);
    QTemporaryDir dir;
    const QByteArray cnf = "c x\np cnf 3 2\n1 -3 0\n2 0\n";
    Write(dir.filePath(QStringLiteral("a.cnf")), cnf);
    Write(dir.filePath(QStringLiteral("t.txt")), "{x1}\n");
    for (const auto& [name, tool] : {std::pair{"c.CNF.GZ", "gzip"}, std::pair{"d.cnf.xz", "xz"}}) {
      QProcess pack;
      pack.setStandardOutputFile(dir.filePath(QString::fromLatin1(name)));
      pack.start(QString::fromLatin1(tool), {QStringLiteral("-c")});
      pack.waitForStarted();
      // The file starting with c gets the satisfiable formula and the other one {1} and {-1}, so
      // the verdicts show that both were unpacked and kept their order.
      pack.write(QByteArray(name).startsWith('c') ? cnf : QByteArray("p cnf 1 2\n1 0\n-1 0\n"));
      pack.closeWriteChannel();
      QVERIFY(pack.waitForFinished(60000));
    }
    const Result r = RunCli(dir.path(), QStringList{"--modell"} + args, input);
    QCOMPARE(QString::fromUtf8(r.out), out);
    // The line feed at the end would add an empty part and spoil the count below.
    const QStringList lines = QString::fromUtf8(r.err).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Checked before the loop, so that lines[i] stays in range there.
    QCOMPARE(lines.size(), err.size());
    for (qsizetype i = 0; i < err.size(); ++i) QVERIFY2(lines[i].contains(err[i]), qPrintable(lines[i]));
  }

  // With --json too, only the first set that looks like DIMACS carries the warning.
  void jsonWarnsOnce() {
    QTemporaryDir dir;
    const Result r = RunCli(dir.path(), {"--json"}, "p cnf 2 2\n1 -2 0\n2 0\n");
    QCOMPARE(r.exitCode, 0);
    const QByteArrayList lines = r.out.trimmed().split('\n');
    // Three lines read as three sets, and the run's object.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(QJsonDocument::fromJson(lines[0]).object()["warnings"].toArray().first()["kind"].toString(), "dimacs");
    // Sets 2 and 3 must lack the key altogether; an empty list of warnings would fail.
    for (int i = 1; i < 3; ++i) QVERIFY2(!QJsonDocument::fromJson(lines[i]).object().contains("warnings"), lines[i]);
  }
};

// Starts the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDimacs)
#include "tst_dimacs.moc"
