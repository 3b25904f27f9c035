// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The runs' folders and the documents they offer. A folder of the server's
// own holds one folder per run; a run's documents are reached by an ID of
// 128 random bits and their exact file names only, and are deleted once
// they have been kept long enough. No path is ever built from a request.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Kalotrax {

class DocumentStore {
 public:
  using Clock = std::chrono::steady_clock;

  // Makes the server's folder under `parent`; Valid() tells whether it could.
  DocumentStore(const std::string& parent, std::chrono::milliseconds keep);
  DocumentStore(const DocumentStore&) = delete;
  DocumentStore& operator=(const DocumentStore&) = delete;
  // Deletes every folder, the server's own included.
  ~DocumentStore();

  bool Valid() const { return !root_.empty(); }
  const std::string& Root() const { return root_; }

  // A new, empty folder for one run; empty when none can be made.
  std::string NewFolder();
  // Offers `files` of `folder` under a new ID, until the keeping time ends.
  std::string Publish(const std::string& folder, std::vector<std::string> files);
  // Deletes a run's folder that offers nothing.
  static void Discard(const std::string& folder);
  // The path of a document, when the ID and the file name are known.
  std::optional<std::string> Find(std::string_view id, std::string_view file);

 private:
  struct Run {
    std::string folder;
    std::vector<std::string> files;
    Clock::time_point expires;
  };
  void Sweep(const std::stop_token& stop);
  void RemoveExpired(Clock::time_point now);

  std::string root_;
  const std::chrono::milliseconds keep_;
  std::mutex mutex_;
  std::map<std::string, Run, std::less<>> runs_;
  std::condition_variable_any wake_;
  std::jthread sweeper_;  // last: it uses the members above
};

// 128 random bits as 32 lower-case hex digits, from the kernel's generator.
std::string NewDocumentId();

}  // namespace Kalotrax
