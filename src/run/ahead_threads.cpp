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
// The written blocks kept for reuse, at most.
constexpr std::size_t MaxSpareBlocks = 8;
// The longest line packed; a longer one is held as it came, without a copy.
constexpr std::size_t MaxPackedBytes = 1024;
// The room of packed lines that a batch keeps for its next sets.
constexpr std::size_t MaxKeptPackedBytes = std::size_t{64} * 1024;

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
    if (!shared_.spareBlocks_.empty()) {
      block = std::move(shared_.spareBlocks_.back());
      shared_.spareBlocks_.pop_back();
      return;
    }
    lock.unlock();
    block = Block(MemoryDocument::BlockBytes);
  }

 private:
  AheadThreads& shared_;
  Batch* batch_ = nullptr;
};

void PackedLines::Add(InputLine& line) {
  Mark mark{.number = line.number, .column = line.column, .ended = line.ended};
  if (!line.normalised && !line.clauses && line.bytes.size() <= MaxPackedBytes) {
    mark.at = packed_.size();
    mark.size = line.bytes.size();
    mark.packed = true;
    packed_.append(line.bytes);
  } else {
    mark.held = others_.size();
    others_.push_back(std::exchange(line, InputLine()));
  }
  marks_.push_back(mark);
}

const InputLine& PackedLines::Get(std::size_t i, InputLine& room) const {
  const Mark& mark = marks_[i];
  if (!mark.packed) return others_[mark.held];
  room.normalised = false;
  room.clauses.reset();
  room.bytes.assign(packed_, mark.at, mark.size);
  room.ended = mark.ended;
  room.number = mark.number;
  room.column = mark.column;
  return room;
}

void PackedLines::Clear() {
  marks_.clear();
  others_.clear();
  if (packed_.capacity() > MaxKeptPackedBytes) {
    std::string().swap(packed_);
  } else {
    packed_.clear();
  }
}

void Batch::Reuse(int first) {
  firstSet = first;
  lines.Clear();
  chars = 0;
  taken = false;
  done = false;
  outcomes.clear();
  ended = false;
  error = nullptr;
}

void AheadThreads::KeepBlock(Block& block) {
  if (block.capacity != MemoryDocument::BlockBytes || spareBlocks_.size() >= MaxSpareBlocks) return;
  block.size = 0;
  spareBlocks_.push_back(std::move(block));
}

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
  InputLine room;
  try {
    for (std::size_t i = 0; i < batch.lines.Size(); ++i) {
      const InputLine& input = batch.lines.Get(i, room);
      NormaliseLine(input, line);
      if (!RunClauseSet(engine, run, line, input, batch.firstSet + static_cast<int>(i), several_)) {
        batch.ended = true;
        break;
      }
      // Moved: the engine begins its next set with an outcome of its own.
      batch.outcomes.push_back(std::move(engine.Outcome()));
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
