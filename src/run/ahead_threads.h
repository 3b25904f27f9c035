// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The threads that make the batches of sets made ahead, each with an engine
// of its own, and what they share with the driver's thread: the queue of
// batches and the blocks of their document, under one mutex.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/set_outcome.h"
#include "files/document.h"
#include "run/line_source.h"
#include "run/run_settings.h"

namespace Kalotrax {

class Engine;
struct SetRun;

// The lines of a batch. Short lines of input bytes are packed into one
// text: the driver's thread then writes a few kilobytes in order for a
// batch, where a line of its own cost it an allocation and a free for
// each set. Other lines are held as they came.
class PackedLines {
 public:
  std::size_t Size() const { return marks_.size(); }
  // Takes `line`, leaving in its place a line whose room may be reused.
  void Add(InputLine& line);
  // Line `i`: held, or unpacked into `room`, whose room is reused.
  const InputLine& Get(std::size_t i, InputLine& room) const;
  // No lines; the room of the packed ones stays, unless it grew unusually large.
  void Clear();

 private:
  // A line: packed at `at`, or held as others_[held].
  struct Mark {
    std::size_t at = 0;
    std::size_t size = 0;
    std::int64_t number = 0;
    std::int64_t column = 0;
    std::size_t held = 0;
    bool packed = false;
    bool ended = false;
  };
  std::string packed_;
  std::vector<Mark> marks_;
  std::vector<InputLine> others_;
};

// Consecutive sets, made by one thread. A batch written whole is reused
// for the next sets, its room kept.
struct Batch {
  int firstSet = 0;
  PackedLines lines;
  std::size_t chars = 0;
  // Under the mutex:
  std::deque<Block> blocks;  // of the document, in order, not written yet
  bool taken = false;
  bool done = false;
  // Read only once `done` is set:
  std::vector<SetOutcome> outcomes;  // of the sets finished, in order
  bool ended = false;                // the program was ended within the batch
  std::exception_ptr error;          // what ended the batch, thrown where it is written

  // Empty again for the sets from `first` on; its blocks are written.
  void Reuse(int first);
};

// The threads, and the state the driver's thread shares with them.
class AheadThreads {
 public:
  // `several`: the run has more than one set.
  AheadThreads(const RunSettings& settings, bool several) : settings_(settings), several_(several) {}
  AheadThreads(const AheadThreads&) = delete;
  AheadThreads& operator=(const AheadThreads&) = delete;
  // Stops the threads at their next step cycle and waits for them.
  ~AheadThreads();

  // Starts up to `threads` threads.
  void Start(int threads);
  bool Started() const { return !threads_.empty(); }

 protected:
  // Keeps `block`, written, for a thread's next blocks (under the mutex).
  void KeepBlock(Block& block);

  std::mutex mutex_;
  std::condition_variable work_;      // a batch is queued, or the threads stop
  std::condition_variable progress_;  // a batch made a block or is done
  std::condition_variable room_;      // blocks were written, or another batch is the oldest
  std::deque<std::unique_ptr<Batch>> queue_;  // in the order of the sets; the oldest is written first
  std::size_t maxQueued_ = 0;
  std::size_t heldBlocks_ = 0;  // made and not written yet, of all batches
  // Written blocks kept for the threads: a block made afresh for each batch
  // cost a page fault for every page it filled.
  std::vector<Block> spareBlocks_;
  bool stopping_ = false;       // the threads are to end
  std::atomic<bool> ended_{false};  // the program is being ended: every set stops

 private:
  class BatchDocument;
  // A thread: takes the oldest batch not taken yet, until told to stop.
  void Work();
  void Make(Batch& batch, Engine& engine, const SetRun& run, BatchDocument& document) const;

  const RunSettings settings_;  // the driver's, read by every thread
  const bool several_;
  std::vector<std::thread> threads_;
};

}  // namespace Kalotrax
