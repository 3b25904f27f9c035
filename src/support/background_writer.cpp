// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/background_writer.h"

#include <unistd.h>

#include <cerrno>

namespace STD {

// Blocks still queued are written before the join returns, as Run leaves only on an empty queue;
// the descriptor must stay open until then.
BackgroundWriter::~BackgroundWriter() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

int BackgroundWriter::Submit(Block& block) {
  std::unique_lock lock(mutex_);
  // The block Run has taken out no longer counts: with 4 queued and one being written, five are
  // under way and the caller waits.
  changed_.wait(lock, [this] { return error_ != 0 || queued_.size() < MaxQueued; });
  if (error_ != 0) return error_;
  Block next;
  if (!spare_.empty() && spare_.back().capacity == block.capacity) {
    next = std::move(spare_.back());
    spare_.pop_back();
  } else {
    next = Block(block.capacity);
  }
  queued_.push_back(std::move(block));
  block = std::move(next);
  // Started under the mutex, so the new thread cannot look at the queue before the unlock below.
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  lock.unlock();
  changed_.notify_all();
  return 0;
}

int BackgroundWriter::Drain() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queued_.empty() && !writing_; });
  return error_;
}

void BackgroundWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (queued_.empty()) return;  // stopping, and all is written
    Block block = std::move(queued_.front());
    queued_.pop_front();
    // Keeps Drain waiting while the last block is out of the queue but not yet in the file.
    writing_ = true;
    const bool failed = error_ != 0;
    lock.unlock();

    int err = 0;
    // After a failure nothing more is written: the document ends where it failed.
    for (std::size_t done = 0; !failed && done < block.size;) {
      const ssize_t n = ::write(fd_, block.data.get() + done, block.size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write of 0 bytes sets no errno, so it is given one; otherwise the loop would never
        // end.
        err = n < 0 ? errno : ENOSPC;
        break;
      }
      done += static_cast<std::size_t>(n);
    }

    lock.lock();
    if (err != 0 && error_ == 0) error_ = err;
    block.size = 0;
    if (spare_.size() < MaxQueued) spare_.push_back(std::move(block));
    writing_ = false;
    // Submit, Drain and Run share this condition, so waking just one could miss the thread that
    // can go on.
    changed_.notify_all();
  }
}

}  // namespace STD
