// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/ahead_threads.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include <QString>

#include "engine/engine.h"
#include "run/clause_set_run.h"
#include "run/normalise.h"
#include "window/value_window.h"

namespace Kalotrax {
namespace {

// Batches queued, being made or being written, for each thread.
constexpr std::size_t BatchesPerThread = 2;
// The blocks all batches may hold before a thread whose batch is not the
// oldest waits for them to be written.
constexpr std::size_t MaxHeldBlocks = 16;

// The window of a set made ahead: the run state as values, the event pump
// of every window that lets sets go ahead, and the end of the program as
// the driver's thread saw it.
// An error goes to the driver's thread as a throw, the outcomes as values.
class AheadWindow : public ValueWindow {
 public:
  explicit AheadWindow(const std::atomic<bool>& ended) : ended_(ended) {}
  bool Ended() const override { return ended_.load(std::memory_order_relaxed); }

 private:
  const std::atomic<bool>& ended_;
};

}  // namespace

// The document of one thread, whose blocks go to the batch at work there.
class AheadThreads::BatchDocument : public Document {
 public:
  explicit BatchDocument(AheadThreads& shared) : Document(MemoryDocument::BlockBytes), shared_(shared) {}
  void Begin(Batch& batch) { batch_ = &batch; }
  // Hands on what is buffered: the batch is made.
  void End() { StartFlush(); }

 protected:
  void Pass(Block& block) override {
    std::unique_lock lock(shared_.mutex_);
    batch_->blocks.push_back(std::move(block));
    ++shared_.heldBlocks_;
    shared_.progress_.notify_all();
    shared_.room_.wait(lock, [this] {
      return shared_.stopping_ || shared_.heldBlocks_ <= MaxHeldBlocks || batch_ == shared_.queue_.front().get();
    });
    lock.unlock();
    block = Block(MemoryDocument::BlockBytes);
  }

 private:
  AheadThreads& shared_;
  Batch* batch_ = nullptr;
};

AheadThreads::~AheadThreads() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ended_ = true;  // a set under way stops at its next step cycle
  work_.notify_all();
  room_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void AheadThreads::Start(int threads) {
  maxQueued_ = BatchesPerThread * static_cast<std::size_t>(threads);
  for (int i = 0; i < threads; ++i) {
    try {
      threads_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
      break;  // the threads there are do the work
    }
  }
}

void AheadThreads::Work() {
  // Made here, so that the pages of their room are touched by this thread.
  AheadWindow window(ended_);
  RunState state(window);
  const SetRun run{window, state, settings_};
  BatchDocument document(*this);
  Engine engine(document);
  SetUp(engine, settings_);
  std::unique_lock lock(mutex_);
  for (;;) {
    Batch* batch = nullptr;
    work_.wait(lock, [&] {
      const auto untaken = std::find_if(queue_.begin(), queue_.end(), [](const auto& b) { return !b->taken; });
      batch = untaken != queue_.end() ? untaken->get() : nullptr;
      return stopping_ || batch != nullptr;
    });
    if (stopping_) return;
    batch->taken = true;
    lock.unlock();
    Make(*batch, engine, run, document);
    lock.lock();
    batch->done = true;
    progress_.notify_all();
  }
}

void AheadThreads::Make(Batch& batch, Engine& engine, const SetRun& run, BatchDocument& document) const {
  document.Begin(batch);
  QString line;
  try {
    for (std::size_t i = 0; i < batch.lines.size(); ++i) {
      NormaliseLine(batch.lines[i], line);
      if (!RunClauseSet(engine, run, line, batch.lines[i], batch.firstSet + static_cast<int>(i), several_)) {
        batch.ended = true;
        break;
      }
      batch.outcomes.push_back(engine.Outcome());
    }
  } catch (...) {
    batch.error = std::current_exception();
  }
  try {
    document.End();  // what was written stays, as it would in turn
  } catch (...) {
    if (!batch.error) batch.error = std::current_exception();
  }
}

}  // namespace Kalotrax
