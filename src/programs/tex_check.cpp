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
#include "programs/tex_finds_record.h"
#include "protocol/protocol.h"
#include "support/run_error.h"
#include "support/unique_fd.h"

namespace Kalotrax {
namespace {

// What TeX needs besides pdflatex for the document's preamble.
constexpr std::array<const char*, 2> PreambleFiles{"babel.sty", "german.ldf"};

// kpsewhich comes with pdflatex and finds files as TeX does: the lines of
// its output, or nothing when it could not be started. Started with
// posix_spawnp rather than QProcess, whose child runs in the parent's memory
// until it executes: under ThreadSanitizer that child's intercepted calls
// confuse the parent's threads.
std::optional<std::vector<std::string>> Kpsewhich(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"kpsewhich", "-progname=pdflatex"});
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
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
  std::string printed;
  char buffer[4096];
  for (ssize_t n; started && (n = RetryOnEintr([&] { return ::read(in.Get(), buffer, sizeof buffer); })) > 0;) {
    printed.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  if (started) RetryOnEintr([&] { return ::waitpid(pid, &status, 0); });
  if (!started || !WIFEXITED(status)) return std::nullopt;
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = printed.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(printed.substr(at, end - at));
  }
  return lines;
}

// True when kpsewhich finds every one of `files`, each a line of its output.
bool TexFinds(const std::vector<std::string>& files) {
  const std::optional<std::vector<std::string>> found = Kpsewhich(files);
  return found && found->size() == files.size();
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

namespace {

// Asked at the start of every run with the worked solution: an answer that
// found TikZ is kept in a record (tex_finds_record.h), and a current record
// answers without kpsewhich's 5 ms.
bool TikzFound(const TexFindsRecord& record, const std::vector<std::string>& files) {
  if (record.Current()) return true;
  const std::optional<std::vector<std::string>> found = Kpsewhich(files);
  if (!found || found->size() != files.size()) return false;
  record.Keep(*found, [] { return Kpsewhich({"-all", "texmf.cnf"}).value_or(std::vector<std::string>{}); });
  return true;
}

const std::vector<std::string>& TikzFiles() {
  static const std::vector<std::string> files{"tikz.sty"};
  return files;
}

}  // namespace

bool TikzInstalled() { return TikzFound(TexFindsRecord(TikzFiles(), RunFormatFolder()), TikzFiles()); }

bool TikzInstalled(const FormatFolder& folder) { return TikzFound(TexFindsRecord(TikzFiles(), folder), TikzFiles()); }

}  // namespace Kalotrax
