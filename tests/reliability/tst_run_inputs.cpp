// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Whole runs of the command line's window, with the fuzz target's checks, on
// the fuzz seeds, on inputs that would slow the fuzzer down as seeds
// (data/inputs) and on every input the fuzzer found a fault with (data/fuzz).

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "run_check/run_check.h"

class RunInputs : public QObject {
  Q_OBJECT

 private slots:
  void wholeRun_data();
  void wholeRun();
};

void RunInputs::wholeRun_data() {
  QTest::addColumn<QString>("path");
  const QString data = qEnvironmentVariable("KALOTRAX_TESTDATA");
  const QStringList dirs = {QStringLiteral(KALOTRAX_FUZZ_CORPUS), data + QStringLiteral("/inputs"),
                            data + QStringLiteral("/fuzz")};
  for (const QString& d : dirs) {
    const QDir dir(d);
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name))
      QTest::newRow(qPrintable(dir.dirName() + QLatin1Char('/') + f.fileName())) << f.filePath();
  }
}

void RunInputs::wholeRun() {
  QFETCH(QString, path);
  QFile input(path);
  QVERIFY(input.open(QIODevice::ReadOnly));
  QTemporaryDir out;
  QVERIFY(out.isValid());
  const QString failure = Kalotrax::Fuzz::CheckRun(input.readAll(), out.filePath(QStringLiteral("f")));
  QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_GUILESS_MAIN(RunInputs)
#include "tst_run_inputs.moc"
