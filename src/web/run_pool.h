// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// `jobs` threads that make the runs, and at most `queue` runs waiting for
// one; a run beyond both is refused at once, so that a crowd gets 503 and
// not a hang. Each client has a share: at most `clientRuns` of its runs at
// once (the next waits, though a thread is free) and `clientQueue` more
// waiting; so one client cannot take everyone's. The threads live as long
// as the pool.

#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/unique_fd.h"

namespace Kalotrax {

struct ClientShare {
  int runs = std::numeric_limits<int>::max();
  int queue = std::numeric_limits<int>::max();
};

class RunPool {
 public:
  enum class Admission { Accepted, Busy, ClientBusy };

  RunPool(int jobs, int queue, ClientShare share = {});
  RunPool(const RunPool&) = delete;
  RunPool& operator=(const RunPool&) = delete;
  ~RunPool();

  // False, at once, when every thread is busy and the queue is full.
  bool Submit(std::function<void()> job) { return Submit(std::move(job), {}) == Admission::Accepted; }
  // Busy when the server's threads and queue are full, ClientBusy when the
  // client's share is; an empty client has none.
  Admission Submit(std::function<void()> job, const std::string& client);
  // Readable once Stop() has begun: runs under way end as at their time limit.
  int StopFd() const { return stopFd_.Get(); }
  // Drops the waiting runs and ends those under way, without waiting.
  void Halt();
  // Halts and joins the threads.
  void Stop();

 private:
  struct Waiting {
    std::function<void()> job;
    std::string client;
  };
  struct Counts {
    int running = 0;
    int waiting = 0;
  };
  void Work(const std::stop_token& stop);
  std::deque<Waiting>::iterator NextRunnable();
  void Count(const std::string& client, int Counts::*field, int change);

  const int jobs_;
  const int queue_;
  const ClientShare share_;
  UniqueFd stopFd_;
  std::mutex mutex_;
  std::condition_variable_any ready_;
  std::deque<Waiting> waiting_;
  std::map<std::string, Counts> clients_;  // of the clients with runs under way or waiting
  int busy_ = 0;
  std::vector<std::jthread> threads_;  // last: they use the members above
};

}  // namespace Kalotrax
