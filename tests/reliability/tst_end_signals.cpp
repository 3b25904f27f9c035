// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Signals that ask the programs to end. The command line ends its run as a
// cancel would, at the next step cycle, keeps every set it reported in the
// document and exits with 128 + the signal; the window runs its quit procedure.

#include <sys/stat.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "reliability/fault_probes.h"

using namespace Kalotrax::Reliability;

class EndSignals : public QObject {
  Q_OBJECT

 private slots:
  void commandLine_data();
  void commandLine();
  void openingAFifo_data();
  void openingAFifo();
  void window_data();
  void window();
};

void EndSignals::commandLine_data() {
  QTest::addColumn<int>("signal");
  QTest::addColumn<bool>("waitingForInput");
  QTest::newRow("SIGINT during the steps") << SIGINT << false;
  QTest::newRow("SIGTERM during the steps") << SIGTERM << false;
  QTest::newRow("SIGHUP while waiting for input") << SIGHUP << true;
}

void EndSignals::commandLine() {
  QFETCH(int, signal);
  QFETCH(bool, waitingForInput);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString document = dir.filePath(QStringLiteral("OUT.TEX"));
  QStringList args = {QStringLiteral("-o"), QStringLiteral("out")};
  if (!waitingForInput) {
    // Far more sets than can be done before the signal comes.
    QFile input(dir.filePath(QStringLiteral("viele.txt")));
    QVERIFY(input.open(QIODevice::WriteOnly));
    QVERIFY(input.write(QByteArray("{x1, x2}, {-x1, x2}, {x1, -x2}, {-x1, -x2}\n").repeated(300000)) > 0);
    input.close();
    args << input.fileName();
  }

  QProcess p;
  StartCli(p, dir.path(), args, CliOptions{});
  QVERIFY(p.waitForStarted());
  QVERIFY(WaitFor([&] { return Catches(p.processId(), signal); }));
  if (waitingForInput) {
    p.write("{x1}\n{-x2}\n{x3}, {-x3}\n");
    QVERIFY(WaitFor([&] {
      p.waitForReadyRead(10);
      return p.peek(1 << 16).count('\n') == 3;
    }));
  } else {
    QVERIFY(WaitFor([&] { return QFileInfo::exists(document); }));
  }
  ::kill(static_cast<pid_t>(p.processId()), signal);
  QVERIFY(p.waitForFinished(60000));

  QCOMPARE(p.exitStatus(), QProcess::NormalExit);
  QCOMPARE(p.exitCode(), 128 + signal);
  const QString err = QString::fromUtf8(p.readAllStandardError());
  const QByteArray verdicts = p.readAllStandardOutput();
  // The message names the last set that the document holds.
  const qsizetype sets = verdicts.count('\n');
  const QString end = sets == 0 ? QStringLiteral("OUT.TEX hat keine Klauselmenge und keine Schlusszeile.")
                                : QStringLiteral("OUT.TEX endet nach Klauselmenge %1 ohne Schlusszeile.").arg(sets);
  QVERIFY2(err.startsWith(QStringLiteral("kalotrax-cli: Der Lauf wurde durch das Signal ")) &&
               err.endsWith(QStringLiteral(" unterbrochen. ") + end + QLatin1Char('\n')) &&
               err.count(QLatin1Char('\n')) == 1,
           qPrintable(err));
  const QByteArray written = ReadAll(document);
  QVERIFY(written.endsWith("\r\n"));
  QVERIFY(!written.contains("\\end{document}"));
  // Every set reported is in the document to its end, and no other set ended there.
  QCOMPARE(written.count("\\vspace{1cm}\r\n"), verdicts.count('\n'));
  if (waitingForInput) QCOMPARE(verdicts.count('\n'), 3);
}

void EndSignals::openingAFifo_data() {
  QTest::addColumn<int>("signal");
  QTest::addColumn<bool>("json");
  QTest::newRow("SIGINT") << SIGINT << false;
  QTest::newRow("SIGTERM, JSON") << SIGTERM << true;
  QTest::newRow("SIGHUP") << SIGHUP << false;
}

// Opening a named pipe waits for its writer; an end signal ends that wait
// as it ends a run, before anything is written.
void EndSignals::openingAFifo() {
  QFETCH(int, signal);
  QFETCH(bool, json);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString fifo = dir.filePath(QStringLiteral("eingabe"));
  QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
  QStringList args{QStringLiteral("-o"), QStringLiteral("out"), fifo};
  if (json) args.prepend(QStringLiteral("--json"));
  QProcess p;
  StartCli(p, dir.path(), args, CliOptions{});
  QVERIFY(p.waitForStarted());
  QVERIFY(WaitFor([&] { return Catches(p.processId(), signal) && Sleeping(p.processId()); }));
  ::kill(static_cast<pid_t>(p.processId()), signal);
  QVERIFY(p.waitForFinished(20000));
  QCOMPARE(p.exitStatus(), QProcess::NormalExit);
  QCOMPARE(p.exitCode(), 128 + signal);
  const QString message = QStringLiteral("Der Lauf wurde durch das Signal %1 unterbrochen.")
                              .arg(QLatin1String(signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP"));
  QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QStringLiteral("kalotrax-cli: ") + message + QLatin1Char('\n'));
  const QByteArray out = p.readAllStandardOutput();
  if (json) {
    const QJsonObject last = QJsonDocument::fromJson(out).object();
    QCOMPARE(last.value(QStringLiteral("document")), QJsonValue(QJsonValue::Null));
    QCOMPARE(last.value(QStringLiteral("error")).toString(), message);
  } else {
    QCOMPARE(out, QByteArray());
  }
  QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("OUT.TEX"))));
}

void EndSignals::window_data() {
  QTest::addColumn<int>("signal");
  QTest::newRow("SIGTERM") << SIGTERM;
  QTest::newRow("SIGHUP") << SIGHUP;
}

// The window ends through its quit procedure (exit status 0), here while
// its start-up confirmation waits for an answer.
void EndSignals::window() {
  QFETCH(int, signal);
  const QString program = qEnvironmentVariable("KALOTRAX_WINDOW");
  if (program.isEmpty()) QSKIP("ohne Fensterprogramm gebaut");
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The quit procedure ends the program at once and leaves the toolkit's
  // caches (fontconfig's) to the system; under the sanitizer that is no leak of ours.
  env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  p.setProcessEnvironment(env);
  p.start(program, {});
  QVERIFY(p.waitForStarted());
  QVERIFY(WaitFor([&] { return Catches(p.processId(), signal); }));
  ::kill(static_cast<pid_t>(p.processId()), signal);
  QVERIFY(p.waitForFinished(20000));
  QCOMPARE(p.exitStatus(), QProcess::NormalExit);
  QCOMPARE(p.exitCode(), 0);
}

QTEST_GUILESS_MAIN(EndSignals)
#include "tst_end_signals.moc"
