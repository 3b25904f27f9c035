// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The driver's thread gathers the lines into batches and queues them; each
// thread takes the oldest batch no thread has taken, makes its sets with an
// engine of its own and hands the blocks of their document to the batch.
// The driver's thread writes the oldest batch's blocks as they come, then
// reports its sets and goes on with the next batch. One mutex guards the
// queue and the blocks; the queue holds a few batches per thread, so the
// input is not read far ahead, and the batches but the oldest hold a few
// blocks, so a set that writes much waits for its turn instead of filling
// memory.
#include "run/sets_ahead.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <utility>

#include "run/ahead_threads.h"
#include "run/run_summary.h"

namespace Kalotrax {
namespace {

// A batch goes to the threads once its lines hold this many characters, or
// this many lines: enough sets that handing them over costs little beside
// making them, few enough that every thread has work soon.
constexpr std::size_t BatchChars = std::size_t{4} * 1024;
constexpr std::size_t BatchLines = 1024;
// The most bytes of document for a byte of input with which sets ahead pay.
constexpr std::int64_t MaxDocumentPerInput = 256;
// How often the driver's thread, waiting for a batch, looks whether the
// program is being ended.
constexpr std::chrono::milliseconds EndLookInterval{20};

}  // namespace

// The driver's side: gathers the lines, queues the batches, writes them.
class SetsAhead::Shared : public AheadThreads {
 public:
  Shared(Window& window, RunSink& sink, Document& document, const RunSettings& settings, bool several,
         RunSummary* summary)
      : AheadThreads(settings, several), window_(window), sink_(sink), document_(document), summary_(summary) {}

  bool Add(InputLine& line, int set) {
    ThrowFailure();
    if (end_ != End::None) return end_ == End::Failed;
    if (!gathering_) Gather(set);
    Batch& batch = *gathering_;
    batch.chars += line.Size();
    batch.lines.Add(line);
    if (batch.chars < BatchChars && batch.lines.Size() < BatchLines) return true;
    return Submit() && Write(false);
  }

  bool Finish() {
    ThrowFailure();
    if (end_ != End::None) return end_ == End::Failed;
    if (!Submit()) return false;
    for (;;) {
      {
        const std::lock_guard lock(mutex_);
        if (queue_.empty()) return true;
      }
      if (!Write(true)) return false;
    }
  }

  bool Show() noexcept {
    if (failure_) return false;
    try {
      return Finish();
    } catch (...) {
      failure_ = std::current_exception();
      end_ = End::Failed;
      return false;
    }
  }

 private:
  // A batch for the sets from `set` on: a written one, or a new one.
  void Gather(int set) {
    if (spare_.empty()) {
      gathering_ = std::make_unique<Batch>();
    } else {
      gathering_ = std::move(spare_.back());
      spare_.pop_back();
    }
    gathering_->Reuse(set);
  }

  // What ended the run in Show, thrown by the next Add or Finish.
  void ThrowFailure() {
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

  // Queues the batch gathered, once the queue has room. False when the
  // program was ended.
  bool Submit() {
    if (!gathering_) return true;
    for (;;) {
      {
        const std::lock_guard lock(mutex_);
        if (queue_.size() < maxQueued_) {
          queue_.push_back(std::move(gathering_));
          break;
        }
      }
      if (!Write(true)) return false;
    }
    work_.notify_one();
    return true;
  }

  // Writes what the oldest batches made: with `wait`, until the oldest is
  // written whole; without, what is there. False when the program was ended.
  bool Write(bool wait) {
    NoteEnd();
    std::unique_lock lock(mutex_);
    while (!queue_.empty()) {
      Batch& batch = *queue_.front();
      while (!batch.blocks.empty()) {
        Block block = std::move(batch.blocks.front());
        batch.blocks.pop_front();
        --heldBlocks_;
        lock.unlock();
        room_.notify_all();
        document_.PutBlock(block);
        lock.lock();
        KeepBlock(block);
      }
      if (!batch.done) {
        if (!wait) return true;
        progress_.wait_for(lock, EndLookInterval, [&batch] { return batch.done || !batch.blocks.empty(); });
        NoteEnd();
        continue;
      }
      std::unique_ptr<Batch> written = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      room_.notify_all();  // another batch is the oldest now
      if (!Report(*written)) return false;
      spare_.push_back(std::move(written));
      if (wait) return true;
      lock.lock();
    }
    return true;
  }

  // A batch written whole: its sets are reported. False when the program
  // was ended within it; throws what ended it.
  bool Report(const Batch& batch) {
    bool undecided = false;
    for (std::size_t i = 0; i < batch.outcomes.size(); ++i) {
      const SetOutcome& outcome = batch.outcomes[i];
      undecided = undecided || !Decided(outcome.verdict);
      sink_.SetDone(batch.firstSet + static_cast<int>(i), outcome);
      if (summary_ != nullptr) summary_->Add(outcome);
    }
    if (batch.error) {
      end_ = End::Failed;
      std::rethrow_exception(batch.error);
    }
    if (batch.ended || window_.Ended()) {
      end_ = End::Ended;  // nothing after the set under way is written
      return false;
    }
    // A set that ended undecided goes out before the run goes on, as in turn.
    if (undecided) document_.StartFlush();
    return true;
  }

  // The end of the program, as the driver's window tells it, for the threads.
  void NoteEnd() {
    if (!ended_.load(std::memory_order_relaxed) && window_.Ended()) ended_ = true;
  }

  Window& window_;
  RunSink& sink_;
  Document& document_;
  RunSummary* const summary_;

  std::unique_ptr<Batch> gathering_;  // the lines not yet queued
  std::vector<std::unique_ptr<Batch>> spare_;  // written, for reuse
  std::exception_ptr failure_;        // caught by Show, not thrown yet
  // Once the run ended or failed, nothing more is written.
  enum class End { None, Ended, Failed } end_ = End::None;
};

bool SetsAhead::Pays(std::int64_t read, std::int64_t written) { return written <= MaxDocumentPerInput * read; }

SetsAhead::SetsAhead(Window& window, RunSink& sink, Document& document, const RunSettings& settings, int threads,
                     bool several, RunSummary* summary)
    : shared_(std::make_unique<Shared>(window, sink, document, settings, several, summary)) {
  shared_->Start(std::clamp(threads, 1, MaxThreads));
}

SetsAhead::~SetsAhead() = default;

bool SetsAhead::Started() const { return shared_->Started(); }

bool SetsAhead::Add(InputLine& line, int set) { return shared_->Add(line, set); }

bool SetsAhead::Finish() { return shared_->Finish(); }

bool SetsAhead::Show() noexcept { return shared_->Show(); }

}  // namespace Kalotrax
