// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "test_util.h"

using Result = TestUtil::CliResult;
using TestUtil::ReadAll;
using TestUtil::RunCli;
using TestUtil::Write;

// `bytes` packed by the real tool ("gzip", "xz").
QByteArray Packed(const char* tool, const QByteArray& bytes) {
  // The tool runs as a filter: it reads standard input and, told so by "-c", writes the packed
  // bytes to standard output. The rows that call this therefore need both tools on the PATH.
  QProcess p;
  p.start(QString::fromLatin1(tool), {QStringLiteral("-c")});
  p.waitForStarted();
  p.write(bytes);
  // write() only queues the bytes; waitForFinished() pumps them out while it collects the output,
  // so even 65 MiB cannot block both sides. Closing the channel takes effect once the queue is
  // empty and gives the tool its end of input. Without it the tool would wait for more until the
  // 60 seconds ran out.
  p.closeWriteChannel();
  p.waitForFinished(60000);
  return p.readAllStandardOutput();
}

// Runs the real program as a child process and compares what it leaves behind: the exit code, the
// two output streams and the document. The expected exit codes are 0 for a run that went through,
// 1 for an error met while working, 2 for a wrong command line and 128 plus the signal number
// after a signal. dir_ is shared by many slots, so files stay in it from one to the next; a test
// that needs an empty folder, or asks whether a file exists, makes its own temporary one named
// `here`.
class TestCli : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  // Qt Test calls this slot before the others and runs none of them when it fails. An unset
  // variable gives an empty path, which does not exist either, so both cases end here with one
  // clear failure instead of one in each test.
  void initTestCase() { QVERIFY(QFile::exists(qEnvironmentVariable("KALOTRAX_CLI"))); }

  void emptyFileGivesTheFrame() {
    Write(dir_.filePath("empty.txt"), QByteArray());
    // The output name is given as "out" but the document is read as OUT.TEX: the program puts the
    // name in capitals and adds the ending. The other tests rely on the same rule.
    const Result r = RunCli(dir_.path(), {"-o", "out", "empty.txt"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QByteArray());
    // No set means no verdict line and nothing between the start and the end of the document, so
    // the two constants together are the whole file.
    QCOMPARE(ReadAll(dir_.filePath("OUT.TEX")), Expected::Preamble + Expected::ClosingLine);
  }

  void unixLineEndsAndVerdicts() {
    // One set for each verdict. {x1} and {-x1} resolve to the empty clause, so set 1 is
    // unsatisfiable. x2 occurs only positively, so set 2 is satisfiable. x100 lies above X99, the
    // last variable that is eliminated, so set 3 can be neither emptied nor refuted and stays
    // undecided.
    Write(dir_.filePath("sets.txt"), "{x1}, {-x1}\n{x2}\n{x100}\n");
    const Result r = RunCli(dir_.path(), {"sets.txt"});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("Klauselmenge 1: unerfüllbar\nKlauselmenge 2: erfüllbar\n"
                                                      "Klauselmenge 3: unentschieden\n"));
    // Without -o the document is AUSGABE.TEX. Its lines end in CR LF although the input has plain
    // LF, so the input's line ends do not pass through. The two counts show one heading and one
    // closing space for each of the three sets.
    const QByteArray doc = ReadAll(dir_.filePath("AUSGABE.TEX"));
    QCOMPARE(int(doc.count("\\textbf{")), 3);
    QCOMPARE(int(doc.count("\\vspace{1cm}\r\n")), 3);
    QVERIFY(doc.endsWith("\\end{document}\r\n"));
  }

  void sameDocumentAsInProcess() {
    // The first line ends in CR LF and the last has no line break at all, so both ways to end a
    // line are read in one input.
    const QByteArray input = "{x1, x2}, {x7}, {-x1, x3}, {-x1, -x2}, {x1, x8}\r\n{-x2, x4}, {x2, x5}, {x4, -x5}";
    const Result r = RunCli(dir_.path(), {"-o", "-"}, input);
    QCOMPARE(r.exitCode, 0);
    // With "-o -" the document takes standard output, and the verdict lines move to standard
    // error. Tests that want both in one run use this option.
    QCOMPARE(QString::fromUtf8(r.err), QStringLiteral("Klauselmenge 1: erfüllbar\nKlauselmenge 2: erfüllbar\n"));
    // The same text goes through the run inside this process, and its document must equal the
    // program's byte for byte.
    TestUtil::Run run(QString::fromUtf8(input));
    QCOMPARE(r.out, run.document);
    // The first set after x1 is eliminated. Two clauses hold x1 ({x1, x2}, {x1, x8}) and two hold
    // -x1 ({-x1, x3}, {-x1, -x2}), which gives 2 * 2 = 4 resolvents behind the untouched {x7}. The
    // tautology {x2, -x2} is among them: it is kept, not dropped.
    QVERIFY(r.out.contains(
        "$\\{\\{X_{7}\\},\\:\\{X_{2},\\:X_{3}\\},\\:\\{X_{2},\\:\\neg X_{2}\\},\\:\\{X_{3},\\:X_{8}\\},\\:\\{\\neg "
        "X_{2},\\:X_{8}\\}\\}$"));
  }

  // Made ahead on threads or in turn, the same verdict lines and document.
  void threadsGiveTheSameRun() {
    QByteArray input;
    // The numbers vary from line to line, x1 to x7 in the first clause and x3 to x7 in the second,
    // so neighbouring sets differ and a set made ahead but put out in the wrong place changes the
    // document. For i = 0 the line is {x1, -x2}, {x2, x3}, {-x3}; the pattern repeats after 35
    // lines.
    for (int i = 0; i < 3000; ++i) input += "{x" + QByteArray::number(1 + i % 7) + ", -x2}, {x2, x" + QByteArray::number(3 + i % 5) + "}, {-x3}\n";
    const Result inTurn = RunCli(dir_.path(), {"--threads", "1", "-o", "-"}, input);
    const Result ahead = RunCli(dir_.path(), {"--threads", "4", "-o", "-"}, input);
    QCOMPARE(inTurn.exitCode, 0);
    QCOMPARE(ahead.exitCode, 0);
    // One verdict line for each of the 3000 sets. This is checked apart from the comparison below,
    // which two equally short outputs would also pass.
    QCOMPARE(int(ahead.err.count('\n')), 3000);
    QVERIFY(ahead.err == inTurn.err);
    QVERIFY(ahead.out == inTurn.out);
  }

  void clauseLimitReported() {
    QByteArray line;
    // 182 clauses with x1 and 182 with -x1 give 182 * 182 = 33124 resolvents, just over the limit
    // of 32767; with 181 of each there would be 32761, and the set would not be stopped. The
    // second number repeats after 90 clauses, so the limit is only reached because equal clauses
    // count separately.
    for (int i = 0; i < 182; ++i) line += "{x1, x" + QByteArray::number(2 + i % 90) + "}, {-x1}, ";
    // A second set follows the stopped one. It must still be decided and the exit code must stay
    // 0: the limit ends a set, not the run.
    const Result r = RunCli(dir_.path(), {"-o", "limit"}, line + "\n{x3}\n");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("Klauselmenge 1: abgebrochen (mehr als 32767 Klauseln)\n"
                                                      "Klauselmenge 2: erfüllbar\n"));
  }

  void errors_data() {
    // `message` is a part of standard error, not the whole of it. Exit code 1 stands for input or
    // output that failed, 2 for arguments that were refused; errors() derives the expected number
    // of lines from it.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("folder does not exist") << QStringList{"-o", "fehlt/x"} << QByteArray("{x1}") << 1
                                           << "\"fehlt/X.TEX\" kann nicht angelegt werden: Der Ordner existiert nicht.";
    // This row needs the folder ORDNER.TEX, which errors() makes before it starts the program.
    QTest::newRow("name is a folder") << QStringList{"-o", "ordner"} << QByteArray("{x1}") << 1
                                      << "\"ORDNER.TEX\" kann nicht angelegt werden: Der Name bezeichnet einen Ordner.";
    QTest::newRow("input missing") << QStringList{"gibtsnicht.txt"} << QByteArray() << 1
                                   << "\"gibtsnicht.txt\" kann nicht gelesen werden: Die Datei existiert nicht.";
    QTest::newRow("number out of range") << QStringList{"-o", "zahl"} << QByteArray("{x1}\n{x99999}") << 1
                                         << "Die Zahl 99999 in der Klauselmenge 2";
    QTest::newRow("unknown option") << QStringList{"--bogus"} << QByteArray() << 2
                                    << "kalotrax-cli: Unbekannte Option \u201E--bogus\u201C. Ein Dateiname, der mit "
                                       "\u201E-\u201C beginnt, steht nach \u201E--\u201C: kalotrax-cli [OPTIONEN] -- --bogus\n"
                                       "Hilfe: kalotrax-cli --help\n";
    QTest::newRow("unknown option with a value") << QStringList{"--bogus=1", "a"} << QByteArray() << 2
                                                 << "Unbekannte Option \u201E--bogus\u201C.";
    // The two rows differ only in "--". Before it "-x.cnf" counts as an option and is refused with
    // 2; after it the same word is a file name, and as no such file exists the run ends with 1.
    QTest::newRow("a file named like options") << QStringList{"--dimacs", "-x.cnf"} << QByteArray() << 2
                                               << "Unbekannte Option \u201E-x.cnf\u201C. Ein Dateiname";
    QTest::newRow("after --, a file") << QStringList{"--dimacs", "--", "-x.cnf"} << QByteArray() << 1
                                      << "Die Eingabedatei \"-x.cnf\" kann nicht gelesen werden";
    QTest::newRow("empty name") << QStringList{"-o", ""} << QByteArray("{x1}") << 1
                                << "Es ist kein Ausgabename angegeben; das Dokument braucht einen Dateinamen, etwa AUSGABE.";
    QTest::newRow("name of a folder only") << QStringList{"-o", "sub/"} << QByteArray("{x1}") << 1
                                           << "Der Ausgabename \"sub/\" nennt nur einen Ordner";
    // The ending is added to the name as it stands, so "." becomes "..TEX" and "sub/.." becomes
    // "sub/...TEX". What is left before ".TEX" consists of dots alone and is refused as a file
    // name.
    QTest::newRow("name of one dot") << QStringList{"-o", "."} << QByteArray("{x1}") << 1
                                     << "Der Ausgabename \"..TEX\" hat vor \".TEX\" keinen Dateinamen.";
    QTest::newRow("name of two dots") << QStringList{"-o", "sub/.."} << QByteArray("{x1}") << 1
                                      << "Der Ausgabename \"sub/...TEX\" hat vor \".TEX\" keinen Dateinamen.";
    QTest::newRow("letters swapped") << QStringList{"--pfd", "a"} << QByteArray() << 2
                                     << "kalotrax-cli: Unbekannte Option \u201E--pfd\u201C. Meinten Sie --pdf?\n"
                                        "Hilfe: kalotrax-cli --help\n";
    QTest::newRow("a letter left out, with a value") << QStringList{"--jsn=1"} << QByteArray() << 2
                                                     << "Meinten Sie --json?";
    // A known option is suggested up to a distance of two edits. "madel" becomes "modell" by
    // changing a to o and adding an l, which is two. "pxyz" in the row of three edits would need
    // two changes and one deletion to become "pdf", so it gets the hint about file names instead.
    QTest::newRow("two edits") << QStringList{"--madel"} << QByteArray() << 2 << "Meinten Sie --modell?";
    QTest::newRow("one dash too few") << QStringList{"-dimacs"} << QByteArray() << 2 << "Meinten Sie --dimacs?";
    QTest::newRow("a letter added") << QStringList{"--threads2"} << QByteArray() << 2 << "Meinten Sie --threads?";
    QTest::newRow("three edits are a file") << QStringList{"--pxyz"} << QByteArray() << 2
                                            << "\u201E--pxyz\u201C. Ein Dateiname";
    QTest::newRow("value missing") << QStringList{"-o"} << QByteArray() << 2 << "Nach \u201E-o\u201C fehlt ein Wert.";
    QTest::newRow("standard input twice") << QStringList{"-", "-"} << QByteArray() << 2 << "höchstens eine Eingabedatei";
    QTest::newRow("two files") << QStringList{"a", "b"} << QByteArray() << 2 << "höchstens eine Eingabedatei";
    QTest::newRow("pdf to standard output") << QStringList{"--pdf", "-o", "-"} << QByteArray("{x1}") << 2
                                            << "--pdf braucht eine Ausgabedatei";
    // 0 and 5 are the nearest values outside the accepted range of 1 to 4, one at each end.
    QTest::newRow("no threads") << QStringList{"--threads", "0"} << QByteArray("{x1}") << 2 << "--threads braucht";
    QTest::newRow("too many threads") << QStringList{"--threads", "5"} << QByteArray("{x1}") << 2 << "von 1 bis 4";
    QTest::newRow("threads not a number") << QStringList{"--threads=zwei"} << QByteArray("{x1}") << 2 << "\"zwei\"";
    QTest::newRow("steps up to without steps") << QStringList{"--json", "--schritte-bis=3"} << QByteArray("{x1}") << 2
                                               << "--schritte-bis gilt nur zusammen mit --schritte.";
    QTest::newRow("steps up to below 0") << QStringList{"--json", "--schritte", "--schritte-bis=-1"} << QByteArray("{x1}")
                                         << 2 << "--schritte-bis braucht eine ganze Zahl ab 0, nicht \"-1\".";
    QTest::newRow("steps up to not a number") << QStringList{"--json", "--schritte", "--schritte-bis", "zwei"}
                                              << QByteArray("{x1}") << 2 << "\"zwei\"";
    QTest::newRow("malformed DIMACS") << QStringList{"--dimacs"} << QByteArray("p cnf 1 1\n1 2 0\n") << 1
                                      << "Die DIMACS-Datei \"-\", Zeile 2: Das Literal 2 liegt außerhalb";
  }
  void errors() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Made again for each row; mkpath() also succeeds when the folder is already there, so the
    // rows do not depend on their order or on which of them are run.
    QDir(dir_.path()).mkpath("ORDNER.TEX");
    const Result r = RunCli(dir_.path(), args, input);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    // An error of the run is one line. A refused command line has two, the message and the line
    // that points to --help. Verdicts of sets before the error do not count here, as they go to
    // standard output.
    QCOMPARE(int(r.err.count('\n')), exitCode == 1 ? 1 : 2);
  }

  // Input quoted in a message never reaches the terminal as a control
  // character: each is shown as U+XXXX.
  void controlCharactersShown_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    // The token holds two terminal sequences, one that sets the window title and ends with BEL,
    // and one that clears the screen. It has no blank in it, so it is read and quoted as a single
    // token. Only the control characters are replaced; the printable rest of each sequence stays
    // as it is.
    QTest::newRow("DIMACS token") << QStringList{"--dimacs"} << QByteArray("p cnf 1 1\n\x1b]0;PWNED\x07\x1b[2J 0\n") << 1
                                  << "Zeile 2: \"U+001B]0;PWNEDU+0007U+001B[2J\" ist keine ganze Zahl.";
    // The length is given because the literal holds a NUL, at which a plain conversion would stop:
    // ten characters up to the first line break, then 1, NUL, 2, a blank, 0 and a line break make
    // 16. An octal escape takes at most three digits, so \0002 is NUL followed by "2", shown as
    // U+0000 and then 2.
    QTest::newRow("NUL in a DIMACS token") << QStringList{"--dimacs"} << QByteArray("p cnf 1 1\n1\0002 0\n", 16) << 1
                                           << "Zeile 2: \"1U+00002\" ist keine ganze Zahl.";
    QTest::newRow("input name") << QStringList{"fehlt\x1b[2J\u200b.txt"} << QByteArray() << 1
                                << "Die Eingabedatei \"fehltU+001B[2JU+200B.txt\" kann nicht gelesen werden";
    // U+202E turns the direction of the text after it, so a terminal would show the end of this
    // name as "exe.txt". It is no control byte, yet it has to be replaced like one.
    QTest::newRow("input name reversed") << QStringList{"fehlt\u202etxt.exe"} << QByteArray() << 1
                                         << "Die Eingabedatei \"fehltU+202Etxt.exe\" kann nicht gelesen werden";
    QTest::newRow("warning of an isolate") << QStringList{} << QByteArray("{x1, \u2067x2}\n") << 0
                                           << "„U+2067X2“";
    // The name is put in capitals before it is quoted, so the x between the two control characters
    // appears as X. The folder part "fehlt" keeps its small letters.
    QTest::newRow("output name") << QStringList{"-o", "fehlt/\x1b]0;x\x07"} << QByteArray("{x1}") << 1
                                 << "Die Datei \"fehlt/U+001B]0;XU+0007.TEX\" kann nicht angelegt werden";
    QTest::newRow("option") << QStringList{"--\x1b[2J"} << QByteArray() << 2 << "U+001B[2J";
  }
  void controlCharactersShown() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const Result r = RunCli(dir_.path(), args, input);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
    // The cast matters where char is signed: the bytes of an umlaut or a German quotation mark are
    // above 0x7F and would count as negative, hence as below 0x20. For the same reason this loop
    // cannot see U+200B or U+202E, whose UTF-8 bytes are all high; those are covered by the
    // comparison with the message. A failure prints hex, so that the test does not send the
    // characters to the terminal itself.
    for (const char c : r.err) QVERIFY2(c == '\n' || static_cast<unsigned char>(c) >= 0x20, r.err.toHex().constData());
  }

  // gzip and xz input, known by its first bytes, also on standard input and
  // as several members or streams in a row; a corrupt one names its input.
  void compressedInput_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("file");  // written to "in", given as a file or on standard input
    QTest::addColumn<bool>("onStdin");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");  // standard output, or a part of standard error for exit 1
    const QByteArray sets = "{x1}, {-x1}\n{x2}\n";
    const QString verdicts = QStringLiteral("Klauselmenge 1: unerfüllbar\nKlauselmenge 2: erfüllbar\n");
    const QByteArray gz = Packed("gzip", sets);
    const QByteArray xz = Packed("xz", sets);
    const QByteArray cnf = "c x\np cnf 3 2\n1 -3 0\n2 0\n";
    QTest::newRow("gzip file") << QStringList{"in"} << gz << false << 0 << verdicts;
    QTest::newRow("xz file") << QStringList{"in"} << xz << false << 0 << verdicts;
    QTest::newRow("gzip on standard input") << QStringList{} << gz << true << 0 << verdicts;
    QTest::newRow("xz on standard input") << QStringList{"-"} << xz << true << 0 << verdicts;
    // Packed files joined end to end must read like their contents joined: the third set comes
    // from the second member, and the numbering goes on.
    QTest::newRow("two gzip members") << QStringList{"in"} << gz + Packed("gzip", "{x3}\n") << false << 0
                                      << verdicts + QStringLiteral("Klauselmenge 3: erfüllbar\n");
    QTest::newRow("two xz streams") << QStringList{"in"} << xz + Packed("xz", "{x3}\n") << false << 0
                                    << verdicts + QStringLiteral("Klauselmenge 3: erfüllbar\n");
    // The byte-order mark is inside the packed content, so it can only be dropped after unpacking.
    // The model satisfies both clauses: 1 or -3 by X1=1, and 2 by X2=1.
    QTest::newRow("gzip DIMACS with a byte-order mark")
        << QStringList{"--dimacs", "--modell", "in"} << Packed("gzip", "\xEF\xBB\xBF" + cnf) << false << 0
        << QStringLiteral("Klauselmenge 1: erfüllbar mit X1=1, X2=1, X3=0\n");
    QTest::newRow("xz DIMACS on standard input") << QStringList{"--dimacs"} << Packed("xz", cnf) << true << 0
                                                 << QStringLiteral("Klauselmenge 1: erfüllbar\n");
    // A gzip file begins with the two bytes 1F 8B. The first alone is not enough, so this input is
    // plain text: a line with one unreadable character, which makes an undecided set.
    QTest::newRow("plain text beginning like gzip") << QStringList{"in"} << QByteArray("\x1f") << false << 0
                                                    << QStringLiteral("Klauselmenge 1: unentschieden\n");
    // A gzip member ends with eight bytes, a checksum and the length. Taking six away leaves the
    // packed data whole, so each line can still be unpacked and only the incomplete end tells that
    // the input was cut.
    QTest::newRow("gzip cut short") << QStringList{"in"} << gz.first(gz.size() - 6) << false << 1
                                    << "Die Eingabedatei \"in\" kann nicht gelesen werden: Der gzip-Inhalt bricht vorzeitig ab.";
    QByteArray bad = xz;
    // Flips four bits of one byte in the middle. The length and the first bytes stay right, so the
    // input is still recognised as xz and fails while it is unpacked; `bad` is a copy, and the
    // rows above keep the intact bytes.
    bad[bad.size() / 2] = static_cast<char>(bad[bad.size() / 2] ^ 0x55);
    QTest::newRow("xz corrupt") << QStringList{"in"} << bad << false << 1
                                << "Die Eingabedatei \"in\" kann nicht gelesen werden: Der xz-Inhalt ist beschädigt.";
    // The first two bytes are those of gzip, but the third names the packing method, and 9 is not
    // deflate, which is 8. The message speaks of the standard input because there is no file name
    // to give.
    QTest::newRow("gzip corrupt on standard input") << QStringList{} << QByteArray("\x1f\x8b\x09\x01garbagegarbage")
                                                    << true << 1
                                                    << "Die Standardeingabe kann nicht gelesen werden: Der gzip-Inhalt ist beschädigt.";
    // The gzip header takes ten bytes here, as data packed from standard input carries no name.
    // The first 15 bytes thus end five bytes into the packed data, and the DIMACS reader must
    // report the cut rather than a formula that is too short.
    QTest::newRow("gzip DIMACS cut short") << QStringList{"--dimacs", "in"} << Packed("gzip", cnf).first(15) << false << 1
                                           << "Die Eingabedatei \"in\" kann nicht gelesen werden: Der gzip-Inhalt bricht";
  }
  void compressedInput() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, file);
    QFETCH(bool, onStdin);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QTemporaryDir here;
    Write(here.filePath("in"), file);
    const Result r = RunCli(here.path(), QStringList{"-o", "out"} + args, onStdin ? file : QByteArray());
    QCOMPARE(r.exitCode, exitCode);
    // On success the whole of standard output must match, so a surplus verdict line fails the row.
    // For an error `output` is looked for within standard error instead.
    if (exitCode == 0) {
      QCOMPARE(QString::fromUtf8(r.out), output);
    } else {
      QVERIFY2(QString::fromUtf8(r.err).contains(output), r.err.constData());
    }
  }

  // An input that fails after the document has begun leaves it without
  // its closing line, and the message names the last set it holds.
  void cutShortSaysWhereTheDocumentEnds_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("sets");  // in the document; -1: no document begun
    QByteArray lines;
    // Many sets of changing content, so that the packed half still holds well over a hundred of
    // them.
    for (int i = 0; i < 3000; ++i) lines += "{x1, -x" + QByteArray::number(2 + i % 90) + "}, {x" + QByteArray::number(3 + i % 80) + "}\n";
    const QByteArray gz = Packed("gzip", lines);
    const QByteArray longLine(qsizetype{65} * 1024 * 1024, 'x');
    // How many sets the first half of the packed bytes yields depends on the packer, so no number
    // can be given. -2 tells the test to take the number of verdict lines as the expected one and
    // to check that the message and the document agree with it.
    QTest::newRow("gzip cut off") << gz.first(gz.size() / 2) << "Der gzip-Inhalt bricht vorzeitig ab." << -2;
    QTest::newRow("a line over 64 MiB at line 4") << "{x1}\n{x2}\n{-x3}\n" + longLine
                                                   << "Die Zeile 4 der Eingabedatei \"in\" ist länger als 64 MiB." << 3;
    // Only one line can be read before the failure, and the error comes before anything is put
    // out: neither a verdict for set 1 nor a document is expected. In the row above three sets
    // come first, and all three are kept.
    QTest::newRow("at line 2: no document") << "{x1}\n" + longLine
                                             << "Die Zeile 2 der Eingabedatei \"in\" ist länger als 64 MiB." << -1;
  }
  void cutShortSaysWhereTheDocumentEnds() {
    QFETCH(QByteArray, file);
    QFETCH(QString, cause);
    QFETCH(int, sets);
    QTemporaryDir here;
    Write(here.filePath("in"), file);
    const Result r = RunCli(here.path(), {"in"});
    QCOMPARE(r.exitCode, 1);
    const qsizetype reported = r.out.count('\n');
    // Verdict lines on standard output are one for each set, so their number is what the program
    // claims to have finished. The message and the document are measured against it below.
    if (sets == -2) sets = static_cast<int>(reported);  // as far as the stream went
    QCOMPARE(reported, sets < 0 ? 0 : sets);
    const QString end =
        sets < 0 ? QString() : QStringLiteral(" AUSGABE.TEX endet nach Klauselmenge %1 ohne Schlusszeile.").arg(sets);
    // endsWith() pins the order, first the cause and then the sentence about the document, and
    // that nothing follows. With no document that sentence must be missing, so `end` is empty.
    QVERIFY2(QString::fromUtf8(r.err).endsWith(cause + end + QLatin1Char('\n')), r.err.constData());
    const QByteArray document = ReadAll(here.filePath("AUSGABE.TEX"));
    QCOMPARE(QFile::exists(here.filePath("AUSGABE.TEX")), sets >= 0);
    if (sets < 0) return;
    // Guards the packed row against passing with next to nothing: if the cut came before a hundred
    // sets, the checks below would say little. The row with the long line has only three sets and
    // gets through by its size of 65 MiB.
    QVERIFY(sets > 100 || file.size() > 1000000);
    QVERIFY(!document.contains("\\end{document}"));
    // Each set closes with this space, so the count is the number of whole sets. That the document
    // also ends with it shows that no part of a further set was written.
    QCOMPARE(document.count("\\vspace{1cm}\r\n"), sets);
    QVERIFY(document.endsWith("\\vspace{1cm}\r\n"));
  }

  // A standard stream closed when the program starts is said, never taken
  // by another file: the run neither hangs nor writes its lines elsewhere.
  void closedStandardStreams_data() {
    // The number of the descriptor: 0 for input, 1 for output, 2 for errors.
    QTest::addColumn<int>("closed");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::addColumn<bool>("document");  // AUSGABE.TEX is written whole
    QTest::newRow("input, read") << 0 << QStringList{} << 1
                                 << "kalotrax-cli: Die Standardeingabe ist geschlossen; es gibt keine Eingabe zu lesen." << false;
    QTest::newRow("input, a file read") << 0 << QStringList{"in"} << 0 << "" << true;
    // A closed standard output costs only the verdict lines: the document is still written to its
    // end, and the exit code 1 tells that the results went nowhere. With "-o -" the document
    // itself has no place to go, so nothing is made.
    QTest::newRow("output") << 1 << QStringList{"in"} << 1
                            << "kalotrax-cli: Die Standardausgabe war beim Start geschlossen; die Ergebnisse sind "
                               "nirgends ausgegeben.\n" << true;
    QTest::newRow("output, JSON") << 1 << QStringList{"--json", "in"} << 1
                                  << "kalotrax-cli: Die Standardausgabe war beim Start geschlossen" << true;
    QTest::newRow("output for the document") << 1 << QStringList{"-o", "-", "in"} << 1
                                             << "kalotrax-cli: Die Standardausgabe ist geschlossen; mit -o - gibt es "
                                                "keinen Ort für das Dokument.\n" << false;
    QTest::newRow("error") << 2 << QStringList{"in"} << 0 << "" << true;
  }
  void closedStandardStreams() {
    QFETCH(int, closed);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QFETCH(bool, document);
    QTemporaryDir here;
    Write(here.filePath("in"), "{x1}, {-x1}\n{x2}\n");
    TestUtil::CliOptions options;
    // Closed in the child process, so the test keeps its own streams. A closed descriptor is the
    // lowest free one, and the next file the program opens would get its number; a document opened
    // as number 1 would then receive the verdict lines.
    options.inChild = [closed] { ::close(closed); };
    const Result r = RunCli(here.path(), args, QByteArray(), options);
    // Checked first, because the exit code means nothing for a program that was still waiting when
    // its time ran out.
    QVERIFY(r.finished);
    QCOMPARE(r.exitCode, exitCode);
    // With stream 2 closed there is nothing to compare, whatever the program wanted to say. For
    // the other two an empty `err` demands complete silence, while a text needs to match only the
    // beginning.
    if (closed != 2 && !err.isEmpty()) QVERIFY2(QString::fromUtf8(r.err).startsWith(err), r.err.constData());
    if (closed != 2 && err.isEmpty()) QCOMPARE(r.err, QByteArray());
    if (closed != 1) QCOMPARE(r.out, exitCode == 0 ? QByteArray("Klauselmenge 1: unerfüllbar\nKlauselmenge 2: erfüllbar\n") : QByteArray());
    // One comparison covers both outcomes: a whole document ends with the closing line, and where
    // none is expected the result has to be false.
    QCOMPARE(ReadAll(here.filePath("AUSGABE.TEX")).endsWith("\\end{document}\r\n"), document);
  }

  // Typed on a terminal or piped line by line, each set is answered as soon
  // as its line ends, not with the next line; the document is that of the
  // same lines read at once. A signal after the first answer keeps set 1.
  void answersEachLineAtOnce_data() {
    QTest::addColumn<bool>("terminal");
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<bool>("signalled");  // SIGTERM after the last answer instead of the end of input
    const QByteArrayList three{"{x1, -x2}, {x2}\n", "{x1}, {-x1}\n", "{x3}\n"};
    QTest::newRow("pipe, one set") << false << QByteArrayList{three[0]} << false;
    QTest::newRow("pipe, three sets") << false << three << false;
    QTest::newRow("pipe, ended after the first") << false << QByteArrayList{three[0]} << true;
    QTest::newRow("terminal, one set") << true << QByteArrayList{three[1]} << false;
    QTest::newRow("terminal, three sets") << true << three << false;
  }
  void answersEachLineAtOnce() {
    QFETCH(bool, terminal);
    QFETCH(QByteArrayList, lines);
    QFETCH(bool, signalled);
    QTemporaryDir here;
    QProcess p;
    if (terminal) {
      // script(1) runs the program on a pseudo-terminal of its own.
      p.setWorkingDirectory(here.path());
      // -c gives the command, -q keeps script's own messages out of the output, and -e passes on
      // the program's exit code, which is compared below; without -e script would return its own.
      // The record that script keeps goes to /dev/null.
      p.start(QStringLiteral("script"), {QStringLiteral("-qec"),
                                         QStringLiteral("'%1' -o out").arg(TestUtil::CliPath()), QStringLiteral("/dev/null")});
    } else {
      TestUtil::StartCli(p, here.path(), {"-o", "out"});
    }
    QVERIFY(p.waitForStarted());
    QByteArray shown;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      p.write(lines[i]);
      const QByteArray verdict = "Klauselmenge " + QByteArray::number(i + 1) + ": ";
      QDeadlineTimer deadline(20000);
      // The output may arrive in pieces, so it is gathered in `shown` until the number of the set
      // appears. It is searched rather than compared, because a terminal also echoes what was
      // typed.
      while (!shown.contains(verdict) && !deadline.hasExpired()) {
        p.waitForReadyRead(50);
        shown += p.readAllStandardOutput();
      }
      QVERIFY2(shown.contains(verdict), shown.constData());
    }
    if (signalled) {
      ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    } else if (terminal) {
      // Sent right after a line break, where a terminal takes it as the end of input. The pipe has
      // no such character and is closed instead.
      p.write("\x04");  // Ctrl+D: the end of input
    } else {
      p.closeWriteChannel();
    }
    QVERIFY(p.waitForFinished(60000));
    // 128 + 15 = 143 for SIGTERM, the way a shell reports it. The program has to return this
    // number itself, which shows that it handled the signal and was not simply killed by it.
    QCOMPARE(p.exitCode(), signalled ? 128 + SIGTERM : 0);
    // The reference: the same lines in one piece, written under another name so that OUT.TEX stays
    // as the slow run left it.
    const Result atOnce = RunCli(here.path(), {"-o", "ganz"}, lines.join());
    QByteArray expected = ReadAll(here.filePath("GANZ.TEX"));
    // A run ended by a signal leaves its document without the closing line, and apart from that it
    // must equal the reference up to the last set.
    if (signalled) expected.chop(Expected::ClosingLine.size());
    QCOMPARE(ReadAll(here.filePath("OUT.TEX")), expected);
  }

  // The lines of a compressed input are as long as the plain ones: the
  // limit counts decompressed bytes.
  void compressedLineLimit() {
    QTemporaryDir here;
    // 65 MiB of one letter pack into a tiny file. A limit on the bytes of the file would let it
    // pass; only counting what comes out of it finds the line too long.
    Write(here.filePath("long.gz"), Packed("gzip", QByteArray(qsizetype{65} * 1024 * 1024, 'x')));
    const Result r = RunCli(here.path(), {"long.gz"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains("Die Zeile 1 der Eingabedatei \"long.gz\" ist länger als 64 MiB."), r.err.constData());
  }

  // Reading standard input from a terminal, one line says how to end it;
  // from a pipe (every other test) nothing is said.
  void hintOnTerminal_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QString>("hint");
    QTest::newRow("clause sets") << QStringList{} << QByteArray("{x1}\n") << "eine Klauselmenge je Zeile";
    QTest::newRow("DIMACS") << QStringList{"--dimacs"} << QByteArray("p cnf 1 1\n1 0\n") << "eine DIMACS-Formel";
  }
  void hintOnTerminal() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, typed);
    QFETCH(QString, hint);
    // A terminal pair made by hand, where script would join all three streams: here only the input
    // is a terminal, and the two outputs stay separate pipes that can be compared on their own.
    // O_NOCTTY keeps the pair from becoming the test's controlling terminal.
    const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The order is fixed: the other side can be opened only after it has been granted and
    // unlocked.
    QVERIFY(terminal >= 0 && ::grantpt(terminal) == 0 && ::unlockpt(terminal) == 0);
    const int side = ::open(::ptsname(terminal), O_RDWR | O_NOCTTY);
    QVERIFY(side >= 0);
    TestUtil::CliOptions options;
    options.inChild = [side] { ::dup2(side, STDIN_FILENO); };
    QTemporaryDir here;
    QProcess p;
    TestUtil::StartCli(p, here.path(), QStringList{"-o", "t"} + args, options);
    // The child gets its copy of `side` when it starts, so the test may close its own only after
    // that. From then on the program alone holds that end.
    QVERIFY(p.waitForStarted());
    ::close(side);
    // `typed` ends with a line break, so the Ctrl+D stands at the start of a line. In the middle
    // of one it would only hand over the characters so far, and the program would go on waiting.
    const QByteArray keys = typed + "\x04";  // Ctrl+D at the start of a line ends the input
    QCOMPARE(::write(terminal, keys.constData(), static_cast<std::size_t>(keys.size())), keys.size());
    QVERIFY(p.waitForFinished(60000));
    ::close(terminal);
    QCOMPARE(p.exitCode(), 0);
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // Compared as a whole, so the hint appears once and nothing else is said. The echo of the
    // typed line goes to the terminal and not into either pipe.
    QCOMPARE(err, QStringLiteral("kalotrax-cli: liest %1 von der Tastatur; Strg+D beendet die Eingabe. Eine Datei "
                                 "wird als Argument genannt: kalotrax-cli DATEI\n").arg(hint));
    QCOMPARE(p.readAllStandardOutput(), QByteArray("Klauselmenge 1: erfüllbar\n"));
  }

  void verdictLinesWithModels() {
    // Model values are shown only where there are any. Set 1 holds with X1=0, X2=0, X3=1, X4=0.
    // Sets 3 and 5 rest on x0 and x100, both outside X1 to X99, and stay undecided. The line with
    // a single blank is not an empty line: it makes set 4, satisfiable with no variable to give a
    // value to.
    const Result r = RunCli(dir_.path(), {"--modell", "-o", "modell"},
                            "{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\n{x1}, {-x1}\n{x0}, {x1, -x0}\n \n{x100}\n");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("Klauselmenge 1: erfüllbar mit X1=0, X2=0, X3=1, X4=0\n"
                                                      "Klauselmenge 2: unerfüllbar\n"
                                                      "Klauselmenge 3: unentschieden\n"
                                                      "Klauselmenge 4: erfüllbar\n"
                                                      "Klauselmenge 5: unentschieden\n"));
  }

  // Every line of standard output is one JSON object; the last is the run's.
  void jsonLines_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArrayList>("objects");
    QTest::newRow("verdicts") << QStringList{"--json", "-o", "j"} << QByteArray("{x1}, {-x1}\n{x2}\n{x100}\n") << 0
                              << QByteArrayList{"{\"set\": 1, \"verdict\": \"unerfüllbar\", \"read\": \"{x1}, {-x1}\"}",
                                                "{\"set\": 2, \"verdict\": \"erfüllbar\", \"read\": \"{x2}\"}",
                                                "{\"set\": 3, \"verdict\": \"unentschieden\", \"read\": \"{x100}\", "
                                                "\"reason\": \"keine Variable zwischen X1 und X99 übrig\", \"stop\": {\"kind\": "
                                                "\"keine_variable\", \"variable\": null, \"limit\": null}, \"warnings\": "
                                                "[{\"kind\": \"variable_range\", \"line\": 3, \"column\": 3, \"text\": "
                                                "\"X100 liegt nicht zwischen X1 und X99 und wird nie eliminiert.\"}]}",
                                                "{\"document\": \"J.TEX\", \"pdf\": null, \"error\": null}"};
    QTest::newRow("models") << QStringList{"--json", "--modell", "-o", "j"} << QByteArray("{x1, -x2}, {x2, x10}\n\n\n") << 0
                            << QByteArrayList{"{\"set\": 1, \"verdict\": \"erfüllbar\", \"model\": {\"1\": 1, \"2\": 1, \"10\": 0}, "
                                              "\"read\": \"{x1, -x2}, {x2, x10}\"}",
                                              "{\"set\": 2, \"verdict\": \"erfüllbar\", \"model\": {}, \"read\": \"\", \"warnings\": "
                                              "[{\"kind\": \"empty_set\", \"line\": 2, \"column\": 1, \"text\": \"Zwei Leerzeilen in "
                                              "Folge ergeben eine leere Klauselmenge, und sie ist erfüllbar; eine einzelne "
                                              "Leerzeile trennt nur.\"}]}",
                                              "{\"document\": \"J.TEX\", \"pdf\": null, \"error\": null}"};
    QByteArray limit;
    // As in clauseLimitReported(), 182 * 182 = 33124 resolvents at x1 exceed 32767. Here "stop"
    // must name the variable and the limit as numbers, beside the sentence in "reason".
    for (int i = 0; i < 182; ++i) limit += "{x1, x" + QByteArray::number(2 + i % 90) + "}, {-x1}, ";
    // The names are numbered p2, p10, q and not in the order of the line, which has q before p10.
    // "names" gives the way from number to name, while the model is keyed by the names themselves.
    QTest::newRow("names") << QStringList{"--json", "--modell", "-o", "j"} << QByteArray("{p2, -q}, {p10}\n") << 0
                           << QByteArrayList{"{\"set\": 1, \"verdict\": \"erfüllbar\", \"model\": {\"p2\": 1, \"p10\": 1, "
                                             "\"q\": 0}, \"names\": {\"1\": \"p2\", \"2\": \"p10\", \"3\": \"q\"}, "
                                             "\"read\": \"{p2, -q}, {p10}\"}",
                                             "{\"document\": \"J.TEX\", \"pdf\": null, \"error\": null}"};
    // "read" repeats the line without the separator at its end, hence the two characters taken off
    // the expected text.
    QTest::newRow("stopped set") << QStringList{"--json", "-o", "j"} << limit << 0
                                 << QByteArrayList{"{\"set\": 1, \"verdict\": \"abgebrochen\", \"reason\": \"mehr als 32767 "
                                                   "Klauseln bei X1\", \"stop\": {\"kind\": \"klauseln\", \"variable\": 1, "
                                                   "\"limit\": 32767}, \"read\": \"" + limit.chopped(2) + "\"}",
                                                   "{\"document\": \"J.TEX\", \"pdf\": null, \"error\": null}"};
    // The object of set 1 has already been put out when set 2 fails. It stays, and the last object
    // carries the error together with the name of the unfinished document.
    QTest::newRow("error in the run") << QStringList{"--json", "-o", "j"} << QByteArray("{x1}\n{x99999}") << 1
                                      << QByteArrayList{"{\"set\": 1, \"verdict\": \"erfüllbar\", \"read\": \"{x1}\"}",
                                                        "{\"document\": \"J.TEX\", \"pdf\": null, \"error\": \"Die Zahl 99999 in der Klauselmenge 2 liegt außerhalb des Bereichs von -32768 bis 32767. J.TEX endet nach Klauselmenge 1 ohne Schlusszeile.\", \"errorKind\": \"input_invalid\"}"};
    // The missing clause and the variable above 99 are found in the DIMACS input as a whole, so
    // they stand in the last object and not in that of the set. The set is satisfiable all the
    // same, since x1 occurs only positively and removes its one clause.
    QTest::newRow("warnings of the whole run") << QStringList{"--json", "--dimacs", "-o", "j", "-"}
                                               << QByteArray("p cnf 200 2\n1 150 0\n") << 0
                                               << QByteArrayList{"{\"set\": 1, \"verdict\": \"erfüllbar\", \"read\": \"{x1, x150}\"}",
                                                                 "{\"document\": \"J.TEX\", \"pdf\": null, \"error\": null, "
                                                                 "\"warnings\": [{\"kind\": \"clause_count\", \"line\": 1, "
                                                                 "\"column\": null, \"text\": \"Die DIMACS-Datei \\\"-\\\": Die "
                                                                 "Problemzeile nennt 2 Klauseln, gelesen wurden 1.\"}, {\"kind\": "
                                                                 "\"variable_range\", \"line\": 2, \"column\": null, \"text\": "
                                                                 "\"Die DIMACS-Datei \\\"-\\\": Variablen über 99 (etwa X150) werden "
                                                                 "nicht eliminiert; die Klauselmenge kann deshalb unentschieden "
                                                                 "bleiben.\"}]}"};
    QTest::newRow("error before the run") << QStringList{"--json", "fehlt.txt"} << QByteArray() << 1
                                          << QByteArrayList{"{\"document\": null, \"pdf\": null, \"error\": \"Die Eingabedatei \\\"fehlt.txt\\\" kann nicht gelesen werden: Die Datei existiert nicht.\", \"errorKind\": \"input_missing\"}"};
  }
  void jsonLines() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(int, exitCode);
    QFETCH(QByteArrayList, objects);
    const Result r = RunCli(dir_.path(), args, input);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY(r.out.endsWith('\n'));
    // The last line break is taken off first; otherwise split() would add an empty piece, which is
    // no object.
    const QByteArrayList lines = r.out.chopped(1).split('\n');
    QCOMPARE(lines.size(), objects.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
      QJsonParseError error;
      const QJsonDocument got = QJsonDocument::fromJson(lines[i], &error);
      QVERIFY2(error.error == QJsonParseError::NoError && got.isObject(), lines[i].constData());
      // Both sides are parsed, so blanks and the order of the keys do not count here.
      // modelKeysInNumericOrder() therefore compares bytes.
      QCOMPARE(got.object(), QJsonDocument::fromJson(objects[i]).object());
    }
  }

  // The last object names the cause of an error as a word, beside its message.
  void errorKind_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("path");          // PATH of the run; empty: as it is
    QTest::addColumn<rlim_t>("fileSize");      // the most bytes a file may get; 0: no limit
    QTest::addColumn<QString>("kind");
    const QStringList json{"--json", "-o", "k"};
    QTest::newRow("input missing") << QStringList{"--json", "fehlt.txt"} << QByteArray() << QString() << rlim_t{0}
                                   << "input_missing";
    QTest::newRow("input a folder") << QStringList{"--json", "."} << QByteArray() << QString() << rlim_t{0}
                                    << "input_unreadable";
    // /dev/zero never ends and holds no line break, so the reading stops only at the limit on the
    // length of a line.
    QTest::newRow("input too large") << QStringList{"--json", "/dev/zero"} << QByteArray() << QString() << rlim_t{0}
                                     << "input_too_large";
    QTest::newRow("DIMACS malformed") << QStringList{"--json", "--dimacs", "-"} << QByteArray("p cnf 1 1\n1 x 0\n")
                                      << QString() << rlim_t{0} << "input_invalid";
    QTest::newRow("formula malformed") << QStringList{"--json", "--formel", "-o", "k"} << QByteArray("x1 &\n")
                                       << QString() << rlim_t{0} << "input_invalid";
    QTest::newRow("no output name") << QStringList{"--json", "-o", ""} << QByteArray("{x1}\n") << QString()
                                    << rlim_t{0} << "output_name";
    QTest::newRow("output folder missing") << QStringList{"--json", "-o", "fehlt/k"} << QByteArray("{x1}\n")
                                           << QString() << rlim_t{0} << "output_unwritable";
    // 400 sets make a document far larger than 4096 bytes, so writing fails in the middle of the
    // run. The objects on standard output are not affected, since the limit applies to files and
    // not to pipes.
    QTest::newRow("document over the file size") << json << QByteArray("{x1, x2, x3}, {-x1}\n").repeated(400)
                                                 << QString() << rlim_t{4096} << "output_too_large";
    // With this PATH no pdflatex can be found.
    QTest::newRow("no pdflatex") << QStringList{"--json", "--pdf", "-o", "k"} << QByteArray("{x1}\n")
                                 << QStringLiteral("/nonexistent") << rlim_t{0} << "tex_missing";
  }
  void errorKind() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QString, path);
    QFETCH(rlim_t, fileSize);
    QFETCH(QString, kind);
    TestUtil::CliOptions options;
    if (!path.isEmpty()) options.env.insert(QStringLiteral("PATH"), path);
    if (fileSize > 0) {
      // Set for the child only, as a limit on the test process would also hold for its own files.
      // Going over it raises SIGXFSZ, which by default ends a process; the test expects exit code
      // 1 and a last object, so the program must outlive the signal and report the failed write.
      options.inChild = [fileSize] {
        const rlimit limit{fileSize, fileSize};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      };
    }
    const Result r = RunCli(dir_.path(), args, input, options);
    QCOMPARE(r.exitCode, 1);
    // Sets may have been put out before the error, so only the last line is looked at; it is the
    // object of the run.
    const QJsonObject last = QJsonDocument::fromJson(r.out.trimmed().split('\n').last()).object();
    QVERIFY2(!last.value("error").toString().isEmpty(), r.out.constData());
    QCOMPARE(last.value("errorKind").toString(), kind);
  }

  // Each warning is a line of standard error before its set's verdict line.
  void warningsBeforeTheVerdict() {
    const Result r = RunCli(dir_.path(), {"-o", "-"}, "{x1 / x2}, {-x1}\n{x1}\n\n\n1 -2 0\n");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.err),
             QStringLiteral("kalotrax-cli: Warnung: Klauselmenge 1, Spalte 5: Das Zeichen „/“ wird überlesen, mit dem "
                            "Rest des Literals („/X2“); Literale einer Klausel werden mit „,“ getrennt.\n"
                            "Klauselmenge 1: unerfüllbar\n"
                            "Klauselmenge 2: erfüllbar\n"
                            "kalotrax-cli: Warnung: Klauselmenge 3, Spalte 1: Zwei Leerzeilen in Folge ergeben eine "
                            "leere Klauselmenge, und sie ist erfüllbar; eine einzelne Leerzeile trennt nur.\n"
                            "Klauselmenge 3: erfüllbar\n"
                            "kalotrax-cli: Warnung: Klauselmenge 4 (Zeile 5), Spalte 1: Die Zeile sieht aus wie eine "
                            "Zeile im DIMACS-Format, wird aber als Klauselmenge gelesen. Eine DIMACS-Datei liest "
                            "kalotrax-cli mit --dimacs.\n"
                            "Klauselmenge 4: erfüllbar\n"));
  }

  // Comment lines are dropped after the rule of empty lines, so empty lines
  // around one count as around a set; warnings name the lines of the file.
  void commentLines_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("err");  // with -o -: the warnings and the verdict lines
    const QString passedOver = QStringLiteral("Das Zeichen „/“ wird überlesen, mit dem Rest des Literals („/X2“); "
                                              "Literale einer Klausel werden mit „,“ getrennt.\n");
    QTest::newRow("before a set") << QByteArray("% Aufgabe 1\n{x1 / x2}, {-x1}\n")
                                  << QStringLiteral("kalotrax-cli: Warnung: Klauselmenge 1 (Zeile 2), Spalte 5: ") +
                                         passedOver + QStringLiteral("Klauselmenge 1: unerfüllbar\n");
    // There is one empty line on each side of the comment. Were the comment dropped first, the two
    // would meet and make an empty set; two verdicts instead of three show that they do not.
    QTest::newRow("empty lines around") << QByteArray("{x1}\n\n% c\n\n{x2}\n")
                                        << QStringLiteral("Klauselmenge 1: erfüllbar\nKlauselmenge 2: erfüllbar\n");
    QTest::newRow("two empty lines before, indented, #")
        << QByteArray("{x1}\r\n\r\n\r\n \t# c\r\n{x1 / x2}, {-x1}\r\n")
        << QStringLiteral("Klauselmenge 1: erfüllbar\n"
                          "kalotrax-cli: Warnung: Klauselmenge 2, Spalte 1: Zwei Leerzeilen in Folge ergeben eine leere "
                          "Klauselmenge, und sie ist erfüllbar; eine einzelne Leerzeile trennt nur.\n"
                          "Klauselmenge 2: erfüllbar\n"
                          "kalotrax-cli: Warnung: Klauselmenge 3 (Zeile 5), Spalte 5: ") +
               passedOver + QStringLiteral("Klauselmenge 3: unerfüllbar\n");
    // Comments alone make no set, so there is neither a verdict nor a warning.
    QTest::newRow("only comments") << QByteArray("% a\n# b\n") << QString();
    // The sign stands behind a set, so the line is no comment. Column 13 counts {x1}, as five
    // characters, a blank, {-x1} as five more and a second blank.
    QTest::newRow("a sign after a set is no comment")
        << QByteArray("{x1}, {-x1} %\n")
        << QStringLiteral("kalotrax-cli: Warnung: Klauselmenge 1, Spalte 13: „%“ steht außerhalb der Klammern „{ }“ und "
                          "wird als eine Klausel gelesen.\nKlauselmenge 1: unerfüllbar\n");
  }
  void commentLines() {
    QFETCH(QByteArray, input);
    QFETCH(QString, err);
    // "-o -" brings the verdict lines to standard error beside the warnings, so one comparison
    // also checks their order.
    const Result r = RunCli(dir_.path(), {"-o", "-"}, input);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.err), err);
  }

  // A set of names: numbered in alphabetical order (a letter before the same
  // letter with digits, then by number), eliminated in that order, and
  // shown by name in the document, the verdict line and the model.
  void namesAsVariables_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QByteArrayList>("document");  // lines the document holds
    // Capitals do not count for the order, so a comes before B. Eliminating a resolves {B, -a}
    // with {a} to {B}; B is then only positive and gets 1.
    QTest::newRow("two letters") << QByteArray("{B, -a}, {a}") << QStringLiteral("erfüllbar mit a=1, B=1")
                                 << QByteArrayList{"$\\{\\{B,\\:\\neg a\\},\\:\\{a\\}\\}$",
                                                   "wird mit Hilfe des Kalotrax' auf Erf\"ullbarkeit getestet. Die "
                                                   "Variablen werden in der Reihenfolge $a$, $B$ eliminiert.",
                                                   "Das Literal $a$ kommt in einigen Klauseln positiv und in anderen "
                                                   "negiert vor. Durch die Resolution folgt nun:",
                                                   "Das Literal $B$ kommt nur positiv vor. Daher muss die Variable $B$ "
                                                   "nur auf den Wert 1 gesetzt werden, damit alle Klauseln, in der "
                                                   "dieses Literal vorkommt, erf\"ullt sind. Diese Klauseln k\"onnen "
                                                   "dann entfernt werden:"};
    // P02 and p2 are one variable, and so are p010 and p10: neither capitals nor leading zeros
    // make a new name. The order is by number, p2 before p10, where a comparison of text would put
    // p10 first.
    QTest::newRow("digits as numbers") << QByteArray("{p10, p2}, {-p}, {-P02, -p010}")
                                       << QStringLiteral("erfüllbar mit p=0, p2=1, p10=0")
                                       << QByteArrayList{"$\\{\\{p_{10},\\:p_{2}\\},\\:\\{\\neg p\\},\\:\\{\\neg p_{2},"
                                                         "\\:\\neg p_{10}\\}\\}$",
                                                         "Variablen werden in der Reihenfolge $p$, $p_{2}$, $p_{10}$ eliminiert."};
    // Braces around the whole set are accepted, and q and Q are the same name. It is shown as it
    // was first written.
    QTest::newRow("one name, in braces") << QByteArray("{{q}, {¬Q}}") << QStringLiteral("unerfüllbar")
                                         << QByteArrayList{"$\\{\\{q\\},\\:\\{\\neg q\\}\\}$",
                                                           "getestet. Die Variable $q$ wird eliminiert."};
  }
  void namesAsVariables() {
    QFETCH(QByteArray, line);
    QFETCH(QString, verdict);
    QFETCH(QByteArrayList, document);
    const Result r = RunCli(dir_.path(), {"--modell", "-o", "namen"}, line + "\n");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("Klauselmenge 1: ") + verdict + QLatin1Char('\n'));
    QCOMPARE(r.err, QByteArray());
    const QByteArray doc = ReadAll(dir_.filePath("NAMEN.TEX"));
    // Each expected text has to be followed by a line end, so it may begin within a line of the
    // document but not stop within one.
    for (const QByteArray& shown : document) QVERIFY2(doc.contains(shown + "\r\n"), doc.constData());
  }

  // A hundred names are more than a set may have: read as before, and said.
  void tooManyNames() {
    QByteArray line;
    // The place of the hundredth name gives the column expected below. Nine entries such as "{a1},
    // " take 6 characters each and ninety such as "{a10}, " take 7, together 54 + 630 = 684. The
    // brace of the last is character 685, and a100 begins at 686.
    for (int i = 1; i <= 100; ++i) line += "{a" + QByteArray::number(i) + "}, ";
    const Result r = RunCli(dir_.path(), {"--json", "-o", "namen"}, line.chopped(2) + "\n");
    QCOMPARE(r.exitCode, 0);
    const QJsonObject set = QJsonDocument::fromJson(r.out.split('\n').front()).object();
    QCOMPARE(set.value("verdict").toString(), QStringLiteral("unentschieden"));
    // The set is not read as names at all, so there is no table of them, rather than one with the
    // first 99.
    QVERIFY(!set.contains("names"));
    const QJsonArray warnings = set.value("warnings").toArray();
    QVERIFY(std::any_of(warnings.begin(), warnings.end(), [](const QJsonValue& w) {
      return w.toObject().value("kind") == QStringLiteral("too_many_names") && w.toObject().value("column") == 686;
    }));
  }

  // Model keys come in numeric order, not as text sorts them.
  void modelKeysInNumericOrder() {
    const Result r = RunCli(dir_.path(), {"--json", "--modell", "-o", "j"}, "{x10, x2}, {x1, -x3}, {x11, x100}\n");
    QCOMPARE(r.exitCode, 0);
    // Compared as raw text, because parsing into a QJsonObject would sort the keys and lose the
    // order in question. Sorted as text, 10, 100 and 11 would come before 2. X100 is never
    // eliminated, yet it has a value here, as the set became satisfiable through x11.
    QVERIFY2(r.out.startsWith("{\"set\":1,\"verdict\":\"erfüllbar\",\"model\":{\"1\":1,\"2\":1,\"3\":0,\"10\":0,"
                              "\"11\":1,\"100\":0},"),
             r.out.constData());
  }

  void invalidUtf8IsReplaced() {
    // FF and FE can begin no UTF-8 character. The clause keeps its second literal, which has no
    // readable number and becomes X_0; the run goes on without an error.
    const Result r = RunCli(dir_.path(), {"-o", "-"}, "{x1, \xff\xfe}\n");
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains("$\\{\\{X_{1},\\:X_{0}\\}\\}$"));
  }

  void librariesInTheWorkingDirectoryAreNotLoaded() {
    // The loader would take these over the system's if the program searched
    // the working directory; they are no libraries, so it would fail to start.
    QTemporaryDir here;
    for (const char* name : {"libQt6Core.so.6", "libc.so.6", "libstdc++.so.6"}) Write(here.filePath(name), "no library");
    const Result r = RunCli(here.path(), {"--version"});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith("kalotrax-cli "));
  }

  // Names are bytes: neither the output name nor the input path needs to be
  // UTF-8, and upper-casing leaves alone what it cannot read.
  void namesAreBytes() {
    QTemporaryDir here;
    QVERIFY(here.isValid());
    // Through the shell, so that the names reach the program as the bytes they are.
    const auto shell = [&here](const QString& script, const QStringList& args = {}) {
      QProcess p;
      p.setWorkingDirectory(here.path());
      // For sh -c the first argument after the script is $0, which is how the scripts below get
      // the path of the program. They start it with exec, so the exit code is the program's own.
      p.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c"), script} + args);
      p.waitForFinished(60000);
      return std::tuple{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    };
    // \377 and \376 are the bytes FF and FE, neither of which can occur in UTF-8. printf makes
    // them inside the shell, since a QString could not carry them there.
    const auto [exitCode, out, err] = shell(
        QStringLiteral("printf '{x1}\\n' > \"$(printf 'in\\377.txt')\" && "
                       "exec \"$0\" -o \"$(printf 'a\\376')\" \"$(printf 'in\\377.txt')\""),
        {qEnvironmentVariable("KALOTRAX_CLI")});
    QCOMPARE(exitCode, 0);
    QCOMPARE(out, QByteArray("Klauselmenge 1: erfüllbar\n"));
    // The shell lists the folder itself, in bytes. The a of the output name has become A, the
    // stray byte behind it is unchanged, and the input file is still there under its own name.
    QCOMPARE(std::get<1>(shell(QStringLiteral("printf '%s|' *"))), QByteArray("A\xfe.TEX|in\xff.txt|"));
    // A message names such a file as it is.
    const auto missing = shell(QStringLiteral("exec \"$0\" \"$(printf 'fehlt\\377')\""), {qEnvironmentVariable("KALOTRAX_CLI")});
    QVERIFY2(std::get<2>(missing).contains("\"fehlt\xff\" kann nicht gelesen werden"), std::get<2>(missing).constData());
    // JSON cannot carry the stray byte: the name is readable, its bytes come beside it.
    const auto json = shell(QStringLiteral("echo '{x1}' | exec \"$0\" --json -o \"$(printf 'j\\376')\""),
                            {qEnvironmentVariable("KALOTRAX_CLI")});
    const QJsonObject last = QJsonDocument::fromJson(std::get<1>(json).split('\n').at(1)).object();
    QCOMPARE(last.value("document").toString(), QStringLiteral("J\uFFFD.TEX"));
    QCOMPARE(QByteArray::fromBase64(last.value("document_bytes").toString().toLatin1()), QByteArray("J\xfe.TEX"));
    // The extra key belongs to a name that is there; no PDF was asked for, so there is none.
    QVERIFY(!last.contains("pdf_bytes"));
    // Needed before `here` goes out of scope, as the temporary folder could not be removed with
    // these files in it.
    shell(QStringLiteral("rm -f -- *"));  // names Qt cannot remove
  }

  void helpAndVersion() {
    const Result help = RunCli(dir_.path(), {"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains("Aufruf:"));
    for (const char* shown : {"--output <NAME>", "--pdf", "--dimacs", "--modell", "--json", "Beispiele:",
                              "kalotrax-cli --dimacs a.cnf b.cnf", "erfüllbar mit X1=1"})
      QVERIFY2(help.out.contains(shown), shown);
    // There are no Qt options to show: Qt's --help-all is not offered.
    QVERIFY(!help.out.contains("--help-all"));
    // A folder of its own, so that its being empty afterwards proves that a refused option leaves
    // no document behind.
    QTemporaryDir here;
    const Result helpAll = RunCli(here.path(), {"--help-all"});
    QCOMPARE(helpAll.exitCode, 2);
    QVERIFY2(helpAll.err.startsWith("kalotrax-cli: Unbekannte Option \u201E--help-all\u201C."), helpAll.err.constData());
    QVERIFY(QDir(here.path()).isEmpty());
    const Result version = RunCli(dir_.path(), {"--version"});
    QCOMPARE(version.exitCode, 0);
    QVERIFY(version.out.startsWith("kalotrax-cli "));
  }
};

// The main function for tests without a graphical interface, so they also run where there is no
// display. The include after it brings in the meta-object code that Q_OBJECT needs when the class
// is defined in a source file.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
