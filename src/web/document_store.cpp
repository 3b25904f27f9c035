// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/document_store.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

#include "files/locked_folder.h"
#include "support/run_error.h"

namespace Kalotrax {
namespace {

// What the disk counts for a folder beyond its files.
constexpr std::uint64_t FolderBytes = 4096;

// Counts allocated blocks, which st_blocks gives in units of 512 bytes, not the file's length: 8
// blocks are 4096 bytes. A file that cannot be examined counts 0.
std::uint64_t DiskBytes(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_blocks) * 512 : 0;
}

// Deletes everything in `folder` but `keep`.
void KeepOnly(const std::string& folder, const std::vector<std::string>& keep) {
  // A folder that cannot be opened yields the end iterator at once, so nothing is deleted and
  // nothing thrown here.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (std::find(keep.begin(), keep.end(), name) == keep.end()) {
      std::error_code ignored;
      std::filesystem::remove_all(entry.path(), ignored);
    }
  }
}

}  // namespace

std::string NewDocumentId() {
  std::array<unsigned char, 16> bits{};
  std::size_t got = 0;
  while (got < bits.size()) {
    // May return fewer bytes than asked, or be interrupted by a signal, so the loop asks for the
    // rest.
    const ssize_t n = ::getrandom(bits.data() + got, bits.size() - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
    else if (errno != EINTR) std::abort();  // no randomness: no guessable IDs either
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string id;
  for (const unsigned char b : bits) {
    // High half first: the byte 0xA7 becomes "a7".
    id += hex[b >> 4];
    id += hex[b & 15];
  }
  return id;
}

// Empties the other's path, so only one of the two objects ever gives the room back.
RunFolder::RunFolder(RunFolder&& other) noexcept : store_(other.store_), path_(std::exchange(other.path_, {})) {}

RunFolder::~RunFolder() { Finish(); }

// May be called again, as the destructor does: both End and Publish leave the path empty.
void RunFolder::Finish() {
  if (!path_.empty()) store_->End(*this);
}

DocumentStore::DocumentStore(const std::string& parent, StoreLimits limits)
    : limits_(limits), folder_(parent, "kalotrax-web") {
  sweeper_ = std::jthread([this](const std::stop_token& stop) { Sweep(stop); });
}

DocumentStore::~DocumentStore() {
  // Also ends the sweeper's wait, which was given the stop token; the join comes before any member
  // it uses is destroyed.
  sweeper_.request_stop();
  if (sweeper_.joinable()) sweeper_.join();
}

RunFolder DocumentStore::Begin() {
  std::vector<std::string> doomed;
  bool room = false;
  {
    const std::lock_guard lock(mutex_);
    // With storeMax 100, perRun 30, kept 50 and reserved 30 the sum is 110; evicting a run of 20
    // brings it to 90, which fits. A run still being read only moves its bytes to drainingBytes_,
    // so the loop goes on to the next.
    while (kept_ + drainingBytes_ + reserved_ + limits_.perRun > limits_.storeMax && EvictOldest(doomed)) {
    }
    room = kept_ + drainingBytes_ + reserved_ + limits_.perRun <= limits_.storeMax;
    // Reserved under the same lock as the check, so two runs beginning together cannot both take
    // the last room.
    if (room) reserved_ += limits_.perRun;
  }
  for (const std::string& folder : doomed) RemoveFolder(folder);
  // The disk may fill before the budget does.
  while (room && !RoomOnDisk()) {
    doomed.clear();
    {
      const std::lock_guard lock(mutex_);
      // With no kept run left to delete, the run goes ahead on the disk as it is.
      if (!EvictOldest(doomed)) break;
    }
    for (const std::string& folder : doomed) RemoveFolder(folder);
  }
  // mkdtemp replaces the X's in place, so this string then holds the folder's real path.
  std::string pattern = InFolder(folder_.Path(), "run-XXXXXX");
  if (room && ::mkdtemp(pattern.data()) != nullptr) return RunFolder(*this, pattern);
  if (room) {
    const std::lock_guard lock(mutex_);
    // No RunFolder exists yet that could give the reservation back.
    reserved_ -= limits_.perRun;
  }
  throw RunError(ErrorKind::Server, DiskFull, QStringLiteral("Der Server hat gerade keinen Platz für die Dokumente eines weiteren "
                                          "Laufs. Bitte gleich noch einmal versuchen."));
}

std::optional<Published> DocumentStore::Publish(RunFolder& folder, const std::vector<std::string>& files) {
  if (files.empty()) return std::nullopt;  // the folder goes with `folder`
  // Everything else must go first: only the files listed are counted below.
  KeepOnly(folder.path_, files);
  std::uint64_t bytes = FolderBytes;
  for (const std::string& file : files) bytes += DiskBytes(InFolder(folder.path_, file));
  // The caller gets the expiry in wall-clock time; the store keeps its own on the steady clock, so
  // setting the system clock does not move the deletion.
  Published published{NewDocumentId(), std::chrono::system_clock::now() + limits_.keep};
  std::vector<std::string> doomed;
  {
    const std::lock_guard lock(mutex_);
    while (runs_.size() >= limits_.maxRuns && EvictOldest(doomed)) {
    }
    // The reservation gives way to the real size under one lock: with perRun 30 and 4 bytes used,
    // 26 become free.
    reserved_ -= limits_.perRun;
    // Taking the path out of `folder` keeps its destructor from deleting the published files and
    // releasing the room a second time.
    runs_[published.id] = Run{std::exchange(folder.path_, {}), files, Clock::now() + limits_.keep, bytes};
    kept_ += bytes;
  }
  for (const std::string& gone : doomed) RemoveFolder(gone);
  return published;
}

void DocumentStore::End(RunFolder& folder) {
  // Files go before the reservation does, so their room is not promised to another run while they
  // still fill the disk.
  RemoveFolder(std::exchange(folder.path_, {}));
  const std::lock_guard lock(mutex_);
  reserved_ -= limits_.perRun;
}

std::optional<std::string> DocumentStore::Find(std::string_view id, std::string_view file) {
  const std::lock_guard lock(mutex_);
  const auto run = runs_.find(id);
  // An expired run is refused even when the sweeper has not reached it yet.
  if (run == runs_.end() || Clock::now() >= run->second.expires) return std::nullopt;
  const std::vector<std::string>& files = run->second.files;
  if (std::find(files.begin(), files.end(), file) == files.end()) return std::nullopt;
  return run->second.folder + "/" + std::string(file);
}

std::optional<Borrowed> DocumentStore::Borrow(std::string_view id, std::string_view file) {
  // Find takes the mutex itself, so it must return before the lock below. The run may go in
  // between, which is why it is looked up again.
  std::optional<std::string> path = Find(id, file);
  const std::lock_guard lock(mutex_);
  const auto run = runs_.find(id);
  if (!path || run == runs_.end()) return std::nullopt;
  // From here on Drop moves the run to draining_ instead of handing its folder over for deletion.
  ++run->second.readers;
  // Given back from the server's thread as the download ends; the store outlives the server.
  class Hold {
   public:
    Hold(DocumentStore& store, std::string_view id) : store_(store), id_(id) {}
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold() { store_.GiveBack(id_); }

   private:
    DocumentStore& store_;
    std::string id_;
  };
  return Borrowed{std::move(*path), std::make_shared<const Hold>(*this, id)};
}

void DocumentStore::GiveBack(const std::string& id) {
  std::string doomed;
  {
    const std::lock_guard lock(mutex_);
    // Still kept: only the count falls, and the folder stays until the run is evicted or expires.
    if (const auto run = runs_.find(id); run != runs_.end()) {
      --run->second.readers;
      return;
    }
    const auto run = draining_.find(id);
    // Only the last reader of a dropped run deletes its folder; with two downloads, the first to
    // end stops here.
    if (run == draining_.end() || --run->second.readers > 0) return;
    drainingBytes_ -= run->second.bytes;
    doomed = std::move(run->second.folder);
    draining_.erase(run);
  }
  RemoveFolder(doomed);
}

std::uint64_t DocumentStore::KeptBytes() {
  const std::lock_guard lock(mutex_);
  return kept_;
}

// With the mutex held: takes the oldest kept run out; its folder goes into
// `doomed`, to be deleted without the mutex.
bool DocumentStore::EvictOldest(std::vector<std::string>& doomed) {
  // Every run gets the same keeping time, so the earliest expiry belongs to the run published
  // first.
  const auto oldest = std::min_element(runs_.begin(), runs_.end(), [](const auto& a, const auto& b) {
    return a.second.expires < b.second.expires;
  });
  if (oldest == runs_.end()) return false;
  Drop(oldest, doomed);
  return true;
}

// With the mutex held: a kept run goes; its folder into `doomed`, or, while
// it is being sent, among the draining runs, still counted.
void DocumentStore::Drop(std::map<std::string, Run, std::less<>>::iterator run, std::vector<std::string>& doomed) {
  kept_ -= run->second.bytes;
  if (run->second.readers > 0) {
    drainingBytes_ += run->second.bytes;
    // Moves the map node whole, so the reader count and the ID that GiveBack looks for stay as
    // they were.
    draining_.insert(runs_.extract(run));
    return;
  }
  doomed.push_back(std::move(run->second.folder));
  runs_.erase(run);
}

bool DocumentStore::RoomOnDisk() const {
  struct statvfs disk {};
  // When the disk cannot be asked, it counts as having room, and no run is evicted for it.
  if (::statvfs(folder_.Path().c_str(), &disk) != 0) return true;
  return static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize >= limits_.perRun;
}

void DocumentStore::RemoveExpired(Clock::time_point now) {
  std::vector<std::string> expired;
  {
    const std::lock_guard lock(mutex_);
    for (auto run = runs_.begin(); run != runs_.end();) {
      if (now < run->second.expires) {
        ++run;
        continue;
      }
      // Steps on before Drop takes the element out of the map; iterators to the other elements
      // stay valid.
      Drop(run++, expired);
    }
  }
  for (const std::string& folder : expired) RemoveFolder(folder);
}

void DocumentStore::Sweep(const std::stop_token& stop) {
  // A tenth of the keeping time late at most, and never busy.
  const auto interval = std::clamp<std::chrono::milliseconds>(limits_.keep / 10, std::chrono::milliseconds(100),
                                                              std::chrono::milliseconds(30'000));
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    // The predicate is never true, so only the interval or a stop request ends the wait.
    wake_.wait_for(lock, stop, interval, [] { return false; });
    // RemoveExpired locks the mutex itself and deletes folders, so it must not be held here.
    lock.unlock();
    RemoveExpired(Clock::now());
    lock.lock();
  }
}

}  // namespace Kalotrax
