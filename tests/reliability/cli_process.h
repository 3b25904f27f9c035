// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs kalotrax-cli (path in KALOTRAX_CLI) as a separate process.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <unistd.h>

namespace Kalotrax::Reliability {

struct CliRun {
  bool finished = false;
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

inline QString CliPath() { return QFileInfo(qEnvironmentVariable("KALOTRAX_CLI")).absoluteFilePath(); }

inline bool IsRoot() { return ::geteuid() == 0; }

// As root, permissions are not checked; `unprivileged` runs the program as
// the user nobody instead, so that they are.
inline CliRun RunCli(const QStringList& args, const QByteArray& input, const QString& workDir,
                     bool unprivileged = false, const QString& stdoutFile = QString()) {
  QProcess p;
  p.setWorkingDirectory(workDir);
  if (!stdoutFile.isEmpty()) p.setStandardOutputFile(stdoutFile);
  if (unprivileged && IsRoot()) {
    p.setProgram(QStringLiteral("setpriv"));
    p.setArguments(QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                               QStringLiteral("--clear-groups"), CliPath()} +
                   args);
  } else {
    p.setProgram(CliPath());
    p.setArguments(args);
  }
  p.start();
  CliRun run;
  if (!p.waitForStarted()) return run;
  p.write(input);
  p.closeWriteChannel();
  run.finished = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit;
  run.exitCode = p.exitCode();
  run.out = p.readAllStandardOutput();
  run.err = p.readAllStandardError();
  return run;
}

inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Printable ASCII, CR and LF only as the pair CR LF.
inline bool IsProtocolAscii(const QByteArray& doc) {
  for (qsizetype i = 0; i < doc.size(); ++i) {
    const auto c = static_cast<unsigned char>(doc[i]);
    if (c == '\r' && i + 1 < doc.size() && doc[i + 1] == '\n') {
      ++i;
    } else if (c < 0x20 || c > 0x7e) {
      return false;
    }
  }
  return true;
}

}  // namespace Kalotrax::Reliability
