// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry: arbitrary bytes as the clause-set text of one whole run.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "run_check/run_check.h"

namespace {

std::unique_ptr<QTemporaryDir> ownDir;
QString outputBase;

}  // namespace

// No QCoreApplication: the run needs no event loop, and a static one would be
// destroyed at exit after the Qt globals it still uses.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // run.sh hands over a folder in memory; a folder of our own otherwise.
  QString dir = qEnvironmentVariable("KALOTRAX_FUZZ_OUT");
  if (dir.isEmpty()) {
    ownDir = std::make_unique<QTemporaryDir>();
    dir = ownDir->path();
  }
  // One name per process: -fork and -jobs run several in the same folder.
  outputBase = QDir(dir).absoluteFilePath(QStringLiteral("f%1").arg(QCoreApplication::applicationPid()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString failure = Kalotrax::Fuzz::CheckRun(bytes, outputBase);
  if (!failure.isEmpty()) {
    std::fprintf(stderr, "kalotrax_fuzz: %s\n", failure.toUtf8().constData());
    std::abort();
  }
  return 0;
}
