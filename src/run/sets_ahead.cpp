// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/sets_ahead.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

#include "engine/engine.h"
#include "protocol/protocol.h"
#include "run/clause_set_run.h"
#include "run/stream_lines.h"
#include "run/value_window.h"
#include "support/std.h"

namespace Kalotrax {
namespace {

// A batch is sent once its lines hold as many characters as take a thread
// about this long, as measured on the batches made so far: waking a thread
// costs tens of microseconds, and the oldest batch holds up the writing.
// The characters start low and stay within bounds; a batch has at most
// BatchLines lines.
constexpr double BatchMicros = 300;
constexpr std::size_t FirstBatchChars = 1024;
constexpr std::size_t MinBatchChars = 256;
constexpr std::size_t MaxBatchChars = std::size_t{256} * 1024;
constexpr std::size_t BatchLines = 4096;
// Lines read ahead of the set being written, in characters and LineWeight
// for each line (beyond one batch): the input is not held whole.
constexpr std::size_t MaxQueuedWeight = std::size_t{4} * 1024 * 1024;
constexpr std::size_t LineWeight = 64;
// The blocks all jobs but the oldest may hold before their threads wait for
// them to be written (a job that is written as it is made goes at the pace
// of one thread), and the most threads a run starts.
// measured: 4 threads and 16 blocks against 8 and 32: blow-up random 1.8
// against 2.0-2.1 times dd, the reading-bound workload 2.6-3.0 against
// 3.1-3.4, a third less memory; with 2 threads the reading-bound workload
// takes 3.7 times dd. The writing of the document is what the threads share,
// and pages new to each thread cost more than they give.
constexpr std::size_t MaxHeldBlocks = 16;
constexpr std::size_t MaxThreads = 4;
// Lines kept for their room: from this room on, up to the longest room kept,
// and at most this much room in all.
constexpr std::size_t SpareFromBytes = std::size_t{4} * 1024;
constexpr std::size_t MaxSpareLineBytes = std::size_t{1024} * 1024;
constexpr std::size_t MaxSpareBytes = std::size_t{8} * 1024 * 1024;
// A line this long gives its room back as soon as it is made, not once written.
constexpr std::size_t LongLineBytes = std::size_t{64} * 1024;
// The file numbers of the threads' channels: 101 upward, apart from file 1.
constexpr std::int32_t FirstChannel = 101;

// The window of a set made ahead: the run state as values, the event pump
// of every window that lets sets run ahead, and the end of the program as
// the driver's thread saw it.
class AheadWindow : public ValueWindow {
 public:
  AheadWindow(const std::atomic<bool>& ended, bool models) : ended_(ended), models_(models) {}
  bool Ended() const override { return ended_.load(std::memory_order_relaxed); }
  bool WantsModels() const override { return models_; }
  void ReportError(const QString&) override {}  // an error goes to the driver's thread as a throw

 private:
  const std::atomic<bool>& ended_;
  bool models_;
};

}  // namespace

// Consecutive sets, made by one thread into blocks of their document.
struct SetsAhead::Job {
  int firstSet = 0;
  std::vector<RawLine> lines;
  std::size_t chars = 0;   // of the lines, as read
  std::size_t weight = 0;  // the same with LineWeight for each line: what it holds in memory
  // Made by the thread: `blocks` and `done` under the mutex, the rest read
  // only once `done` is set.
  std::deque<STD::Block> blocks;     // of the document, in order, not written yet
  std::vector<SetOutcome> outcomes;  // of the sets finished, in order
  bool done = false;
  double micros = 0;         // the time its thread took
  bool ended = false;        // the program was ended within the job
  std::exception_ptr error;  // what ended the job, to be thrown where it is written
};

// Takes the blocks of one thread's channel for the job at work there.
class SetsAhead::Channel : public STD::BlockSink {
 public:
  Channel(SetsAhead& owner, std::uint8_t number) : owner_(owner), number_(number) {}
  void Take(STD::Block& block) override {
    if (job_ == nullptr) {
      block.size = 0;  // no job at work: the channel is being closed, with nothing in it
      return;
    }
    owner_.Take(*job_, block);
  }
  std::uint8_t Number() const { return number_; }
  void SetJob(Job* job) { job_ = job; }

 private:
  SetsAhead& owner_;
  std::uint8_t number_;
  Job* job_ = nullptr;
};

class SetsAhead::Worker {
 public:
  Worker(SetsAhead& owner, Channel& channel) : owner_(owner), channel_(channel) {}
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  ~Worker() {
    if (thread_.joinable()) thread_.join();
  }

  // False when no thread could be started.
  bool Start() {
    try {
      thread_ = std::thread([this] { Run(); });
      return true;
    } catch (const std::system_error&) {
      return false;
    }
  }

 private:
  void Run() {
    // Made here, so that the pages of its room are touched by this thread.
    AheadWindow window(owner_.ended_, owner_.models_);
    Engine engine(window, channel_.Number());
    engine.RecordModels(owner_.models_);
    engine.RecordSetsAsRead(owner_.setsAsRead_);
    std::unique_lock lock(owner_.mutex_);
    for (;;) {
      owner_.work_.Wait(lock, [this] { return owner_.stopping_ || owner_.next_ < owner_.jobs_.size(); });
      if (owner_.stopping_) return;
      Job& job = *owner_.jobs_[owner_.next_++];
      ++owner_.busy_;
      channel_.SetJob(&job);
      lock.unlock();
      const auto start = std::chrono::steady_clock::now();
      Make(job, engine, window);
      job.micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      lock.lock();
      channel_.SetJob(nullptr);
      job.done = true;
      --owner_.busy_;
      owner_.progress_.NotifyAll();
    }
  }

  void Make(Job& job, Engine& engine, Window& window) {
    try {
      for (std::size_t i = 0; i < job.lines.size(); ++i) {
        const int set = job.firstSet + static_cast<int>(i);
        NormaliseRaw(job.lines[i], line_);
        const bool ended = !RunClauseSet(engine, window, line_, job.lines[i], owner_.checks_, set, owner_.several_,
                                         heading_);
        // A long line's room goes back once its set is made: reading the
        // next one into it spares fresh pages.
        if (job.lines[i].bytes.capacity() >= LongLineBytes) owner_.GiveBack(job.lines[i]);
        if (ended) {
          job.ended = true;
          break;
        }
        job.outcomes.push_back(engine.Outcome());  // read only once the job is done
      }
    } catch (...) {
      job.error = std::current_exception();
    }
    try {
      STD::Flush(channel_.Number());  // what was written stays, as it would in turn
    } catch (...) {
      if (!job.error) job.error = std::current_exception();
    }
  }

  SetsAhead& owner_;
  Channel& channel_;
  QString line_;         // the line being made, in the room of the one before
  std::string heading_;  // room for the set heading
  std::thread thread_;
};

int SetsAhead::Workers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::min<std::size_t>(cores > 1 ? cores - 1 : 0, MaxThreads));
}

SetsAhead::SetsAhead(Window& window, int workers, bool several, bool models)
    : window_(window),
      several_(several),
      models_(models),
      setsAsRead_(window.WantsSetsAsRead()),
      checks_(window.ChecksInput()),
      batchChars_(FirstBatchChars) {
  // Every channel is attached before the first thread starts: the threads
  // look up file numbers, and the table must not change meanwhile.
  for (int i = 0; i < std::clamp(workers, 1, static_cast<int>(MaxThreads)); ++i) {
    channels_.push_back(std::make_unique<Channel>(*this, static_cast<std::uint8_t>(FirstChannel + i)));
    STD::AttachSink(channels_.back()->Number(), *channels_.back());
  }
  StartWorker();
}

SetsAhead::~SetsAhead() {
  StopAll();
  for (const auto& channel : channels_) STD::Close(channel->Number());
}

bool SetsAhead::StartWorker() {
  auto worker = std::make_unique<Worker>(*this, *channels_[workers_.size()]);
  if (!worker->Start()) return false;
  workers_.push_back(std::move(worker));
  return true;
}

void SetsAhead::LetGo() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ended_ = true;
  work_.NotifyAll();
  room_.NotifyAll();
}

void SetsAhead::StopAll() {
  LetGo();
  workers_.clear();  // joins each thread
}

bool SetsAhead::Add(RawLine& line, int set) {
  if (end_ != End::None) return end_ == End::Failed;
  if (!gathering_) {
    gathering_ = std::make_unique<Job>();
    gathering_->firstSet = set;
  }
  const std::size_t chars = line.made ? static_cast<std::size_t>(line.text.size()) : line.bytes.size();
  gathering_->chars += chars;
  gathering_->weight += chars + LineWeight;
  gathering_->lines.push_back(std::move(line));
  // After a long line, the next is read into the room of one made before;
  // short lines need none.
  line = chars >= SpareFromBytes ? SpareLine() : RawLine();
  if (gathering_->chars < batchChars_ && gathering_->lines.size() < BatchLines) return true;
  Submit();
  if (!Deliver(false)) return false;
  while (queuedWeight_ > MaxQueuedWeight) {
    if (!Deliver(true)) return false;
  }
  return true;
}

void SetsAhead::Measure(const Job& job) {
  if (job.micros <= 0 || job.chars == 0) return;
  // Characters per microsecond, smoothed over the batches: a thread's first
  // batch is slow, as its room is new.
  const double rate = static_cast<double>(job.chars) / job.micros;
  charsPerMicro_ = charsPerMicro_ == 0 ? rate : 0.7 * charsPerMicro_ + 0.3 * rate;
  batchChars_ = std::clamp(static_cast<std::size_t>(charsPerMicro_ * BatchMicros), MinBatchChars, MaxBatchChars);
}

void SetsAhead::GiveBack(RawLine& line) {
  const std::size_t room = line.bytes.capacity();
  if (room < SpareFromBytes || room > MaxSpareLineBytes) return;  // short, given back before, or too long to hold
  const std::lock_guard lock(linesMutex_);
  if (spareBytes_ + room > MaxSpareBytes) return;
  spareBytes_ += room;
  line.text = QString();
  spareLines_.push_back(std::move(line));
}

RawLine SetsAhead::SpareLine() {
  const std::lock_guard lock(linesMutex_);
  if (spareLines_.empty()) return {};
  RawLine line = std::move(spareLines_.back());
  spareLines_.pop_back();
  spareBytes_ -= line.bytes.capacity();
  return line;
}

bool SetsAhead::Finish() {
  if (end_ != End::None) return end_ == End::Failed;
  Submit();
  for (;;) {
    {
      const std::lock_guard lock(mutex_);
      if (jobs_.empty()) return true;
    }
    if (!Deliver(true)) return false;
  }
}

void SetsAhead::Submit() {
  if (!gathering_) return;
  std::unique_lock lock(mutex_);
  queuedWeight_ += gathering_->weight;
  jobs_.push_back(std::move(gathering_));
  // A thread more while every one is at work: a short run starts few.
  const bool more = busy_ + (jobs_.size() - next_) > workers_.size() && workers_.size() < channels_.size();
  lock.unlock();
  if (more) (void)StartWorker();  // without it, the threads there are do the job
  work_.NotifyOne();
}

void SetsAhead::Take(Job& job, STD::Block& block) {
  std::unique_lock lock(mutex_);
  room_.Wait(lock, [&] { return stopping_ || heldBlocks_ < MaxHeldBlocks || &job == jobs_.front().get(); });
  if (stopping_) {
    block.size = 0;  // the run is over: nothing more is written
    return;
  }
  const std::size_t capacity = block.capacity;
  STD::Block empty;
  if (!spare_.empty() && spare_.back().capacity == capacity) {
    empty = std::move(spare_.back());
    spare_.pop_back();
  }
  job.blocks.push_back(std::move(block));
  ++heldBlocks_;
  progress_.NotifyAll();
  lock.unlock();
  block = empty.capacity != 0 ? std::move(empty) : STD::Block(capacity);
}

bool SetsAhead::Deliver(bool wait) {
  if (!ended_ && window_.Ended()) ended_ = true;
  std::unique_lock lock(mutex_);
  for (;;) {
    if (jobs_.empty()) return true;
    Job& job = *jobs_.front();
    while (!job.blocks.empty()) {
      STD::Block block = std::move(job.blocks.front());
      job.blocks.pop_front();
      lock.unlock();
      // Without waiting, a block the writer has no room for stays: the
      // lines still to be read come first.
      const bool taken = STD::PutBlock(ProtocolFile, block, wait);
      lock.lock();
      if (!taken) {
        job.blocks.push_front(std::move(block));
        return true;
      }
      --heldBlocks_;
      spare_.push_back(std::move(block));  // kept: a freed block comes back as fresh pages
      room_.NotifyAll();
    }
    if (!job.done) {
      if (!wait) return true;
      // Woken now and then to see whether the program is being ended.
      progress_.WaitFor(lock, std::chrono::milliseconds(20), [&job] { return job.done || !job.blocks.empty(); });
      if (!ended_ && window_.Ended()) ended_ = true;
      continue;
    }
    std::unique_ptr<Job> finished = std::move(jobs_.front());
    jobs_.pop_front();
    --next_;
    queuedWeight_ -= finished->weight;
    room_.NotifyAll();  // another job is the oldest now
    lock.unlock();
    if (!Written(*finished)) return false;
    if (wait) return true;  // the oldest job is written
    lock.lock();
  }
}

bool SetsAhead::Written(Job& job) {
  Measure(job);
  bool undecided = false;
  for (std::size_t i = 0; i < job.outcomes.size(); ++i) {
    const SetOutcome& outcome = job.outcomes[i];
    undecided = undecided || (outcome.verdict != Verdict::Satisfiable && outcome.verdict != Verdict::Unsatisfiable);
    window_.SetDone(job.firstSet + static_cast<int>(i), outcome);
  }
  // The lines go back for their room, but for a very long one, which would be held on to.
  for (RawLine& line : job.lines) GiveBack(line);
  if (job.error) {
    end_ = End::Failed;
    std::rethrow_exception(job.error);
  }
  if (job.ended || window_.Ended()) {
    end_ = End::Ended;  // nothing after the set under way is written
    return false;
  }
  // A set that ended undecided goes out before the run goes on, as in turn.
  if (undecided) STD::StartFlush(ProtocolFile);
  return true;
}

}  // namespace Kalotrax
