// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/locked_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QString>
#include <filesystem>

#include "support/run_error.h"
#include "support/visible_text.h"

namespace Kalotrax {
namespace {

// Makes temporary folders whose lock shows that their owner lives, and clears away those left
// behind. The constructor first removes the dead folders, then makes a hidden one, locks it and
// renames it to its visible name; the destructor deletes it. A folder counts as dead when its lock
// can be taken without waiting. Failures to delete are ignored throughout.
const std::string LockName = ".lock";

}  // namespace

std::string InFolder(std::string folder, std::string_view name) {
  folder += '/';
  folder += name;
  return folder;
}

void RemoveFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

namespace {

// Deletes the PREFIX-* folders under `parent` whose lock nobody holds.
void RemoveDeadFolders(const std::string& parent, const std::string& prefix) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(parent, error)) {
    const std::string name = entry.path().filename().string();
    std::error_code ignored;
    // is_directory follows symbolic links, hence the separate test that skips them.
    if (name.rfind(prefix + "-", 0) != 0 || !entry.is_directory(ignored) || entry.is_symlink(ignored)) continue;
    const std::string folder = entry.path().string();
    const UniqueFd lock(::open(InFolder(folder, LockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!lock.Valid()) continue;  // not such a folder, or not ours to judge
    // LOCK_NB fails at once when the owner lives. The lock taken here is held until the folder is
    // deleted, as `lock` ends with the loop's turn.
    if (::flock(lock.Get(), LOCK_EX | LOCK_NB) == 0) RemoveFolder(folder);
  }
}

}  // namespace

LockedFolder::LockedFolder(const std::string& parent, const std::string& prefix) {
  RemoveDeadFolders(parent, prefix);
  // A failing mkdtemp ends the attempts; any later failure removes the hidden folder and tries
  // another name.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string hidden = InFolder(parent, "." + prefix + "-XXXXXX");
    if (::mkdtemp(hidden.data()) == nullptr) break;
    lock_.Reset(::open(InFolder(hidden, LockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    // Keeps the six characters mkdtemp chose: ".run-Ab12Cd" becomes "run-Ab12Cd".
    std::string visible = InFolder(parent, prefix + "-" + hidden.substr(hidden.size() - 6));
    if (lock_.Valid() && RetryOnEintr([this] { return ::flock(lock_.Get(), LOCK_EX); }) == 0 && ::access(visible.c_str(), F_OK) != 0 &&
        ::rename(hidden.c_str(), visible.c_str()) == 0) {
      path_ = std::move(visible);
      return;
    }
    lock_.Reset();
    RemoveFolder(hidden);
  }
  throw RunError(ErrorKind::OutputUnwritable, PathFileAccess, QStringLiteral("In %1 lässt sich kein Ordner anlegen.")
                                     .arg(VisibleText(QString::fromStdString(parent))));
}

LockedFolder::~LockedFolder() {
  RemoveFolder(path_);
  lock_.Reset();  // after the folder is gone: no other run takes it for dead before
}

}  // namespace Kalotrax
