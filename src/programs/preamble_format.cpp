// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/preamble_format.h"

#include "programs/tex_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "files/descriptor_write.h"
#include "support/run_error.h"
#include "support/unique_fd.h"

namespace Kalotrax {
namespace {

// The environment variable with which the web server names its formats' folder.
constexpr const char* FolderVariable = "KALOTRAX_TEX_FORMATS";
constexpr std::string_view StampHead = "kalotrax-format 1";
constexpr std::string_view BeginDocument = "\\begin{document}\r\n";
// Ends the format's preamble: the document's own preamble, up to its
// \begin{document}, is then passed over, so that the unchanged document
// compiles with the format.
constexpr std::string_view SkipPreamble =
    "\\makeatletter\\long\\def\\documentclass#1\\begin#2{\\begin{document}}\\makeatother\\dump\r\n";
constexpr int MakingMilliseconds = 120000;

// ---------------------------------------------------------------------------
// Files and folders

// A folder of this user's that no one else may write to, reached without a link.
bool PrivateFolder(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// A folder in which no one else may replace what this user made: this user's
// or root's, and writable by others only with the sticky bit.
bool SafeParent(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (st.st_uid != ::geteuid() && st.st_uid != 0) return false;
  return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0;
}

}  // namespace

// Size, modification time and inode: what changes when a package or pdftex is updated.
std::optional<std::string> FileIdentity(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  std::ostringstream out;
  out << st.st_size << ' ' << st.st_mtim.tv_sec << ' ' << st.st_mtim.tv_nsec << ' ' << st.st_ino;
  return out.str();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes `bytes` as `path`, whole or not at all.
bool WriteWhole(const std::string& path, std::string_view bytes) {
  std::string fresh = path + ".XXXXXX";
  UniqueFd fd(::mkostemp(fresh.data(), O_CLOEXEC));
  if (!fd.Valid()) return false;
  const bool written = WriteAll(fd.Get(), bytes) == 0;
  if (fd.Close() == 0 && written && ::rename(fresh.c_str(), path.c_str()) == 0) return true;
  ::unlink(fresh.c_str());
  return false;
}

namespace {

// The format that pdflatex dumped, inflated into a new file of `folder`: a
// stored format is read without zlib. Its name in the folder, or nothing.
std::optional<std::string> Inflate(const std::string& dumped, const std::string& folder, const std::string& base) {
  gzFile in = ::gzopen(dumped.c_str(), "rb");
  if (in == nullptr) return std::nullopt;
  std::string path = InFolder(folder, base + "-XXXXXX.fmt");
  UniqueFd fd(::mkostemps(path.data(), 4, O_CLOEXEC));
  bool good = fd.Valid();
  std::array<char, std::size_t{1} << 16> piece{};
  while (good) {
    const int n = ::gzread(in, piece.data(), static_cast<unsigned>(piece.size()));
    if (n <= 0) {
      good = n == 0;
      break;
    }
    good = WriteAll(fd.Get(), std::string_view(piece.data(), static_cast<std::size_t>(n))) == 0;
  }
  ::gzclose(in);
  const bool made = fd.Valid();
  if (fd.Close() != 0) good = false;
  if (good) return path.substr(folder.size() + 1);
  if (made) ::unlink(path.c_str());
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// The stamp beside a format

}  // namespace

// buf_size is set for each run and is no part of a format; this program's
// own variables are not TeX's.
std::string TexEnvironment() {
  std::vector<std::string_view> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    const bool setting = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
    const bool search = name.find("TEX") != std::string_view::npos || name.find("KPSE") != std::string_view::npos ||
                        name.find("INPUTS") != std::string_view::npos || name.find("SELFAUTO") != std::string_view::npos;
    if ((setting || search) && name != "buf_size" && name.rfind("KALOTRAX_", 0) != 0) entries.push_back(text);
  }
  std::sort(entries.begin(), entries.end());
  std::string joined;
  for (const std::string_view entry : entries) (joined += entry) += '\0';
  return joined;
}

bool FilesUnchanged(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    std::size_t at = 0;
    for (int field = 0; field < 4 && at != std::string::npos; ++field) at = file.find(' ', at + 1);
    if (at == std::string::npos || FileIdentity(file.substr(at + 1)) != file.substr(0, at)) return false;
  }
  return !files.empty();
}

namespace {

// What a format is made from: the preamble and TeX's environment.
std::string FormatKey(std::string_view preamble) {
  const std::string made = std::string(preamble) + '\0' + TexEnvironment();
  return QCryptographicHash::hash(QByteArrayView(made.data(), static_cast<qsizetype>(made.size())),
                                  QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

// preamble-0123456789abcdef: the file names of one preamble's format.
std::string BaseName(const std::string& hash) { return "preamble-" + hash.substr(0, 16); }

struct Stamp {
  std::string hash;    // FormatKey, of the whole preamble and the environment
  std::string format;  // the format's file name in the folder; empty: making it failed
  std::vector<std::string> files;  // "IDENTITY PATH" of each file read while making it
};

std::string StampText(const Stamp& stamp) {
  std::string text = std::string(StampHead) + "\npreamble " + stamp.hash + "\nformat " +
                     (stamp.format.empty() ? "-" : stamp.format) + '\n';
  for (const std::string& file : stamp.files) text += "file " + file + '\n';
  return text;
}

std::optional<Stamp> ReadStamp(const std::string& path) {
  std::istringstream lines(ReadAll(path));
  std::string line;
  Stamp stamp;
  if (!std::getline(lines, line) || line != StampHead) return std::nullopt;
  if (!std::getline(lines, line) || line.rfind("preamble ", 0) != 0) return std::nullopt;
  stamp.hash = line.substr(9);
  if (!std::getline(lines, line) || line.rfind("format ", 0) != 0) return std::nullopt;
  stamp.format = line.substr(7);
  if (stamp.format == "-") stamp.format.clear();
  while (std::getline(lines, line)) {
    if (line.rfind("file ", 0) != 0) return std::nullopt;
    stamp.files.push_back(line.substr(5));
  }
  return stamp;
}

// The stamp of `preamble` in `folder` when it is current.
std::optional<Stamp> CurrentStamp(const FormatFolder& folder, std::string_view preamble, const std::string& hash) {
  std::optional<Stamp> stamp = ReadStamp(InFolder(folder.path, BaseName(hash) + ".stamp"));
  if (!stamp || stamp->hash != hash || preamble.empty() || !FilesUnchanged(stamp->files)) return std::nullopt;
  return stamp;
}

std::optional<std::string> FormatPath(const FormatFolder& folder, const Stamp& stamp) {
  if (stamp.format.empty()) return std::nullopt;
  const std::string path = InFolder(folder.path, stamp.format);
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return path;
}

// ---------------------------------------------------------------------------
// Making a format

// The files pdflatex read, from its recorder file: those of the TeX tree
// have absolute names, the preamble in the working folder a plain one.
std::vector<std::string> RecordedFiles(const std::string& recorder, const std::string& pdflatex) {
  std::set<std::string> paths{pdflatex};
  std::istringstream lines(ReadAll(recorder));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("INPUT /", 0) == 0) paths.insert(line.substr(6));
  }
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    if (const std::optional<std::string> identity = FileIdentity(path)) files.push_back(*identity + ' ' + path);
  }
  return files;
}

// pdflatex -ini in `work` on the preamble; false when it failed. nullopt
// when it was stopped on request or did not end in time.
std::optional<bool> Dump(const std::string& work, std::string_view preamble, const std::string& pdflatex,
                         const std::function<bool()>& interrupted) {
  std::string source(preamble.substr(0, preamble.size() - BeginDocument.size()));
  source += SkipPreamble;
  if (!WriteWhole(InFolder(work, "preamble.tex"), source)) return std::nullopt;
  QProcess tex;
  tex.setWorkingDirectory(QString::fromStdString(work));
  tex.setStandardOutputFile(QProcess::nullDevice());
  tex.setStandardErrorFile(QProcess::nullDevice());
  tex.start(QString::fromStdString(pdflatex),
            {QStringLiteral("-ini"), QStringLiteral("-recorder"), QStringLiteral("-interaction=nonstopmode"),
             QStringLiteral("-halt-on-error"), QStringLiteral("-no-shell-escape"), QStringLiteral("-jobname=preamble"),
             QStringLiteral("&pdflatex"), QStringLiteral("preamble.tex")},
            QIODevice::NotOpen);
  if (!tex.waitForStarted(-1)) return false;
  for (int waited = 0; !tex.waitForFinished(200); waited += 200) {
    if ((interrupted && interrupted()) || waited >= MakingMilliseconds) {
      tex.kill();
      tex.waitForFinished(-1);
      return std::nullopt;
    }
  }
  return tex.exitStatus() == QProcess::NormalExit && tex.exitCode() == 0;
}

// Makes the format under the preamble's lock, held by one run at a time.
std::optional<std::string> MakeLocked(const FormatFolder& folder, std::string_view preamble, const std::string& hash,
                                      const std::string& pdflatex, const std::function<bool()>& interrupted) {
  // Another run may have made it while this one waited for the lock.
  if (const std::optional<Stamp> made = CurrentStamp(folder, preamble, hash)) return FormatPath(folder, *made);
  const std::string base = BaseName(hash);
  const std::optional<LockedFolder> work = [&]() -> std::optional<LockedFolder> {
    try {
      return std::optional<LockedFolder>(std::in_place, folder.path, "making");
    } catch (const RunError&) {
      return std::nullopt;
    }
  }();
  if (!work) return std::nullopt;
  const std::optional<bool> dumped = Dump(work->Path(), preamble, pdflatex, interrupted);
  if (!dumped) return std::nullopt;
  Stamp stamp{hash, {}, RecordedFiles(InFolder(work->Path(), "preamble.fls"), pdflatex)};
  if (*dumped) {
    const std::optional<std::string> inflated = Inflate(InFolder(work->Path(), "preamble.fmt"), folder.path, base);
    if (!inflated) return std::nullopt;  // a full disk: tried again next time
    stamp.format = *inflated;
  }
  const std::string stampPath = InFolder(folder.path, base + ".stamp");
  const std::optional<Stamp> former = ReadStamp(stampPath);
  if (!WriteWhole(stampPath, StampText(stamp))) {
    if (!stamp.format.empty()) ::unlink(InFolder(folder.path, stamp.format).c_str());
    return std::nullopt;
  }
  if (former && !former->format.empty() && former->format != stamp.format) {
    ::unlink(InFolder(folder.path, former->format).c_str());
  }
  return FormatPath(folder, stamp);
}

}  // namespace

// ---------------------------------------------------------------------------

std::optional<FormatFolder> RunFormatFolder() {
  if (const char* given = std::getenv(FolderVariable); given != nullptr && *given != '\0') {
    if (!PrivateFolder(given)) return std::nullopt;
    return FormatFolder{given, false};
  }
  std::string cache;
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg == '/') {
    cache = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
    cache = InFolder(home, ".cache");
  } else {
    return std::nullopt;
  }
  ::mkdir(cache.c_str(), 0700);
  const std::string folder = InFolder(cache, "kalotrax");
  ::mkdir(folder.c_str(), 0700);
  if (!SafeParent(cache) || !PrivateFolder(folder)) return std::nullopt;
  return FormatFolder{folder, true};
}

std::string PreambleText(std::span<const std::string_view> lines) {
  std::string text;
  for (const std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

std::string_view PreambleOf(std::string_view head) {
  for (std::size_t at = 0; at < head.size();) {
    if (head.compare(at, BeginDocument.size(), BeginDocument) == 0) return head.substr(0, at + BeginDocument.size());
    at = head.find('\n', at);
    if (at == std::string_view::npos) break;
    ++at;
  }
  return {};
}

std::optional<std::string> FindFormat(const FormatFolder& folder, std::string_view preamble) {
  const std::string hash = FormatKey(preamble);
  const std::optional<Stamp> stamp = CurrentStamp(folder, preamble, hash);
  return stamp ? FormatPath(folder, *stamp) : std::nullopt;
}

std::optional<std::string> ProvideFormat(const FormatFolder& folder, std::string_view preamble,
                                         const std::string& pdflatex, const std::function<bool()>& interrupted) {
  const std::string hash = FormatKey(preamble);
  if (const std::optional<Stamp> stamp = CurrentStamp(folder, preamble, hash)) return FormatPath(folder, *stamp);
  if (!folder.mayMake || preamble.empty() || pdflatex.empty()) return std::nullopt;
  // One run makes it; one that finds the lock taken compiles with the stock format meanwhile.
  const UniqueFd lock(::open(InFolder(folder.path, BaseName(hash) + ".lock").c_str(),
                             O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock.Valid()) return std::nullopt;
  if (::flock(lock.Get(), LOCK_EX | LOCK_NB) != 0) return std::nullopt;
  return MakeLocked(folder, preamble, hash, pdflatex, interrupted);
}

RunFormats::RunFormats(const std::vector<std::string>& preambles, const std::string& pdflatex)
    : folder_(QFile::encodeName(QDir::tempPath()).toStdString(), "kalotrax-formats") {
  const FormatFolder folder{folder_.Path(), true};
  for (const std::string& preamble : preambles) ProvideFormat(folder, PreambleOf(preamble), pdflatex, {});
  ::setenv(FolderVariable, folder_.Path().c_str(), 1);
}

}  // namespace Kalotrax
