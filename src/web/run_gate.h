// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// At most `runs` runs at a time and at most `queue` waiting for one; a run
// beyond both is refused at once, so that a crowd gets 503 and not a hang.

#include <condition_variable>
#include <mutex>

namespace Kalotrax {

class RunGate {
 public:
  RunGate(int runs, int queue) : runs_(runs), queue_(queue) {}

  // Waits for a slot; false, without waiting, when the queue is full.
  bool Enter();
  void Leave();

 private:
  std::mutex mutex_;
  std::condition_variable freed_;
  const int runs_;
  const int queue_;
  int running_ = 0;
  int waiting_ = 0;
};

// A slot of the gate, held for one scope.
class RunSlot {
 public:
  explicit RunSlot(RunGate& gate) : gate_(gate), entered_(gate.Enter()) {}
  RunSlot(const RunSlot&) = delete;
  RunSlot& operator=(const RunSlot&) = delete;
  ~RunSlot() {
    if (entered_) gate_.Leave();
  }
  bool Entered() const { return entered_; }

 private:
  RunGate& gate_;
  const bool entered_;
};

}  // namespace Kalotrax
