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
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "run/run_summary.h"
#include "run/clause_set_run.h"
#include "run/normalise.h"
#include "window/value_window.h"

namespace Kalotrax {
namespace {

// A batch goes to the threads once its lines hold this many characters, or
// this many lines: enough sets that handing them over costs little beside
// making them, few enough that every thread has work soon.
constexpr std::size_t BatchChars = std::size_t{4} * 1024;
constexpr std::size_t BatchLines = 1024;
// Batches queued, being made or being written, for each thread.
constexpr std::size_t BatchesPerThread = 2;
// The blocks all batches may hold before a thread whose batch is not the
// oldest waits for them to be written.
constexpr std::size_t MaxHeldBlocks = 16;
// The most bytes of document for a byte of input with which sets ahead pay.
constexpr std::int64_t MaxDocumentPerInput = 256;
// How often the driver's thread, waiting for a batch, looks whether the
// program is being ended.
constexpr std::chrono::milliseconds EndLookInterval{20};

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

// Consecutive sets, made by one thread.
struct Batch {
  int firstSet = 0;
  std::vector<InputLine> lines;
  std::size_t chars = 0;
  // Under the mutex:
  std::deque<Block> blocks;  // of the document, in order, not written yet
  bool taken = false;
  bool done = false;
  // Read only once `done` is set:
  std::vector<SetOutcome> outcomes;  // of the sets finished, in order
  bool ended = false;                // the program was ended within the batch
  std::exception_ptr error;          // what ended the batch, thrown where it is written
};

}  // namespace

class SetsAhead::Shared {
 public:
  Shared(Window& window, RunSink& sink, Document& document, const RunSettings& settings, bool several,
         RunSummary* summary)
      : window_(window), sink_(sink), document_(document), settings_(settings), several_(several), summary_(summary) {}
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;
  ~Shared() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    ended_ = true;  // a set under way stops at its next step cycle
    work_.notify_all();
    room_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  void Start(int threads) {
    maxQueued_ = BatchesPerThread * static_cast<std::size_t>(threads);
    for (int i = 0; i < threads; ++i) {
      try {
        threads_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;  // the threads there are do the work
      }
    }
  }
  bool Started() const { return !threads_.empty(); }

  bool Add(InputLine line, int set) {
    ThrowFailure();
    if (end_ != End::None) return end_ == End::Failed;
    if (!gathering_) {
      gathering_ = std::make_unique<Batch>();
      gathering_->firstSet = set;
    }
    gathering_->chars += line.Size();
    gathering_->lines.push_back(std::move(line));
    if (gathering_->chars < BatchChars && gathering_->lines.size() < BatchLines) return true;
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
  // What ended the run in Show, thrown by the next Add or Finish.
  void ThrowFailure() {
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

  // The document of one thread, whose blocks go to the batch at work there.
  class BatchDocument : public Document {
   public:
    explicit BatchDocument(Shared& shared) : Document(MemoryDocument::BlockBytes), shared_(shared) {}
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
    Shared& shared_;
    Batch* batch_ = nullptr;
  };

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
      }
      if (!batch.done) {
        if (!wait) return true;
        progress_.wait_for(lock, EndLookInterval, [&batch] { return batch.done || !batch.blocks.empty(); });
        NoteEnd();
        continue;
      }
      const std::unique_ptr<Batch> written = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      room_.notify_all();  // another batch is the oldest now
      if (!Report(*written)) return false;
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

  // A thread: takes the oldest batch not taken yet, until told to stop.
  void Work() {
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

  void Make(Batch& batch, Engine& engine, const SetRun& run, BatchDocument& document) const {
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

  Window& window_;
  RunSink& sink_;
  Document& document_;
  const RunSettings settings_;  // the driver's, read by every thread
  const bool several_;
  RunSummary* const summary_;

  std::mutex mutex_;
  std::condition_variable work_;      // a batch is queued, or the threads stop
  std::condition_variable progress_;  // a batch made a block or is done
  std::condition_variable room_;      // blocks were written, or another batch is the oldest
  std::deque<std::unique_ptr<Batch>> queue_;  // in the order of the sets; the oldest is written first
  std::size_t maxQueued_ = 0;
  std::size_t heldBlocks_ = 0;  // made and not written yet, of all batches
  bool stopping_ = false;       // the threads are to end
  std::atomic<bool> ended_{false};  // the program is being ended: every set stops
  std::vector<std::thread> threads_;

  std::unique_ptr<Batch> gathering_;  // the lines not yet queued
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

bool SetsAhead::Add(InputLine line, int set) { return shared_->Add(std::move(line), set); }

bool SetsAhead::Finish() { return shared_->Finish(); }

bool SetsAhead::Show() noexcept { return shared_->Show(); }

}  // namespace Kalotrax
