// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fault tests look at besides a run: locks, and the bytes of a document.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "cli_process.h"

namespace Kalotrax::Reliability {

using TestUtil::CliOptions;
using TestUtil::CliPath;
using TestUtil::CliResult;
using TestUtil::IsRoot;
using TestUtil::RunCli;
using TestUtil::StartCli;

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

// Whether process `pid` has its own handler for `signal` (from /proc).
inline bool Catches(qint64 pid, int signal) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("SigCgt:")) continue;
    bool ok = false;
    const qulonglong mask = line.mid(7).trimmed().toULongLong(&ok, 16);
    return ok && (mask & (1ULL << (signal - 1))) != 0;
  }
  return false;
}

// Whether the main thread of process `pid` sleeps, waiting for something.
inline bool Sleeping(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray line = stat.readAll();
  const qsizetype end = line.lastIndexOf(')');  // the program's name may hold anything
  return end >= 0 && line.mid(end + 2, 1) == "S";
}

// Waits for `ready`, at most `ms` milliseconds.
template <typename Ready>
bool WaitFor(Ready ready, int ms = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!ready()) {
    if (timer.elapsed() > ms) return false;
    QTest::qWait(2);
  }
  return true;
}

using TestUtil::ReadAll;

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
