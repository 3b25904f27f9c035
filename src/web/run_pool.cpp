// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/run_pool.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

namespace Kalotrax {

// Runs submitted jobs on a fixed set of threads, with limits for the whole pool and for each
// client. Submit admits a job to the queue or refuses it; Work takes the first one whose client is
// below its share, runs it unlocked and then wakes the others. The queue, the busy count and the
// client counts change only under the mutex. Stop empties the queue and signals the descriptor
// before it joins the threads.
RunPool::RunPool(int jobs, int queue, ClientShare share)
    : jobs_(jobs), queue_(queue), share_(share), stopFd_(::eventfd(0, EFD_CLOEXEC)) {
  threads_.reserve(static_cast<std::size_t>(jobs));
  for (int i = 0; i < jobs; ++i) {
    threads_.emplace_back([this](const std::stop_token& stop) { Work(stop); });
  }
}

RunPool::~RunPool() { Stop(); }

RunPool::Admission RunPool::Submit(std::function<void()> job, const std::string& client) {
  {
    const std::lock_guard lock(mutex_);
    // With 2 jobs and a queue of 3, the sixth run at once is refused, whether the others have
    // started or not.
    if (busy_ + static_cast<int>(waiting_.size()) >= jobs_ + queue_) return Admission::Busy;
    if (!client.empty()) {
      const auto known = clients_.find(client);
      const Counts counts = known == clients_.end() ? Counts{} : known->second;
      // Added as long long because both shares default to the largest int, whose sum would
      // overflow.
      if (static_cast<long long>(counts.running) + counts.waiting >= static_cast<long long>(share_.runs) + share_.queue) {
        return Admission::ClientBusy;
      }
    }
    waiting_.push_back(Waiting{std::move(job), client});
    Count(client, &Counts::waiting, 1);
  }
  ready_.notify_all();
  return Admission::Accepted;
}

// With the mutex held: the first waiting run whose client may start one more.
std::deque<RunPool::Waiting>::iterator RunPool::NextRunnable() {
  // Oldest first, but a client at its share is passed over, so its waiting runs don't hold up
  // those of others.
  return std::find_if(waiting_.begin(), waiting_.end(), [this](const Waiting& waiting) {
    const auto counts = clients_.find(waiting.client);
    return waiting.client.empty() || counts == clients_.end() || counts->second.running < share_.runs;
  });
}

void RunPool::Count(const std::string& client, int Counts::*field, int change) {
  if (client.empty()) return;
  Counts& counts = clients_[client];
  counts.*field += change;
  // Keeps the map from growing with every client ever seen; `counts` dangles after this.
  if (counts.running == 0 && counts.waiting == 0) clients_.erase(client);
}

void RunPool::Halt() {
  {
    const std::lock_guard lock(mutex_);
    for (const Waiting& waiting : waiting_) Count(waiting.client, &Counts::waiting, -1);
    waiting_.clear();
  }
  const std::uint64_t one = 1;
  // The counter is not read back here, so the descriptor stays readable for every run that polls
  // it.
  if (stopFd_.Valid()) (void)!::write(stopFd_.Get(), &one, sizeof one);
}

void RunPool::Stop() {
  Halt();
  // All are asked before the first join, so that they wind down together; the request also wakes
  // threads in the wait.
  for (std::jthread& thread : threads_) thread.request_stop();
  for (std::jthread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void RunPool::Work(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  // After a stop request this still returns true while a run can start, so a thread leaves only
  // once none can; Halt therefore clears the queue first.
  while (ready_.wait(lock, stop, [this] { return NextRunnable() != waiting_.end(); })) {
    const auto next = NextRunnable();
    std::function<void()> job = std::move(next->job);
    const std::string client = std::move(next->client);
    waiting_.erase(next);
    // A moved run changes from waiting to running under one lock, so Submit never sees it missing
    // from the client's total.
    Count(client, &Counts::waiting, -1);
    Count(client, &Counts::running, 1);
    ++busy_;
    lock.unlock();
    job();
    // Destroys what the job captured while the mutex is free and before its slot is given back.
    job = nullptr;
    lock.lock();
    --busy_;
    Count(client, &Counts::running, -1);
    // A run of this client may wait behind its share: another thread may take it.
    ready_.notify_all();
  }
}

}  // namespace Kalotrax
