// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Two command lines that open one document name at the same moment: one of
// them writes the document, the other ends with an error naming it. Each run
// is held open by a pause in its input after its second line (the document
// is opened once two lines are read), so that both live while the other opens.

#include <unistd.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <csignal>

#include "reliability/fault_probes.h"

using namespace Kalotrax::Reliability;

namespace {

enum class Former { Nothing, Document, Link };

// What was at the name before the pair started.
void Plant(Former former, const QString& name, const QString& elsewhere) {
  QFile::remove(name);
  switch (former) {
    case Former::Nothing:
      break;
    case Former::Document: {
      QFile f(name);
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write("alt\r\n") == 5);
      break;
    }
    case Former::Link:
      QVERIFY(QFile::link(elsewhere, name));
      break;
  }
}

}  // namespace

class LockRace : public QObject {
  Q_OBJECT

 private slots:
  void neverBothSucceed_data();
  void neverBothSucceed();
};

void LockRace::neverBothSucceed_data() {
  QTest::addColumn<Former>("former");
  QTest::newRow("no file at the name") << Former::Nothing;
  QTest::newRow("a former document") << Former::Document;
  QTest::newRow("a link") << Former::Link;
}

void LockRace::neverBothSucceed() {
  QFETCH(Former, former);
  QTemporaryDir tmp;
  QVERIFY(tmp.isValid());
  const QString name = tmp.filePath(QStringLiteral("OUT.TEX"));
  const QString elsewhere = tmp.filePath(QStringLiteral("victim"));
  const QStringList args{QStringLiteral("-o"), QStringLiteral("out")};

  QStringList faults;
  int pairs = 0;
  QElapsedTimer timer;
  timer.start();
  // Enough pairs to meet the narrow moments of the race often, bounded in time
  // for slow (sanitized) builds.
  for (; pairs < 400 && timer.elapsed() < 40000 && faults.isEmpty(); ++pairs) {
    Plant(former, name, elsewhere);
    std::array<QProcess, 2> runs;
    for (QProcess& p : runs) StartCli(p, tmp.path(), args, CliOptions{});
    for (QProcess& p : runs) {
      QVERIFY(p.waitForStarted());
      // Ready once it handles the end signals and sleeps, waiting for its input.
      QVERIFY(WaitFor([&] { return Catches(p.processId(), SIGTERM) && Sleeping(p.processId()); }));
    }
    // Both read their two lines at once and open the name together.
    for (QProcess& p : runs) p.write("{x1}\n{x2}\n");
    for (QProcess& p : runs) QVERIFY(p.waitForBytesWritten(20000));
    // A run that has its document prints both verdicts and waits for a third line.
    for (QProcess& p : runs) {
      QVERIFY(WaitFor(
          [&] {
            p.waitForReadyRead(2);
            return p.state() == QProcess::NotRunning || p.peek(1 << 16).count('\n') == 2;
          },
          60000));
    }
    std::array<int, 2> codes{};
    std::array<QString, 2> errors;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      runs[i].closeWriteChannel();
      QVERIFY(runs[i].state() == QProcess::NotRunning || runs[i].waitForFinished(60000));
      codes[i] = runs[i].exitStatus() == QProcess::NormalExit ? runs[i].exitCode() : -1;
      errors[i] = QString::fromUtf8(runs[i].readAllStandardError());
    }
    const std::size_t winner = codes[0] == 0 ? 0 : 1;
    const std::size_t loser = 1 - winner;
    const QString pair = QStringLiteral("Paar %1: %2 %3 | %4 %5")
                             .arg(pairs + 1)
                             .arg(codes[0])
                             .arg(errors[0].trimmed(), QString::number(codes[1]), errors[1].trimmed());
    if (codes[winner] != 0 || codes[loser] != 1 || !errors[winner].isEmpty() || !errors[loser].contains(QStringLiteral("\"OUT.TEX\""))) {
      faults << pair;
      continue;
    }
    const QByteArray written = ReadAll(name);
    if (written.count("\\vspace{1cm}\r\n") != 2 || !written.endsWith("\\end{document}\r\n")) {
      faults << pair + QStringLiteral(": das Dokument ist nicht vollständig");
    }
  }
  qInfo("%d Paare", pairs);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  QVERIFY(!QFileInfo::exists(elsewhere));
}

QTEST_GUILESS_MAIN(LockRace)
#include "tst_lock_race.moc"
