// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The record of kpsewhich's answer for TikZ with the real kpsewhich: asked
// again after a change to what the answer rests on, the check says what
// kpsewhich says, and a current record stays as it was made; the web
// server keeps one for its runs.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "programs/preamble_format.h"
#include "programs/tex_check.h"

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// kpsewhich itself, asked under the test's environment: the answer to match.
bool KpsewhichFindsTikz() {
  QProcess find;
  find.start(QStringLiteral("kpsewhich"), {QStringLiteral("-progname=pdflatex"), QStringLiteral("tikz.sty")});
  return find.waitForFinished(60000) && !find.readAllStandardOutput().trimmed().isEmpty();
}

QFileInfoList Records(const QString& cache) {
  return QDir(cache + QStringLiteral("/kalotrax")).entryInfoList({QStringLiteral("finds-*.stamp")}, QDir::Files);
}

}  // namespace

class TestTexFindsRecord : public QObject {
  Q_OBJECT

 private slots:
  void answerAfterAChange_data();
  void answerAfterAChange();
  void noRecordOfAMiss();
  void serversFolder();
};

void TestTexFindsRecord::answerAfterAChange_data() {
  QTest::addColumn<QString>("change");
  QTest::addColumn<bool>("finds");
  QTest::newRow("nothing") << QStringLiteral("nothing") << true;
  QTest::newRow("the file found removed") << QStringLiteral("remove") << false;
  QTest::newRow("the file found rewritten") << QStringLiteral("rewrite") << true;
  QTest::newRow("another search path") << QStringLiteral("path") << false;
}

// A search path of its own (TEXINPUTS without the default path) holding a
// tikz.sty: the first check finds it and keeps a record.
void TestTexFindsRecord::answerAfterAChange() {
  QFETCH(QString, change);
  QFETCH(bool, finds);
  QTemporaryDir cache;
  QTemporaryDir tree;
  QTemporaryDir other;
  const QString sty = tree.filePath(QStringLiteral("tikz.sty"));
  WriteFile(sty, "% a stand-in\n");
  qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
  qputenv("TEXINPUTS", tree.path().toLocal8Bit());
  QVERIFY(Kalotrax::TikzInstalled());
  QCOMPARE(Records(cache.path()).size(), 1);
  const QFileInfo made = Records(cache.path()).front();
  const QByteArray record = [&] {
    QFile f(made.filePath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  QVERIFY(record.contains(sty.toLocal8Bit()));

  if (change == QStringLiteral("remove")) QVERIFY(QFile::remove(sty));
  if (change == QStringLiteral("rewrite")) {
    QVERIFY(QFile::remove(sty));
    WriteFile(sty, "% another stand-in, longer\n");
  }
  if (change == QStringLiteral("path")) qputenv("TEXINPUTS", other.path().toLocal8Bit());
  QCOMPARE(KpsewhichFindsTikz(), finds);
  QCOMPARE(Kalotrax::TikzInstalled(), finds);
  if (change == QStringLiteral("nothing")) {
    QFile f(made.filePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), record);
  }
  qunsetenv("TEXINPUTS");
  qunsetenv("XDG_CACHE_HOME");
}

// A search path without TikZ: the answer is no, and nothing is recorded,
// so that TikZ installed later is found at once.
void TestTexFindsRecord::noRecordOfAMiss() {
  QTemporaryDir cache;
  QTemporaryDir tree;
  qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
  qputenv("TEXINPUTS", tree.path().toLocal8Bit());
  QVERIFY(!Kalotrax::TikzInstalled());
  QVERIFY(Records(cache.path()).isEmpty());
  WriteFile(tree.filePath(QStringLiteral("tikz.sty")), "% a stand-in\n");
  QVERIFY(Kalotrax::TikzInstalled());
  qunsetenv("TEXINPUTS");
  qunsetenv("XDG_CACHE_HOME");
}

// The web server's formats' folder holds the record for its runs, which
// find TikZ by it and may not write there themselves.
void TestTexFindsRecord::serversFolder() {
  QTemporaryDir cache;
  qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
  {
    const Kalotrax::RunFormats formats({}, {});
    QVERIFY(Kalotrax::TikzInstalled(formats.Folder()));  // as the server keeps it at start
    const QString folder = qEnvironmentVariable("KALOTRAX_TEX_FORMATS");
    QCOMPARE(folder.toStdString(), formats.Folder().path);
    QCOMPARE(QDir(folder).entryList({QStringLiteral("finds-*.stamp")}, QDir::Files).size(), 1);
    QVERIFY(Kalotrax::TikzInstalled());
    QVERIFY(Records(cache.path()).isEmpty());  // the run's answer came from the server's folder
  }
  qunsetenv("KALOTRAX_TEX_FORMATS");
  qunsetenv("XDG_CACHE_HOME");
}

QTEST_GUILESS_MAIN(TestTexFindsRecord)
#include "tst_tex_finds_record.moc"
