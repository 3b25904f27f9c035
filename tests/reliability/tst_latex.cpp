// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The documents of kalotrax-cli, compiled by pdflatex as a user would.

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "expected_document.h"

#include "reliability/fault_fixture.h"
#include "reliability/fault_probes.h"

using namespace Kalotrax::Reliability;

namespace {

// What one pdflatex run left behind: `pdf` is set only when `ok` is true, `log` only when it is
// false. The path points into the caller's folder, so it is good only as long as that
// QTemporaryDir lives.
struct Compiled {
  bool ok = false;
  QString log;  // what pdflatex said when it failed
  QString pdf;
};

// Writes the document of `input` as DOC.TEX into `dir` and checks the verdicts.
QByteArray MakeDocument(const QByteArray& input, const QString& dir, const QString& verdicts) {
  // The program turns the name into capitals, so "doc" becomes the DOC.TEX that is read back below
  // and that Pdflatex expects.
  const CliResult run = RunCli(dir, {QStringLiteral("-o"), QStringLiteral("doc")}, input);
  if (!run.finished || run.exitCode != 0) {
    qWarning("kalotrax-cli: Status %d: %s", run.exitCode, run.err.constData());
    return {};
  }
  QStringList expected;
  // Splitting an empty string gives one empty part, which would demand a line "Klauselmenge 1: ";
  // without verdicts the output must be empty instead. "unerfüllbar|erfüllbar" demands
  // "Klauselmenge 1: unerfüllbar" and "Klauselmenge 2: erfüllbar".
  if (!verdicts.isEmpty()) {
    const QStringList parts = verdicts.split(QLatin1Char('|'));
    for (qsizetype i = 0; i < parts.size(); ++i)
      expected << QStringLiteral("Klauselmenge %1: %2").arg(i + 1).arg(parts[i]);
  }
  const QString out = QString::fromUtf8(run.out).trimmed();
  if (out != expected.join(QLatin1Char('\n'))) {
    qWarning("kalotrax-cli meldet: %s", qPrintable(out));
    // The empty result makes the caller's check of the document fail; the reason stands only in
    // the warning.
    return {};
  }
  return ReadAll(dir + QStringLiteral("/DOC.TEX"));
}

// Compiles the DOC.TEX already in `dir`, so MakeDocument has to run first with the same folder. A
// `bufSize` goes into the environment, where TeX Live takes it in place of its configured value.
Compiled Pdflatex(const QString& dir, const QString& bufSize = QString()) {
  QProcess p;
  p.setWorkingDirectory(dir);
  if (!bufSize.isEmpty()) {
    // setProcessEnvironment replaces all that the child would inherit, so the variable is added to
    // a copy of the system's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("buf_size"), bufSize);
    p.setProcessEnvironment(env);
  }
  p.start(QStringLiteral("pdflatex"), {QStringLiteral("-interaction=nonstopmode"),
                                        QStringLiteral("-halt-on-error"), QStringLiteral("DOC.TEX")});
  // If pdflatex asks for input it meets the end of file at once, instead of holding the test until
  // the timeout.
  p.closeWriteChannel();
  Compiled c;
  const bool finished = p.waitForFinished(120000);
  const QString pdf = dir + QStringLiteral("/DOC.pdf");
  // `finished` is also false when pdflatex could not be started or ran past 120 seconds. A missing
  // PDF has size 0 here, so exit status 0 alone is not enough.
  c.ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
         QFileInfo(pdf).size() > 0;
  if (c.ok) {
    c.pdf = pdf;
  } else {
    // With -halt-on-error the run stops at the first error, so its message is near the end of the
    // output.
    c.log = QString::fromLocal8Bit(p.readAllStandardOutput()).right(1500);
  }
  return c;
}

// Every third literal is negative: Literals(1, 4) gives "x1, x2, -x3, x4", without braces and
// without a comma at the end.
QByteArray Literals(int from, int to) {
  QByteArray text;
  for (int k = from; k <= to; ++k) text += (k % 3 == 0 ? "-x" : "x") + QByteArray::number(k) + (k < to ? ", " : "");
  return text;
}

// Counts bytes, including the carriage return that stays on each line after the split at the line
// feed.
qsizetype LongestLine(const QByteArray& doc) {
  qsizetype longest = 0;
  for (const QByteArray& line : doc.split('\n')) longest = std::max(longest, line.size());
  return longest;
}

}  // namespace

// Each document test works in a temporary folder of its own. Most let MakeDocument write the
// document and then run Pdflatex on it; fullTemporaryFolder has kalotrax-cli call pdflatex itself
// through --pdf.
class LatexDocuments : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void compiles_data();
  void compiles();
  void defaultDocumentReads();
  void bigSetWithLargerBuffer();
  void fullTemporaryFolder();
};

// Missing tools are a failure: scripts/install-deps.sh test installs them.
void LatexDocuments::initTestCase() {
  QVERIFY(QFileInfo(CliPath()).isExecutable());
  for (const char* tool : {"pdflatex", "pdftotext"})
    QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(),
             qPrintable(QStringLiteral("%1 fehlt: scripts/install-deps.sh test installiert "
                                       "texlive-latex-base, texlive-lang-german und poppler-utils")
                            .arg(QString::fromLatin1(tool))));
}

void LatexDocuments::compiles_data() {
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<QString>("verdicts");
  QTest::addColumn<QByteArray>("shows");  // in the document, so the row tests what it names

  // x3 occurs only without a minus, which calls for the sentence looked for; x2 = 0 and x4 = 0
  // with x3 = 1 satisfy all three clauses.
  QTest::newRow("default input") << QByteArray("{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}")
                                 << QStringLiteral("erfüllbar") << QByteArray("kommt nur positiv vor");
  QTest::newRow("two sets") << QByteArray("{x1}, {-x1}\n{x2}\n") << QStringLiteral("unerfüllbar|erfüllbar")
                            << QByteArray("\\textbf{2. Klauselmenge}\\par\\nopagebreak\r\n");
  // The set in the middle stays undecided, yet the third one must still get its verdict.
  QTest::newRow("cancelled set") << QByteArray("{x1}, {-x1}\n{x100}\n{x2, -x3}\n")
                                 << QStringLiteral("unerfüllbar|unentschieden|erfüllbar")
                                 << QByteArray("$\\{\\{X_{100}\\}\\}$\r\n\r\nwird mit Hilfe des Kalotrax' auf "
                                               "Erf\"ullbarkeit getestet.\r\n\r\n") +
                                        Expected::Undecided + Expected::SetSpacing;
  // One clause of 40 literals makes the formula long enough to be broken; x1 = 0 and x2 = 1
  // satisfy both clauses.
  QTest::newRow("broken formula") << "{" + Literals(1, 40) + "}, {-x1, x41}" << QStringLiteral("erfüllbar")
                                  << QByteArray("$\\par $");
  // {x1, -x1} holds for either value, but an empty clause can never be satisfied, so the verdict
  // is negative.
  QTest::newRow("tautology and empty clauses") << QByteArray("{x1, -x1}, {}, {}")
                                               << QStringLiteral("unerfüllbar")
                                               << QByteArray("immer erf\"ullt sind:");
  // {-x1} forces x1 = 0, which satisfies the second clause as well.
  QTest::newRow("negative literal") << QByteArray("{-x1}, {-x1, -x2}") << QStringLiteral("erfüllbar")
                                    << QByteArray("auf den Wert 0 gesetzt");
}

void LatexDocuments::compiles() {
  QFETCH(QByteArray, input);
  QFETCH(QString, verdicts);
  QFETCH(QByteArray, shows);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QByteArray doc = MakeDocument(input, dir.path(), verdicts);
  QVERIFY(doc.endsWith("\\end{document}\r\n"));
  QVERIFY2(doc.contains(shows), shows.constData());
  const Compiled c = Pdflatex(dir.path());
  QVERIFY2(c.ok, qPrintable(c.log));
}

// pdftotext writes "ü" as "u" and a combining diaeresis.
void LatexDocuments::defaultDocumentReads() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  QVERIFY(!MakeDocument("{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}", dir.path(), QStringLiteral("erfüllbar")).isEmpty());
  const Compiled c = Pdflatex(dir.path());
  QVERIFY2(c.ok, qPrintable(c.log));

  QProcess p;
  p.start(QStringLiteral("pdftotext"), {c.pdf, QStringLiteral("-")});
  QVERIFY(p.waitForFinished(60000));
  QCOMPARE(p.exitCode(), 0);
  // Composing the two characters into one lets the text match the literals below, which hold a
  // single "ü".
  const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_C);
  for (const QString& shown : {QStringLiteral("Erfüllbarkeit"), QStringLiteral("1. Schritt"),
                               QStringLiteral("2. Schritt"), QStringLiteral("3. Schritt"),
                               QStringLiteral("4. Schritt"), QStringLiteral("Daher ist sie erfüllbar.")})
    QVERIFY2(text.contains(shown), qPrintable(shown + QStringLiteral(" fehlt in:\n") + text));
  // With the four steps found above, this fixes their number at exactly four.
  QVERIFY(!text.contains(QStringLiteral("5. Schritt")));
}

// The formula line of 5,000 clauses is longer than TeX Live reads by
// default; the README tells users to raise buf_size for such documents.
void LatexDocuments::bigSetWithLargerBuffer() {
  QByteArray input;
  for (int i = 0; i < 5000; ++i) {
    if (i > 0) input += ", ";
    // The three ranges 10 to 40, 41 to 70 and 71 to 99 do not overlap, so no clause repeats a
    // variable. Their lengths 31, 30 and 29 share no factor, so the pattern recurs only after
    // 26,970 clauses and all 5,000 differ. Clause 0 is {x1, x10, -x41, x71}, clause 31 {x1, x10,
    // -x42, x73}; x1 = 1 satisfies them all.
    input += "{x1, x" + QByteArray::number(10 + i % 31) + ", -x" + QByteArray::number(41 + i % 30) + ", x" +
             QByteArray::number(71 + i % 29) + "}";
  }
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QByteArray doc = MakeDocument(input, dir.path(), QStringLiteral("erfüllbar"));
  QVERIFY(doc.endsWith("\\end{document}\r\n"));
  // With a shorter line the default buffer would do, and the test would no longer show that
  // raising buf_size helps.
  QVERIFY2(LongestLine(doc) > 200000, qPrintable(QString::number(LongestLine(doc))));
  const Compiled c = Pdflatex(dir.path(), QStringLiteral("2000000"));
  QVERIFY2(c.ok, qPrintable(c.log));
}

// A TMPDIR that fills while pdflatex writes is named as full, not as a
// status of pdflatex; the document stays whole and the folder is emptied.
void LatexDocuments::fullTemporaryFolder() {
  if (!IsRoot()) QSKIP("ein kleines tmpfs einzuhängen braucht root-Rechte");
  QTemporaryDir tmp;
  QVERIFY(tmp.isValid());
  const QString small = tmp.filePath(QStringLiteral("klein"));
  MakeFolder(small, AllRights);
  // Declared after `tmp` and therefore destroyed before it, while the folder it is mounted on
  // still exists.
  const SmallDisk disk(small);
  if (!disk.mounted()) QSKIP(qPrintable(QStringLiteral("mount -t tmpfs ist hier nicht möglich: ") + qt_error_string(errno)));
  QByteArray input;
  // Each clause leaves a comma behind it; the "{x1}" added in the call below completes the list.
  for (int i = 0; i < 3000; ++i) input += "{x" + QByteArray::number(1 + i % 97) + ", -x" + QByteArray::number(2 + i % 89) + "}, ";
  CliOptions options;
  options.env.insert(QStringLiteral("TMPDIR"), small);
  const CliResult r = RunCli(tmp.path(), {QStringLiteral("--pdf"), QStringLiteral("-o"), QStringLiteral("p")},
                             input + "{x1}\n", options);
  QCOMPARE(r.exitCode, 1);
  QVERIFY2(QString::fromUtf8(r.err).startsWith(
               QStringLiteral("kalotrax-cli: Kein Platz mehr in %1, dem temporären Ordner (TMPDIR), in dem pdflatex "
                              "arbeitet.").arg(small)),
           r.err.constData());
  QVERIFY(r.err.endsWith(" P.TEX bleibt erhalten.\n"));
  // P.TEX lies in `tmp`, outside the small disk, so the lack of space there must not cut it short.
  QVERIFY(ReadAll(tmp.filePath(QStringLiteral("P.TEX"))).endsWith("\\end{document}\r\n"));
  QVERIFY(!QFile::exists(tmp.filePath(QStringLiteral("P.PDF"))));
  // Hidden entries are listed too, as a leftover whose name begins with a dot would otherwise go
  // unnoticed.
  QCOMPARE(QDir(small).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(LatexDocuments)
#include "tst_latex.moc"
