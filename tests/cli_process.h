// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs kalotrax-cli (its path in KALOTRAX_CLI) as a process of its own: the
// one way every test starts the command line.

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace TestUtil {

inline QString CliPath() { return QFileInfo(qEnvironmentVariable("KALOTRAX_CLI")).absoluteFilePath(); }

inline bool IsRoot() { return ::geteuid() == 0; }

// The bytes of the file, none when it cannot be read.
inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct CliOptions {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // As root, permissions are not checked; this runs the program as the user
  // nobody instead, so that they are.
  bool unprivileged = false;
  QString stdoutFile;  // standard output into this file instead of a pipe
  // Runs in the child just before the program starts: limits, descriptors.
  // Only async-signal-safe calls belong here.
  std::function<void()> inChild;
};

// What a run of kalotrax-cli as a process gave.
struct CliResult {
  bool finished = false;  // it ended by itself, in time
  int exitCode = -1;      // -1 when it did not
  QByteArray out;
  QByteArray err;
};

// Starts the program in `cwd`; the caller writes its input and waits.
inline void StartCli(QProcess& p, const QString& cwd, const QStringList& args, const CliOptions& options = {}) {
  p.setWorkingDirectory(cwd);
  p.setProcessEnvironment(options.env);
  if (!options.stdoutFile.isEmpty()) p.setStandardOutputFile(options.stdoutFile);
  if (options.inChild) p.setChildProcessModifier(options.inChild);
  if (options.unprivileged && IsRoot()) {
    p.setProgram(QStringLiteral("setpriv"));
    p.setArguments(QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                               QStringLiteral("--clear-groups"), CliPath()} +
                   args);
  } else {
    p.setProgram(CliPath());
    p.setArguments(args);
  }
  p.start();
}

// Runs the program in `cwd` with `input` on its standard input, to its end.
inline CliResult RunCli(const QString& cwd, const QStringList& args, const QByteArray& input = QByteArray(),
                        const CliOptions& options = {}) {
  QProcess p;
  StartCli(p, cwd, args, options);
  CliResult run;
  if (!p.waitForStarted()) return run;
  p.write(input);
  p.closeWriteChannel();
  run.finished = p.waitForFinished(240000) && p.exitStatus() == QProcess::NormalExit;
  if (run.finished) run.exitCode = p.exitCode();
  run.out = p.readAllStandardOutput();
  run.err = p.readAllStandardError();
  return run;
}

}  // namespace TestUtil
