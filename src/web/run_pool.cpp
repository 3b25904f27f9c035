// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/run_pool.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace Kalotrax {

RunPool::RunPool(int jobs, int queue) : jobs_(jobs), queue_(queue), stopFd_(::eventfd(0, EFD_CLOEXEC)) {
  threads_.reserve(static_cast<std::size_t>(jobs));
  for (int i = 0; i < jobs; ++i) {
    threads_.emplace_back([this](const std::stop_token& stop) { Work(stop); });
  }
}

RunPool::~RunPool() {
  Stop();
  if (stopFd_ >= 0) ::close(stopFd_);
}

bool RunPool::Submit(std::function<void()> job) {
  {
    const std::lock_guard lock(mutex_);
    if (busy_ + static_cast<int>(waiting_.size()) >= jobs_ + queue_) return false;
    waiting_.push_back(std::move(job));
  }
  ready_.notify_one();
  return true;
}

void RunPool::Halt() {
  {
    const std::lock_guard lock(mutex_);
    waiting_.clear();
  }
  const std::uint64_t one = 1;
  if (stopFd_ >= 0) (void)!::write(stopFd_, &one, sizeof one);
}

void RunPool::Stop() {
  Halt();
  for (std::jthread& thread : threads_) thread.request_stop();
  for (std::jthread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void RunPool::Work(const std::stop_token& stop) {
  std::unique_lock lock(mutex_);
  while (ready_.wait(lock, stop, [this] { return !waiting_.empty(); })) {
    std::function<void()> job = std::move(waiting_.front());
    waiting_.pop_front();
    ++busy_;
    lock.unlock();
    job();
    job = nullptr;
    lock.lock();
    --busy_;
  }
}

}  // namespace Kalotrax
