// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Blocks handled in order on a thread of their own: the run's thread hands
// a block on and goes on with the next. The thread starts with the first
// block; where none can be started, every block is handled at once instead.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "files/document.h"

namespace Kalotrax {

class BlockThread {
 public:
  // Does the work of one block and returns an errno, or 0; `caughtUp` when
  // no block waits behind it. After a failure no block is handled any more.
  using Handler = std::function<int(const Block& block, bool caughtUp)>;

  explicit BlockThread(Handler handler) : handler_(std::move(handler)) {}
  BlockThread(const BlockThread&) = delete;
  BlockThread& operator=(const BlockThread&) = delete;
  // Handles everything queued first.
  ~BlockThread();

  // Queues `block` behind the ones before and leaves an empty block of the
  // same room in its place. Waits while enough is queued. Returns the errno
  // of an earlier failure instead (0 when all went well); then nothing is
  // queued.
  int Submit(Block& block);
  // Waits until everything queued is handled; the first errno, or 0.
  int Drain();
  // Submit and Drain in one: while no thread runs yet, `block` is handled
  // here, so that a document of one block never starts the thread.
  int SubmitAndDrain(Block& block);

 private:
  void Run();
  // Handles `block` here, instead of the thread.
  int HandleHere(Block& block);

  static constexpr std::size_t MaxQueued = 4;

  Handler handler_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Block> queued_;
  std::vector<Block> spare_;
  bool handling_ = false;
  bool stopping_ = false;
  bool synchronous_ = false;
  int error_ = 0;
  std::thread thread_;
};

}  // namespace Kalotrax
