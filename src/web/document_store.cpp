// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/document_store.h"

#include <sys/random.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

namespace Kalotrax {

std::string NewDocumentId() {
  std::array<unsigned char, 16> bits{};
  std::size_t got = 0;
  while (got < bits.size()) {
    const ssize_t n = ::getrandom(bits.data() + got, bits.size() - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
    else if (errno != EINTR) std::abort();  // no randomness: no guessable IDs either
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string id;
  for (const unsigned char b : bits) {
    id += hex[b >> 4];
    id += hex[b & 15];
  }
  return id;
}

DocumentStore::DocumentStore(const std::string& parent, std::chrono::milliseconds keep) : keep_(keep) {
  std::string pattern = parent + "/kalotrax-web-XXXXXX";
  if (::mkdtemp(pattern.data()) != nullptr) root_ = pattern;
  if (Valid()) sweeper_ = std::jthread([this](const std::stop_token& stop) { Sweep(stop); });
}

DocumentStore::~DocumentStore() {
  sweeper_.request_stop();
  if (sweeper_.joinable()) sweeper_.join();
  std::error_code ignored;
  if (Valid()) std::filesystem::remove_all(root_, ignored);
}

std::string DocumentStore::NewFolder() {
  std::string pattern = root_ + "/run-XXXXXX";
  return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

std::string DocumentStore::Publish(const std::string& folder, std::vector<std::string> files) {
  std::string id = NewDocumentId();
  const std::lock_guard lock(mutex_);
  runs_[id] = Run{folder, std::move(files), Clock::now() + keep_};
  return id;
}

void DocumentStore::Discard(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

std::optional<std::string> DocumentStore::Find(std::string_view id, std::string_view file) {
  const std::lock_guard lock(mutex_);
  const auto run = runs_.find(id);
  if (run == runs_.end() || Clock::now() >= run->second.expires) return std::nullopt;
  const std::vector<std::string>& files = run->second.files;
  if (std::find(files.begin(), files.end(), file) == files.end()) return std::nullopt;
  return run->second.folder + "/" + std::string(file);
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
      expired.push_back(std::move(run->second.folder));
      run = runs_.erase(run);
    }
  }
  for (const std::string& folder : expired) Discard(folder);
}

void DocumentStore::Sweep(const std::stop_token& stop) {
  // A tenth of the keeping time late at most, and never busy.
  const auto interval = std::clamp<std::chrono::milliseconds>(keep_ / 10, std::chrono::milliseconds(100),
                                                              std::chrono::milliseconds(30'000));
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    wake_.wait_for(lock, stop, interval, [] { return false; });
    lock.unlock();
    RemoveExpired(Clock::now());
    lock.lock();
  }
}

}  // namespace Kalotrax
