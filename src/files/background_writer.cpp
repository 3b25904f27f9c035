// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/background_writer.h"

#include <unistd.h>

#include <cstring>
#include <system_error>

#include "files/descriptor_write.h"

namespace Kalotrax {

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
  changed_.wait(lock, [this] { return error_ != 0 || queued_.size() < MaxQueued; });
  if (error_ != 0) return error_;
  if (synchronous_) {
    // No thread to be had: the block is written here, and reused.
    error_ = Write(block);
    block.size = 0;
    return error_;
  }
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
      error_ = Write(queued);
      return error_;
    }
  }
  lock.unlock();
  changed_.notify_all();
  return 0;
}

int BackgroundWriter::Drain() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queued_.empty() && !writing_; });
  return error_;
}

int BackgroundWriter::SubmitAndDrain(Block& block) {
  {
    const std::lock_guard lock(mutex_);
    if (!thread_.joinable()) {
      // Nothing is queued without a thread: this block is the next to go.
      if (error_ == 0) error_ = Write(block);
      block.size = 0;
      return error_;
    }
  }
  const int err = Submit(block);
  const int drained = Drain();
  return err != 0 ? err : drained;
}

void BackgroundWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (queued_.empty()) return;  // stopping, and all is written
    Block block = std::move(queued_.front());
    queued_.pop_front();
    writing_ = true;
    const bool failed = error_ != 0;
    lock.unlock();

    // After a failure nothing more is written: the document ends where it failed.
    const int err = failed ? 0 : Write(block);

    lock.lock();
    if (err != 0 && error_ == 0) error_ = err;
    block.size = 0;
    if (spare_.size() < MaxQueued) spare_.push_back(std::move(block));
    writing_ = false;
    changed_.notify_all();
  }
}

}  // namespace Kalotrax

namespace Kalotrax {

int BackgroundWriter::Write(const Block& block) {
  std::size_t done = 0;
  const int err = WriteAll(fd_, {block.data.get(), block.size}, &done);
  // memrchr, not a loop: a block inside a formula line of megabytes holds no
  // line end at all, and is searched whole.
  if (const void* lf = ::memrchr(block.data.get(), '\n', done); lf != nullptr) {
    lineEnd_ = offset_ + (static_cast<const char*>(lf) - block.data.get()) + 1;
  }
  offset_ += static_cast<off_t>(done);
  // A write that stopped within a line leaves the file at its last whole one.
  if (err != 0 && cutToLine_ && lineEnd_ < offset_) {
    // Best effort: the write error already ends the run and is what is reported.
    [[maybe_unused]] const int cut = ::ftruncate(fd_, lineEnd_);
  }
  return err;
}

}  // namespace Kalotrax
