// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/block_thread.h"

#include <system_error>

namespace Kalotrax {

BlockThread::~BlockThread() {
  if (!thread_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

int BlockThread::HandleHere(Block& block) {
  error_ = handler_(block, true);
  block.size = 0;
  block.deferred.clear();
  return error_;
}

int BlockThread::Submit(Block& block) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return error_ != 0 || queued_.size() < MaxQueued; });
  if (error_ != 0) return error_;
  // No thread to be had: the block is handled here, and reused.
  if (synchronous_) return HandleHere(block);
  Block next;
  if (!spare_.empty() && spare_.back().capacity == block.capacity) {
    next = std::move(spare_.back());
    spare_.pop_back();
  } else {
    next = Block(block.capacity);
  }
  queued_.push_back(std::move(block));
  block = std::move(next);
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      synchronous_ = true;
      Block queued = std::move(queued_.back());
      queued_.pop_back();
      return HandleHere(queued);
    }
  }
  lock.unlock();
  changed_.notify_all();
  return 0;
}

int BlockThread::Drain() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queued_.empty() && !handling_; });
  return error_;
}

int BlockThread::SubmitAndDrain(Block& block) {
  {
    const std::lock_guard lock(mutex_);
    if (!thread_.joinable()) {
      // Nothing is queued without a thread: this block is the next to go.
      if (error_ == 0) return HandleHere(block);
      block.size = 0;
      return error_;
    }
  }
  const int err = Submit(block);
  const int drained = Drain();
  return err != 0 ? err : drained;
}

void BlockThread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (queued_.empty()) return;  // stopping, and all is handled
    Block block = std::move(queued_.front());
    queued_.pop_front();
    handling_ = true;
    const bool failed = error_ != 0;
    const bool caughtUp = queued_.empty();
    lock.unlock();

    // After a failure nothing more is handled: the document ends where it failed.
    const int err = failed ? 0 : handler_(block, caughtUp);

    lock.lock();
    if (err != 0 && error_ == 0) error_ = err;
    block.size = 0;
    block.deferred.clear();
    if (spare_.size() < MaxQueued) spare_.push_back(std::move(block));
    handling_ = false;
    changed_.notify_all();
  }
}

}  // namespace Kalotrax
