// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/run_gate.h"

namespace Kalotrax {

// Lends a fixed number of slots, counted under one mutex. Each successful Enter needs one Leave,
// and a newcomer may not take a free slot while others wait.
bool RunGate::Enter() {
  std::unique_lock lock(mutex_);
  if (running_ < runs_ && waiting_ == 0) {
    ++running_;
    return true;
  }
  if (waiting_ >= queue_) return false;
  ++waiting_;
  freed_.wait(lock, [this] { return running_ < runs_; });
  --waiting_;
  ++running_;
  return true;
}

void RunGate::Leave() {
  {
    const std::lock_guard lock(mutex_);
    --running_;
  }
  freed_.notify_one();
}

}  // namespace Kalotrax
