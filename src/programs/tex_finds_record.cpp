// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/tex_finds_record.h"

#include <unistd.h>

#include <QByteArrayView>
#include <QCryptographicHash>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "files/locked_folder.h"
#include "programs/tex_files.h"

namespace Kalotrax {
namespace {

constexpr std::string_view RecordHead = "kalotrax-tex-finds 1";

// The program that posix_spawnp starts for `name`: the first executable of
// that name in a folder of PATH; empty when PATH has none, or names a
// folder relative to the working folder before it.
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::istringstream folders(path);
  for (std::string folder; std::getline(folders, folder, ':');) {
    if (folder.empty() || folder.front() != '/') return {};
    std::string candidate = InFolder(folder, name);
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::string Hash(const std::string& text) {
  return QCryptographicHash::hash(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())),
                                  QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

// The file list of the TeX tree that holds `file`: the nearest ls-R above it.
std::optional<std::string> TreeList(const std::string& file) {
  for (std::size_t end = file.rfind('/'); end != std::string::npos && end > 0; end = file.rfind('/', end - 1)) {
    const std::string list = file.substr(0, end) + "/ls-R";
    if (::access(list.c_str(), R_OK) == 0) return list;
  }
  return std::nullopt;
}

// "IDENTITY PATH" of each of `paths` that exists.
std::vector<std::string> Identities(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    if (const std::optional<std::string> identity = FileIdentity(path)) files.push_back(*identity + ' ' + path);
  }
  return files;
}

}  // namespace

TexFindsRecord::TexFindsRecord(const std::vector<std::string>& files, std::optional<FormatFolder> folder)
    : folder_(std::move(folder)), kpsewhich_(OnPath("kpsewhich")) {
  std::string asked;
  for (const std::string& file : files) (asked += file) += '\0';
  key_ = Hash(asked + '\0' + kpsewhich_ + '\0' + TexEnvironment());
}

bool TexFindsRecord::Current() const {
  if (!folder_ || kpsewhich_.empty()) return false;
  std::istringstream lines(ReadAll(InFolder(folder_->path, "finds-" + key_.substr(0, 16) + ".stamp")));
  std::string line;
  if (!std::getline(lines, line) || line != RecordHead) return false;
  if (!std::getline(lines, line) || line != "key " + key_) return false;
  std::vector<std::string> files;
  while (std::getline(lines, line)) {
    if (line.rfind("file ", 0) != 0) return false;
    files.push_back(line.substr(5));
  }
  return FilesUnchanged(files);
}

void TexFindsRecord::Keep(const std::vector<std::string>& found,
                          const std::function<std::vector<std::string>()>& configuration) const {
  if (!folder_ || !folder_->mayMake || kpsewhich_.empty()) return;
  std::vector<std::string> paths{kpsewhich_};
  for (const std::string& file : found) {
    if (file.empty() || file.front() != '/') return;  // found relative to the working folder: not kept
    paths.push_back(file);
    if (const std::optional<std::string> list = TreeList(file)) paths.push_back(*list);
  }
  const std::vector<std::string> read = configuration();
  if (read.empty()) return;
  paths.insert(paths.end(), read.begin(), read.end());
  const std::vector<std::string> files = Identities(paths);
  if (files.size() != paths.size()) return;
  std::string text = std::string(RecordHead) + "\nkey " + key_ + '\n';
  for (const std::string& file : files) text += "file " + file + '\n';
  WriteWhole(InFolder(folder_->path, "finds-" + key_.substr(0, 16) + ".stamp"), text);
}

}  // namespace Kalotrax
