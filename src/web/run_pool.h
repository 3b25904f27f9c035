// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `jobs` threads that make the runs, and at most `queue` runs waiting for
// one; a run beyond both is refused at once, so that a crowd gets 503 and
// not a hang. The threads live as long as the pool.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Kalotrax {

class RunPool {
 public:
  RunPool(int jobs, int queue);
  RunPool(const RunPool&) = delete;
  RunPool& operator=(const RunPool&) = delete;
  ~RunPool();

  // False, at once, when every thread is busy and the queue is full.
  bool Submit(std::function<void()> job);
  // Readable once Stop() has begun: runs under way end as at their time limit.
  int StopFd() const { return stopFd_; }
  // Drops the waiting runs and ends those under way, without waiting.
  void Halt();
  // Halts and joins the threads.
  void Stop();

 private:
  void Work(const std::stop_token& stop);

  const int jobs_;
  const int queue_;
  int stopFd_ = -1;
  std::mutex mutex_;
  std::condition_variable_any ready_;
  std::deque<std::function<void()>> waiting_;
  int busy_ = 0;
  std::vector<std::jthread> threads_;  // last: they use the members above
};

}  // namespace Kalotrax
