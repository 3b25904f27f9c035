// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// kalotrax-cli --pdf with the real pdflatex: what is left in the folder, what
// the PDF says, and the German message when TeX or pdflatex fails.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "test_util.h"

namespace {

using Result = TestUtil::CliResult;
using TestUtil::RunCli;

// pdftotext writes "ü" as "u" and a combining diaeresis.
QString PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_C);
}

// The pages of the PDF as poppler's pdfinfo counts them; 0 when it cannot.
int PdfPages(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfinfo"), {pdf});
  p.waitForFinished(60000);
  const QByteArray info = p.readAllStandardOutput();
  const qsizetype at = info.indexOf("\nPages:");
  return at < 0 ? 0 : info.mid(at + 7, info.indexOf('\n', at + 1) - at - 7).trimmed().toInt();
}

QByteArray Clauses(int count) {
  QByteArray input;
  for (int i = 0; i < count; ++i) {
    if (i > 0) input += ", ";
    input += "{x1, x" + QByteArray::number(10 + i % 31) + ", -x" + QByteArray::number(41 + i % 30) + ", x" +
             QByteArray::number(71 + i % 29) + "}";
  }
  return input;
}

}  // namespace

class TestPdf : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(QFile::exists(qEnvironmentVariable("KALOTRAX_CLI")));
    for (const char* tool : {"pdflatex", "pdftotext", "pdfinfo", "script"})
      QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
  }

  void compile_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("setting");  // how the environment is changed
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");         // a part of standard error; empty: nothing there
    QTest::addColumn<QStringList>("left");    // the folder's files afterwards, beside the input
    QTest::addColumn<QStringList>("shown");   // in the PDF's text
    QTest::addColumn<QStringList>("before");  // files of an earlier run, there before this one
    QTest::addColumn<QStringList>("kept");    // those of them kept as they were

    const QStringList texAndPdf{"P.PDF", "P.TEX"};
    QTest::newRow("two sets") << QByteArray("{x1}, {-x1}\n{x2}\n") << "" << 0 << "" << texAndPdf
                              << QStringList{"Erfüllbarkeit", "1. Klauselmenge", "2. Klauselmenge",
                                             "Daher ist sie unerfüllbar.", "Daher ist sie erfüllbar."} << QStringList{} << QStringList{};
    QTest::newRow("5000 clauses, no buf_size given") << Clauses(5000) << "no buf_size" << 0 << "" << texAndPdf
                                                     << QStringList{"Erfüllbarkeit", "Daher ist sie erfüllbar."} << QStringList{} << QStringList{};
    QTest::newRow("pdflatex missing") << QByteArray("{x1}") << "no pdflatex" << 1
                                      << "kalotrax-cli: pdflatex wurde nicht gefunden. Unter Debian installieren: sudo "
                                         "apt-get install texlive-latex-base texlive-lang-german.\n"
                                      << QStringList{} << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("babel's German missing") << QByteArray("{x1}") << "no German" << 1
                                            << "kalotrax-cli: LaTeX fehlt die deutsche Sprache (babel mit german.ldf). "
                                               "Unter Debian installieren: sudo apt-get install texlive-latex-base "
                                               "texlive-lang-german.\n"
                                            << QStringList{} << QStringList{} << QStringList{} << QStringList{};
    // Checked before the run: the earlier run's document and PDF stay together.
    QTest::newRow("pdflatex missing, an earlier run's files")
        << QByteArray("{x1}") << "no pdflatex" << 1 << "kalotrax-cli: pdflatex wurde nicht gefunden." << texAndPdf
        << QStringList{} << texAndPdf << texAndPdf;
    // The PDF and log of an earlier run go when the run starts.
    QTest::newRow("TeX error after an earlier PDF and log")
        << QByteArray("{x1}") << "broken class" << 1 << "kalotrax-cli: pdflatex meldet einen Fehler:"
        << QStringList{"P.LOG", "P.TEX"} << QStringList{} << QStringList{"P.LOG", "P.PDF", "P.TEX"} << QStringList{};
    QTest::newRow("success after an earlier log") << QByteArray("{x1}") << "" << 0 << "" << texAndPdf << QStringList{}
                                                  << QStringList{"P.LOG"} << QStringList{};
    QTest::newRow("no pages after an earlier PDF") << QByteArray() << "" << 0 << "kalotrax-cli: Warnung:"
                                                   << QStringList{"P.TEX"} << QStringList{} << texAndPdf << QStringList{};
    QTest::newRow("TeX error") << QByteArray("{x1}") << "broken class" << 1
                               << "kalotrax-cli: pdflatex meldet einen Fehler: ! Undefined control sequence. Das "
                                  "Protokoll von TeX steht in P.LOG. P.TEX bleibt erhalten.\n"
                               << QStringList{"P.LOG", "P.TEX"} << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("TeX capacity") << QByteArray("{x1}") << "tiny memory" << 1
                                  << "kalotrax-cli: Das Dokument ist für TeX zu groß, ein Speicher von TeX reicht nicht: "
                                     "! TeX capacity exceeded"
                                  << QStringList{"P.LOG", "P.TEX"} << QStringList{} << QStringList{} << QStringList{};
    // TeX reads a path as TeX: it must see none of the temporary folder's.
    QTest::newRow("TMPDIR with TeX's characters") << QByteArray("{x1}") << "TeX's TMPDIR" << 0 << "" << texAndPdf
                                                  << QStringList{"Daher ist sie erfüllbar."} << QStringList{} << QStringList{};
    QTest::newRow("no pages") << QByteArray() << "" << 0
                              << "kalotrax-cli: Warnung: Das Dokument P.TEX hat keine Seite; pdflatex hat keine PDF-Datei "
                                 "geschrieben.\n"
                              << QStringList{"P.TEX"} << QStringList{} << QStringList{} << QStringList{};
  }
  void compile() {
    QFETCH(QByteArray, input);
    QFETCH(QString, setting);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    QFETCH(QStringList, left);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, before);
    QFETCH(QStringList, kept);

    QTemporaryDir dir;
    for (const QString& file : before) TestUtil::Write(dir.filePath(file), "alt\n");
    QTemporaryDir tools;
    QTemporaryDir temp;  // the program's temporary folders go here, and must go
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("buf_size"));
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    if (setting == QLatin1String("TeX's TMPDIR")) {
      const QString special = QStringLiteral("100% ~a\\b {c} #$&^_");
      QVERIFY(QDir(temp.path()).mkdir(special));
      env.insert(QStringLiteral("TMPDIR"), temp.filePath(special));
    }
    if (setting == QLatin1String("no pdflatex")) env.insert(QStringLiteral("PATH"), tools.path());
    // TeX's search path without its own folders: TeX finds no file of its own.
    if (setting == QLatin1String("no German")) env.insert(QStringLiteral("TEXINPUTS"), tools.path());
    if (setting == QLatin1String("broken class")) {
      // A class of the same name found first: a real TeX error in the preamble.
      QFile cls(tools.filePath(QStringLiteral("article.cls")));
      QVERIFY(cls.open(QIODevice::WriteOnly));
      cls.write("\\undefinedcommand\n");
      cls.close();
      env.insert(QStringLiteral("TEXINPUTS"), tools.path() + QLatin1Char(':'));
    }
    if (setting == QLatin1String("tiny memory")) env.insert(QStringLiteral("expand_depth"), QStringLiteral("10"));

    TestUtil::CliOptions options;
    options.env = env;
    const Result r = RunCli(dir.path(), {"--pdf", "-o", "p"}, input, options);
    QCOMPARE(r.exitCode, exitCode);
    if (err.isEmpty() && left.contains(QStringLiteral("P.PDF"))) {
      // The one line of a PDF written, with the pages that pdfinfo counts.
      const int pages = PdfPages(dir.filePath(QStringLiteral("P.PDF")));
      QVERIFY(pages > 0);
      QCOMPARE(QString::fromUtf8(r.err), QStringLiteral("kalotrax-cli: PDF geschrieben: P.PDF (%1 %2)\n")
                                             .arg(pages)
                                             .arg(pages == 1 ? "Seite" : "Seiten"));
    } else if (err.isEmpty()) {
      QCOMPARE(QString::fromUtf8(r.err), QString());
    } else {
      QVERIFY2(QString::fromUtf8(r.err).startsWith(err), r.err.constData());
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), left);
    for (const QString& file : left) {
      QCOMPARE(TestUtil::ReadAll(dir.filePath(file)) == "alt\n", kept.contains(file));
    }
    const QDir temporary(env.value(QStringLiteral("TMPDIR")));
    QCOMPARE(temporary.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    if (shown.isEmpty()) return;
    const QString text = PdfText(dir.filePath(QStringLiteral("P.PDF")));
    for (const QString& s : shown) QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral(" fehlt in:\n") + text.left(2000)));
  }

  void jsonNamesThePdf() {
    QTemporaryDir dir;
    const Result r = RunCli(dir.path(), {"--json", "--modell", "--pdf", "-o", "web"}, "{x1}");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.err, QByteArray());  // the last object names the PDF
    const QByteArrayList lines = r.out.trimmed().split('\n');
    // The set, the pages as they are typeset (0 as pdflatex begins), the run.
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[1], QByteArray(R"({"pages":0})"));
    QCOMPARE(lines[2], QByteArray(R"({"pages":1})"));
    QCOMPARE(QJsonDocument::fromJson(lines[3]).object(),
             QJsonDocument::fromJson("{\"document\": \"WEB.TEX\", \"pdf\": \"WEB.PDF\", \"error\": null}").object());
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("WEB.PDF"))).size() > 0);
  }

  // The PDF and the log go beside a document of any name (names are bytes),
  // and replace what stands at their names without following a link there.
  void besideAnyNameNeverThroughALink_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("planted");  // the name a link to the victim is planted at
    QTest::newRow("PDF") << QByteArray("{x1}") << QByteArray("A\xfe.PDF");
    QTest::newRow("log after a TeX error") << QByteArray("{x1}") << QByteArray("A\xfe.LOG");
    // No PDF is written: the link, as an earlier PDF, is deleted when the run starts.
    QTest::newRow("no pages") << QByteArray() << QByteArray("A\xfe.PDF");
  }
  void besideAnyNameNeverThroughALink() {
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, planted);
    QTemporaryDir dir;
    const QByteArray here = QFile::encodeName(dir.path()) + '/';
    TestUtil::Write(dir.filePath(QStringLiteral("in.txt")), input);
    TestUtil::Write(dir.filePath(QStringLiteral("victim")), "keep me\n");
    QVERIFY(::symlink((here + "victim").constData(), (here + planted).constData()) == 0);
    TestUtil::CliOptions options;
    const bool texError = planted.endsWith(".LOG");
    if (texError) {
      // A class file that TeX finds first and that fails.
      QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("tex")));
      TestUtil::Write(dir.filePath(QStringLiteral("tex/article.cls")), "\\undefinedcommand\n");
      options.env.insert(QStringLiteral("TEXINPUTS"), dir.filePath(QStringLiteral("tex")) + QLatin1Char(':'));
    }
    // The name reaches the program as the bytes it is, through the shell.
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.setProcessEnvironment(options.env);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" --pdf -o \"$(printf 'a\\376')\" in.txt"),
                                        qEnvironmentVariable("KALOTRAX_CLI")});
    QVERIFY(p.waitForFinished(120000));
    QCOMPARE(p.exitCode(), texError ? 1 : 0);
    QCOMPARE(TestUtil::ReadAll(dir.filePath(QStringLiteral("victim"))), QByteArray("keep me\n"));
    struct stat st {};
    if (input.isEmpty()) {
      QVERIFY(::lstat((here + planted).constData(), &st) != 0 && errno == ENOENT);
    } else {
      QVERIFY(::lstat((here + planted).constData(), &st) == 0);
      QVERIFY(S_ISREG(st.st_mode));
      QVERIFY(st.st_size > 0);
    }
    QVERIFY(::lstat((here + "A\xfe.TEX").constData(), &st) == 0);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("rm -rf -- ./*")});  // names Qt cannot remove
    p.waitForFinished(60000);
  }

  // An end signal while pdflatex works stops it: no PDF, no temporary folder,
  // the document kept.
  void endSignalStopsPdflatex() {
    QTemporaryDir dir;
    QTemporaryDir temp;
    TestUtil::Write(dir.filePath(QStringLiteral("in.txt")), Clauses(20000));
    QProcess p;
    TestUtil::CliOptions options;
    options.env.insert(QStringLiteral("TMPDIR"), temp.path());
    TestUtil::StartCli(p, dir.path(), {"--pdf", "--json", "-o", "p", "in.txt"}, options);
    p.closeWriteChannel();
    // pdflatex has begun once its log is there.
    const auto texRuns = [&temp] {
      for (const QString& sub : QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFile::exists(temp.filePath(sub + QStringLiteral("/protokoll.log")))) return true;
      return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(texRuns(), 120000);
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 128 + SIGTERM);
    QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
             QStringLiteral("kalotrax-cli: pdflatex wurde durch das Signal SIGTERM unterbrochen; P.TEX bleibt erhalten.\n"));
    const QByteArrayList lines = p.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(QJsonDocument::fromJson(lines.last()).object().value(QStringLiteral("pdf")), QJsonValue(QJsonValue::Null));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"in.txt", "P.TEX"}));
    QCOMPARE(QDir(temp.path()).entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot), QStringList());
  }

  // A run killed while pdflatex works (SIGKILL to it and its pdflatex)
  // leaves its temporary folder; the next run finds it dead and deletes it.
  void killedRunsFolderDeletedByTheNext() {
    QTemporaryDir dir;
    QTemporaryDir temp;
    TestUtil::Write(dir.filePath(QStringLiteral("in.txt")), Clauses(20000));
    QProcess p;
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temp.path());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(dir.path());
    p.start(TestUtil::CliPath(), {"--pdf", "-o", "p", "in.txt"});
    QVERIFY(p.waitForStarted(30000));
    const auto texRuns = [&temp] {
      for (const QString& sub : QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFile::exists(temp.filePath(sub + QStringLiteral("/protokoll.log")))) return true;
      return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(texRuns(), 120000);
    ::kill(-static_cast<pid_t>(p.processId()), SIGKILL);
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    TestUtil::Write(dir.filePath(QStringLiteral("klein.txt")), "{x1}\n");
    TestUtil::CliOptions options;
    options.env = env;
    QCOMPARE(TestUtil::RunCli(dir.path(), {"--pdf", "-o", "k", "klein.txt"}, {}, options).exitCode, 0);
    QCOMPARE(QDir(temp.path()).entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
  }

  // A second run on the name while the first one's pdflatex works finds the
  // document locked and ends at once, touching nothing; the first one's PDF
  // or log is made from its own document. The first run's pdflatex waits at
  // a gate (a script of that name before the real one on PATH) until the
  // second run has ended.
  void lockedWhileTypesetting_data() {
    QTest::addColumn<bool>("texError");
    QTest::newRow("PDF") << false;
    QTest::newRow("log after a TeX error") << true;
  }
  void lockedWhileTypesetting() {
    QFETCH(bool, texError);
    QTemporaryDir dir;
    QTemporaryDir temp;
    QTemporaryDir gate;
    const QString real = QStandardPaths::findExecutable(QStringLiteral("pdflatex"));
    const QString script = gate.filePath(QStringLiteral("pdflatex"));
    TestUtil::Write(script, "#!/bin/sh\n: > \"" + QFile::encodeName(gate.filePath(QStringLiteral("started"))) +
                                "\"\ni=0\nwhile [ ! -e \"" + QFile::encodeName(gate.filePath(QStringLiteral("open"))) +
                                "\" ] && [ $i -lt 2400 ]; do sleep 0.05; i=$((i+1)); done\nexec \"" +
                                QFile::encodeName(real) + "\" \"$@\"\n");
    QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    TestUtil::Write(dir.filePath(QStringLiteral("a.txt")), "{x1}\n");
    TestUtil::Write(dir.filePath(QStringLiteral("b.txt")), "{x1}, {-x1}\n");
    // The first run's document as it must stay.
    QTemporaryDir reference;
    QCOMPARE(RunCli(reference.path(), {"-o", "p", dir.filePath(QStringLiteral("a.txt"))}).exitCode, 0);
    const QByteArray document = TestUtil::ReadAll(reference.filePath(QStringLiteral("P.TEX")));

    TestUtil::CliOptions options;
    options.env.remove(QStringLiteral("buf_size"));
    options.env.insert(QStringLiteral("TMPDIR"), temp.path());
    options.env.insert(QStringLiteral("PATH"), gate.path() + QLatin1Char(':') + options.env.value(QStringLiteral("PATH")));
    if (texError) {
      TestUtil::Write(gate.filePath(QStringLiteral("article.cls")), "\\undefinedcommand\n");
      options.env.insert(QStringLiteral("TEXINPUTS"), gate.path() + QLatin1Char(':'));
    }
    QProcess first;
    TestUtil::StartCli(first, dir.path(), {"--pdf", "-o", "p", "a.txt"}, options);
    first.closeWriteChannel();
    const auto stop = qScopeGuard([&first] {
      first.kill();
      first.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(gate.filePath(QStringLiteral("started"))), 120000);
    const QDir folder(dir.path());
    const QStringList held = folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    QCOMPARE(held, (QStringList{"a.txt", "b.txt", "P.TEX"}));

    const Result second = RunCli(dir.path(), {"--pdf", "-o", "p", "b.txt"});
    QCOMPARE(second.exitCode, 1);
    QCOMPARE(QString::fromUtf8(second.err),
             QStringLiteral("kalotrax-cli: Die Datei \"P.TEX\" kann nicht angelegt werden: Sie wird gerade von einem "
                            "anderen Lauf geschrieben.\n"));
    QCOMPARE(second.out, QByteArray());
    QCOMPARE(folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden), held);

    TestUtil::Write(gate.filePath(QStringLiteral("open")), "");
    QVERIFY(first.waitForFinished(240000));
    QCOMPARE(first.exitCode(), texError ? 1 : 0);
    QCOMPARE(TestUtil::ReadAll(dir.filePath(QStringLiteral("P.TEX"))), document);
    QCOMPARE(folder.entryList(QDir::Files), (QStringList{"a.txt", "b.txt", texError ? "P.LOG" : "P.PDF", "P.TEX"}));
    if (texError) {
      QVERIFY(TestUtil::ReadAll(dir.filePath(QStringLiteral("P.LOG"))).contains("undefinedcommand"));
    } else {
      const QString text = PdfText(dir.filePath(QStringLiteral("P.PDF")));
      QVERIFY2(text.contains(QStringLiteral("Daher ist sie erfüllbar.")) && !text.contains(QStringLiteral("unerfüllbar")),
               qPrintable(text.left(2000)));
    }
    QCOMPARE(QDir(temp.path()).entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot), QStringList());
  }

  // On a terminal a line counts the pages as TeX writes them; elsewhere
  // standard error stays quiet.
  void progressOnATerminal() {
    QTemporaryDir dir;
    TestUtil::Write(dir.filePath(QStringLiteral("in.txt")), Clauses(5000));
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // script(1) gives the program a pseudo-terminal as its standard error.
    p.start(QStringLiteral("script"), {QStringLiteral("-qec"),
                                       QStringLiteral("'%1' --pdf -o p in.txt").arg(qEnvironmentVariable("KALOTRAX_CLI")),
                                       QStringLiteral("/dev/null")});
    p.closeWriteChannel();
    QVERIFY(p.waitForFinished(240000));
    QCOMPARE(p.exitCode(), 0);
    const QByteArray shown = p.readAllStandardOutput();
    QVERIFY2(shown.contains("\rpdflatex: Seite 1"), shown.constData());
    const qsizetype last = shown.lastIndexOf("pdflatex: Seite ");
    const qsizetype end = shown.indexOf('\n', last);
    const int pages = shown.mid(last + 16, end - last - 16).trimmed().toInt();
    QVERIFY2(pages > 30, shown.constData());
    QVERIFY(shown.contains("\rpdflatex: Seite " + QByteArray::number(pages / 2)));
    // The count's line is ended before the line of the PDF written.
    QVERIFY2(shown.mid(end + 1).startsWith("kalotrax-cli: PDF geschrieben: P.PDF (" + QByteArray::number(pages) + " Seiten)"),
             shown.constData());
  }
};

QTEST_GUILESS_MAIN(TestPdf)
#include "tst_pdf.moc"
