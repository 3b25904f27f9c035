// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The runs' folders and the documents they offer. A folder of the server's
// own holds one folder per run; a run's documents are reached by an ID of
// 128 random bits and their exact file names only. No path is ever built
// from a request.
//
// Everything kept has one budget: the kept runs plus room for every run
// under way stay within `storeMax`. A new run makes room by deleting the
// oldest kept runs first, also when the disk fills before the budget does;
// so a run's keeping time is the latest time its documents go. A document
// being sent keeps its run's files on disk, and so in the budget, until the
// last download of them ends, also when the run is evicted or expires.
//
// The server's folder is a LockedFolder: a new server deletes the folders
// that killed servers left.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "files/locked_folder.h"

namespace Kalotrax {

// From the server's settings (WebOptions), which hold their defaults.
struct StoreLimits {
  std::chrono::milliseconds keep{};
  std::uint64_t storeMax = 0;  // kept runs and runs under way together
  std::uint64_t perRun = 0;    // the room a run under way holds
  std::size_t maxRuns = 0;     // kept runs at most
};

class DocumentStore;

// The folder of one run under way, with its room in the budget; deleted
// with its files unless published.
class RunFolder {
 public:
  RunFolder(DocumentStore& store, std::string path) : store_(&store), path_(std::move(path)) {}
  RunFolder(RunFolder&& other) noexcept;
  RunFolder& operator=(RunFolder&&) = delete;
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  ~RunFolder();
  const std::string& Path() const { return path_; }
  // Deletes the folder now unless it was published.
  void Finish();

 private:
  friend class DocumentStore;
  DocumentStore* store_;
  std::string path_;  // empty once published or moved
};

// The path of a document and its hold on the disk budget while it is read.
struct Borrowed {
  std::string path;
  std::shared_ptr<const void> hold;
};

struct Published {
  std::string id;
  std::chrono::system_clock::time_point expires;  // at the latest
};

class DocumentStore {
 public:
  using Clock = std::chrono::steady_clock;

  // Deletes what dead servers left under `parent`, then makes the server's
  // own folder there; throws RunError when it cannot.
  DocumentStore(const std::string& parent, StoreLimits limits);
  DocumentStore(const DocumentStore&) = delete;
  DocumentStore& operator=(const DocumentStore&) = delete;
  // Deletes every folder, the server's own included.
  ~DocumentStore();

  const std::string& Root() const { return folder_.Path(); }

  // A new folder for one run, after making room for it; throws RunError
  // when the runs under way hold the whole budget.
  RunFolder Begin();
  // Offers `files` of the folder under a new ID and deletes everything else
  // in it; with no files the folder is deleted.
  std::optional<Published> Publish(RunFolder& folder, const std::vector<std::string>& files);
  // The path of a document, when the ID and the file name are known.
  std::optional<std::string> Find(std::string_view id, std::string_view file);
  // The same, for reading it: the run's files stay until `hold` goes.
  std::optional<Borrowed> Borrow(std::string_view id, std::string_view file);
  // What the kept runs take, in bytes as the disk counts them.
  std::uint64_t KeptBytes();

 private:
  friend class RunFolder;
  struct Run {
    std::string folder;
    std::vector<std::string> files;
    Clock::time_point expires;
    std::uint64_t bytes = 0;
    int readers = 0;  // downloads under way
  };
  void End(RunFolder& folder);
  bool EvictOldest(std::vector<std::string>& doomed);
  void Drop(std::map<std::string, Run, std::less<>>::iterator run, std::vector<std::string>& doomed);
  void GiveBack(const std::string& id);
  bool RoomOnDisk() const;
  void Sweep(const std::stop_token& stop);
  void RemoveExpired(Clock::time_point now);

  const StoreLimits limits_;
  const LockedFolder folder_;
  std::mutex mutex_;
  std::map<std::string, Run, std::less<>> runs_;
  std::uint64_t kept_ = 0;     // bytes of runs_
  std::map<std::string, Run, std::less<>> draining_;  // gone, but still being sent
  std::uint64_t drainingBytes_ = 0;
  std::uint64_t reserved_ = 0; // room of the runs under way
  std::condition_variable_any wake_;
  std::jthread sweeper_;  // last: it uses the members above
};

// 128 random bits as 32 lower-case hex digits, from the kernel's generator.
std::string NewDocumentId();

}  // namespace Kalotrax
