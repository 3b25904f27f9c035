// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/tex_check.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "programs/preamble_format.h"
#include "protocol/protocol.h"
#include "support/run_error.h"
#include "support/unique_fd.h"

namespace Kalotrax {
namespace {

// What TeX needs besides pdflatex for the document's preamble.
constexpr std::array<const char*, 2> PreambleFiles{"babel.sty", "german.ldf"};

// kpsewhich comes with pdflatex and finds files as TeX does: true when it
// finds every one of `files`, each a line of its output. Started with
// posix_spawnp rather than QProcess, whose child runs in the parent's memory
// until it executes: under ThreadSanitizer that child's intercepted calls
// confuse the parent's threads.
bool TexFinds(const std::vector<std::string>& files) {
  std::vector<std::string> arguments{"kpsewhich", "-progname=pdflatex"};
  arguments.insert(arguments.end(), files.begin(), files.end());
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  const UniqueFd in(ends[0]);
  UniqueFd out(ends[1]);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out.Get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const bool started = ::posix_spawnp(&pid, "kpsewhich", &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  out.Reset();  // the child's end alone: the reading ends when kpsewhich does
  std::size_t lines = 0;
  char buffer[4096];
  for (ssize_t n; started && (n = RetryOnEintr([&] { return ::read(in.Get(), buffer, sizeof buffer); })) > 0;) {
    lines += static_cast<std::size_t>(std::count(buffer, buffer + n, '\n'));
  }
  int status = 0;
  if (started) RetryOnEintr([&] { return ::waitpid(pid, &status, 0); });
  return started && WIFEXITED(status) && lines == files.size();
}

}  // namespace

QString TexPackagesHint() {
  return QStringLiteral("Unter Debian installieren: sudo apt-get install texlive-latex-base texlive-lang-german");
}

QString FindPdflatex() {
  QString pdflatex = QStandardPaths::findExecutable(QStringLiteral("pdflatex"));
  if (pdflatex.isEmpty()) {
    throw RunError(ErrorKind::TexMissing, FileNotFound, QStringLiteral("pdflatex wurde nicht gefunden. %1.").arg(TexPackagesHint()));
  }
  return pdflatex;
}

void CheckPdflatex() {
  FindPdflatex();
  // A current format of the document's preamble was made from babel's German,
  // and its stamp says that those files are still there, unchanged.
  if (const std::optional<FormatFolder> folder = RunFormatFolder();
      folder && FindFormat(*folder, PreambleText(Protocol::Preamble))) {
    return;
  }
  if (!TexFinds({PreambleFiles.begin(), PreambleFiles.end()})) {
    throw RunError(ErrorKind::TexMissing, FileNotFound, QStringLiteral("LaTeX fehlt die deutsche Sprache (babel mit german.ldf). %1.")
                                     .arg(TexPackagesHint()));
  }
}

bool TikzInstalled() { return TexFinds({"tikz.sty"}); }

}  // namespace Kalotrax
