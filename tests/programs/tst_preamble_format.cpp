// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The preamble formats with the real pdflatex: a PDF typeset with one has the
// text of the stock format's; a format is used only for its own preamble and
// files unchanged, made by one run at a time, and a failed making is not
// tried again on every run.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "cli_process.h"
#include "programs/preamble_format.h"
#include "protocol/protocol.h"

using namespace Kalotrax;

namespace {

// pdftotext writes "ü" as "u" and a combining diaeresis.
QByteArray PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  p.waitForFinished(60000);
  return p.readAllStandardOutput();
}

// pdflatex by hand on a copy of `tex` in `folder`, with `format` or the stock one.
QByteArray TextByHand(const QString& tex, const QString& folder, const QString& format = {}) {
  QDir(folder).mkpath(QStringLiteral("."));
  const QString copy = QDir(folder).filePath(QStringLiteral("hand.tex"));
  QFile::remove(copy);
  QFile::copy(tex, copy);
  QStringList arguments{QStringLiteral("-interaction=nonstopmode"), QStringLiteral("-halt-on-error")};
  if (!format.isEmpty()) arguments << QStringLiteral("-fmt=") + format;
  QProcess tex2pdf;
  tex2pdf.setWorkingDirectory(folder);
  tex2pdf.start(QStringLiteral("pdflatex"), arguments << QStringLiteral("hand.tex"));
  tex2pdf.waitForFinished(120000);
  return PdfText(QDir(folder).filePath(QStringLiteral("hand.pdf")));
}

std::string Preamble() { return PreambleText(Protocol::Preamble); }

std::string Pdflatex() { return QStandardPaths::findExecutable(QStringLiteral("pdflatex")).toStdString(); }

QStringList Formats(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("*.fmt")}, QDir::Files);
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// A pdflatex that counts its starts in COUNT, beside itself.
QString CountingPdflatex(const QTemporaryDir& dir) {
  QString script = dir.filePath(QStringLiteral("pdflatex"));
  QFile f(script);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write("#!/bin/sh\necho >> \"$(dirname \"$0\")/COUNT\"\nexec " + QByteArray::fromStdString(Pdflatex()) + " \"$@\"\n");
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return script;
}

}  // namespace

class TestPreambleFormat : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    for (const char* tool : {"pdflatex", "pdftotext"})
      QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
  }

  // The command line makes the format in the user's cache, and every PDF has
  // the text that the stock format gives the same document.
  void sameText_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("one set") << QStringList{} << QByteArray("{x1, -x2}, {x2}\n");
    QTest::newRow("three sets, umlauts") << QStringList{}
                                         << QByteArray("{x1}, {-x1}\n{x1, x2}, {-x2}\n{x3, -x4}, {x4}, {-x3}\n");
    QTest::newRow("worked solution") << QStringList{QStringLiteral("--loesungsweg")}
                                     << QByteArray("{x1, -x2}, {x2, x3}, {-x1}, {-x3}\n");
    QTest::newRow("formula") << QStringList{QStringLiteral("--formel")}
                             << QByteArray("(x1 -> x2) & (x2 <-> x3) & -(x1 | -x3)\n");
  }
  void sameText() {
    QFETCH(QStringList, options);
    QFETCH(QByteArray, input);
    QTemporaryDir dir;
    TestUtil::CliOptions run;
    run.env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    run.env.remove(QStringLiteral("KALOTRAX_TEX_FORMATS"));
    const QString cache = dir.filePath(QStringLiteral("cache/kalotrax"));
    for (const char* name : {"erst", "dann"}) {  // made in the first run, used in the second
      const TestUtil::CliResult result =
          TestUtil::RunCli(dir.path(), options + QStringList{QStringLiteral("--pdf"), QStringLiteral("-o"),
                                                             QString::fromLatin1(name)},
                           input, run);
      QCOMPARE(result.exitCode, 0);
      QCOMPARE(Formats(cache).size(), 1);
      const QString upper = dir.filePath(QString::fromLatin1(name).toUpper());
      const QByteArray stock = TextByHand(upper + QStringLiteral(".TEX"), dir.filePath(QStringLiteral("hand")));
      QVERIFY(!stock.isEmpty());
      QCOMPARE(PdfText(upper + QStringLiteral(".PDF")), stock);
    }
    // Nothing but the format, its stamp and its lock stays in the cache, and
    // for the worked solution the record of kpsewhich's answer for TikZ.
    const bool solution = options.contains(QStringLiteral("--loesungsweg"));
    QCOMPARE(QDir(cache).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), solution ? 4 : 3);
    QCOMPARE(QDir(cache).entryList({QStringLiteral("finds-*.stamp")}, QDir::Files).size(), solution ? 1 : 0);
    QCOMPARE(QFileInfo(cache).permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
  }

  // A format serves its own preamble only, byte for byte, and is made again
  // once a file it was made from has changed; the stale one goes.
  void ownPreambleAndFiles() {
    QTemporaryDir dir;
    const FormatFolder folder{dir.path().toStdString(), true};
    const QString extra = dir.filePath(QStringLiteral("extra.tex"));
    WriteFile(extra, "\\def\\extra{eins}\r\n");
    const std::string preamble = "\\documentclass{article}\r\n\\input{" + extra.toStdString() +
                                 "}\r\n\\begin{document}\r\n";
    const std::optional<std::string> made = ProvideFormat(folder, preamble, Pdflatex(), {});
    QVERIFY(made);
    QCOMPARE(FindFormat(folder, preamble), made);
    std::string other = preamble;
    other[1] = 'D';
    QVERIFY(!FindFormat(folder, other));
    QVERIFY(!FindFormat(folder, preamble.substr(0, preamble.size() - 2)));

    WriteFile(extra, "\\def\\extra{zwei}\r\n");
    QVERIFY(!FindFormat(folder, preamble));
    const std::optional<std::string> again = ProvideFormat(folder, preamble, Pdflatex(), {});
    QVERIFY(again);
    QVERIFY(again != made);
    QVERIFY(!QFile::exists(QString::fromStdString(*made)));
    QCOMPARE(Formats(dir.path()).size(), 1);
  }

  // The document's own format typesets it as the stock format does.
  void documentFormat() {
    QTemporaryDir dir;
    const FormatFolder folder{dir.path().toStdString(), true};
    const std::optional<std::string> format = ProvideFormat(folder, Preamble(), Pdflatex(), {});
    QVERIFY(format);
    const TestUtil::CliResult result =
        TestUtil::RunCli(dir.path(), {QStringLiteral("-o"), QStringLiteral("doc")}, "{x1, -x2}, {x2, x3}, {-x3}\n");
    QCOMPARE(result.exitCode, 0);
    const QString tex = dir.filePath(QStringLiteral("DOC.TEX"));
    const QByteArray stock = TextByHand(tex, dir.filePath(QStringLiteral("stock")));
    QVERIFY(!stock.isEmpty());
    QCOMPARE(TextByHand(tex, dir.filePath(QStringLiteral("own")), QString::fromStdString(*format)), stock);
  }

  // Nothing is made in the web server's folder by a run, and a making that
  // pdflatex fails is not tried again while its files stay as they are.
  void notMade() {
    QTemporaryDir dir;
    const FormatFolder folder{dir.path().toStdString(), true};
    QVERIFY(!ProvideFormat(FormatFolder{folder.path, false}, Preamble(), Pdflatex(), {}));
    QVERIFY(QDir(dir.path()).isEmpty());

    const QString counting = CountingPdflatex(dir);
    const std::string broken = "\\documentclass{article}\r\n\\usepackage{kein-solches-paket}\r\n\\begin{document}\r\n";
    QVERIFY(!ProvideFormat(folder, broken, counting.toStdString(), {}));
    QVERIFY(!ProvideFormat(folder, broken, counting.toStdString(), {}));
    QCOMPARE(TestUtil::ReadAll(dir.filePath(QStringLiteral("COUNT"))), QByteArray("\n"));
    QVERIFY(Formats(dir.path()).isEmpty());
  }

  // The lock of a preamble held: the run compiles with the stock format and
  // makes nothing.
  void lockHeld() {
    QTemporaryDir dir;
    const FormatFolder folder{dir.path().toStdString(), true};
    const std::string preamble = Preamble();
    QVERIFY(ProvideFormat(folder, preamble, Pdflatex(), {}));  // to learn the lock's name
    const QStringList locks = QDir(dir.path()).entryList({QStringLiteral("*.lock")}, QDir::Files);
    QCOMPARE(locks.size(), 1);
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("*.fmt"), QStringLiteral("*.stamp")}))
      QVERIFY(QFile::remove(dir.filePath(name)));
    const int held = ::open(QFile::encodeName(dir.filePath(locks.first())).constData(), O_RDWR | O_CLOEXEC);
    QVERIFY(held >= 0);
    QCOMPARE(::flock(held, LOCK_EX), 0);
    QVERIFY(!ProvideFormat(folder, preamble, Pdflatex(), {}));
    QVERIFY(Formats(dir.path()).isEmpty());
    ::close(held);
    QVERIFY(ProvideFormat(folder, preamble, Pdflatex(), {}));
  }

  // Only a folder of the user's own that no one else may write to is used.
  void privateFolder() {
    QTemporaryDir dir;
    const QByteArray formats = QFile::encodeName(dir.filePath(QStringLiteral("formats")));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("formats"))));
    qputenv("KALOTRAX_TEX_FORMATS", formats);
    QCOMPARE(::chmod(formats.constData(), 0700), 0);
    const std::optional<FormatFolder> mine = RunFormatFolder();
    QVERIFY(mine);
    QVERIFY(!mine->mayMake);
    QCOMPARE(::chmod(formats.constData(), 0777), 0);
    QVERIFY(!RunFormatFolder());
    qunsetenv("KALOTRAX_TEX_FORMATS");
    qputenv("XDG_CACHE_HOME", formats);
    QVERIFY(!RunFormatFolder());  // its parent is writable by others
    QCOMPARE(::chmod(formats.constData(), 0700), 0);
    const std::optional<FormatFolder> cache = RunFormatFolder();
    QVERIFY(cache);
    QVERIFY(cache->mayMake);
    QCOMPARE(QString::fromStdString(cache->path), QString::fromUtf8(formats + "/kalotrax"));
    qunsetenv("XDG_CACHE_HOME");
  }
};

QTEST_GUILESS_MAIN(TestPreambleFormat)
#include "tst_preamble_format.moc"
