// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A temporary folder PARENT/PREFIX-XXXXXX that holds a lock (`.lock`, flock)
// for as long as its owner lives, and is deleted with it. Whatever kills the
// owner (also SIGKILL) ends the lock: the next owner of the same prefix
// deletes the folders whose lock nobody holds, whatever process ids have been
// reused since. The folder is made under a hidden name and renamed once
// locked, so that no one ever sees it unlocked.

#include <string>
#include <string_view>

#include "support/unique_fd.h"

namespace Kalotrax {

class LockedFolder {
 public:
  // Deletes the dead PREFIX-* folders under `parent`, then makes a new one;
  // throws RunError when it cannot.
  LockedFolder(const std::string& parent, const std::string& prefix);
  LockedFolder(const LockedFolder&) = delete;
  LockedFolder& operator=(const LockedFolder&) = delete;
  ~LockedFolder();

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  UniqueFd lock_;
};

// FOLDER/NAME.
std::string InFolder(std::string folder, std::string_view name);

// Deletes a folder with all it holds; a folder already gone is no failure.
void RemoveFolder(const std::string& folder);

}  // namespace Kalotrax
