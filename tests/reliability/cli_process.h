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
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <functional>

namespace Kalotrax::Reliability {

struct CliRun {
  bool finished = false;
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

inline QString CliPath() { return QFileInfo(qEnvironmentVariable("KALOTRAX_CLI")).absoluteFilePath(); }

inline bool IsRoot() { return ::geteuid() == 0; }

struct CliOptions {
  // As root, permissions are not checked; this runs the program as the
  // user nobody instead, so that they are.
  bool unprivileged = false;
  QString stdoutFile;
  // Runs in the child just before the program starts: limits, descriptors.
  // Only async-signal-safe calls belong here.
  std::function<void()> inChild;
  // Added to the environment, NAME=value.
  QStringList environment;
};

inline void StartCli(QProcess& p, const QStringList& args, const QString& workDir, const CliOptions& options) {
  p.setWorkingDirectory(workDir);
  if (!options.stdoutFile.isEmpty()) p.setStandardOutputFile(options.stdoutFile);
  if (options.inChild) p.setChildProcessModifier(options.inChild);
  if (!options.environment.isEmpty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : options.environment) env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
  }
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

inline CliRun RunCli(const QStringList& args, const QByteArray& input, const QString& workDir,
                     const CliOptions& options) {
  QProcess p;
  StartCli(p, args, workDir, options);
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

inline CliRun RunCli(const QStringList& args, const QByteArray& input, const QString& workDir,
                     bool unprivileged = false, const QString& stdoutFile = QString()) {
  return RunCli(args, input, workDir, CliOptions{unprivileged, stdoutFile, {}, {}});
}

// Whether a process holds a flock on the file at `path` (from /proc/locks;
// asking by a lock of one's own would get in the way of the holder).
inline bool LockHeld(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  const QByteArray inode = QByteArray::number(static_cast<qulonglong>(st.st_ino));
  const QByteArray device = QByteArray::number(major(st.st_dev), 16).rightJustified(2, '0') + ':' +
                            QByteArray::number(minor(st.st_dev), 16).rightJustified(2, '0') + ':';
  QFile locks(QStringLiteral("/proc/locks"));
  if (!locks.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : locks.readAll().split('\n')) {
    if (line.contains(" FLOCK ") && line.contains(" " + device + inode + " ")) return true;
  }
  return false;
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
