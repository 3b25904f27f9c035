// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A window reading its clause-set lines from a descriptor, as the command
// line does, and a descriptor that reads given bytes.

#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>
#include <QString>

#include "run/stream_lines.h"
#include "run_window.h"

namespace TestUtil {

// A descriptor that reads `bytes` from their start; -1 when none can be made.
inline int MemoryFile(const QByteArray& bytes) {
  const int fd = ::memfd_create("eingabe", MFD_CLOEXEC);
  if (fd >= 0 && (::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) != bytes.size() ||
                  ::lseek(fd, 0, SEEK_SET) != 0)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// `Base` (a RunWindow) with its lines read from `fd`; with `ahead`, the
// driver may make its sets ahead on four threads, as it does the command line's.
template <class Base = RunWindow>
class Streamed : public Base {
 public:
  Streamed(int fd, const QString& text2, bool ahead = false)
      : Base(QString(), text2), lines_(fd, QStringLiteral("Standardeingabe"), true, [] { return true; }), ahead_(ahead) {}
  // `settings` with the lines read from the descriptor and, with `ahead`, four threads.
  Kalotrax::RunSettings Settings(Kalotrax::RunSettings settings = NamesSettings()) {
    settings.lines = &lines_;
    settings.threads = ahead_ ? 4 : 1;
    return settings;
  }

 private:
  Kalotrax::StreamLines lines_;
  bool ahead_;
};

// The settings for formulas read from `lines`, with models.
inline Kalotrax::RunSettings FormulaSettings(Kalotrax::LineSource& lines) {
  Kalotrax::RunSettings settings = NamesSettings();
  settings.lines = &lines;
  settings.formulas = true;
  settings.models = true;
  return settings;
}

}  // namespace TestUtil
