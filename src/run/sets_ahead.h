// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Clause sets run ahead on threads of their own, while the document is
// written in the order of the sets. A set's part of the document depends on
// its line, its number and whether the run has several sets, nothing else
// (the steps are counted by LaTeX), so sets can be made side by side and
// their parts joined. Only for a window whose event pump is that of
// ValueWindow (Window::MayRunSetsAhead): each set made ahead gets that one.
// measured: see the figures of the bench README (all workloads of several sets).

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "run/line_source.h"
#include "run/spinning_condition.h"
#include "run/window.h"
#include "support/background_writer.h"

namespace Kalotrax {

class SetsAhead {
 public:
  // How many threads a run may use for sets ahead: 0 on a machine of one core.
  static int Workers();
  // The input, in bytes, from which on making sets ahead pays for starting
  // the threads: the sets before are made in turn.
  static constexpr std::size_t WorthFromBytes = std::size_t{16} * 1024;
  // The most bytes of document for a byte of input with which sets ahead pay.
  static constexpr std::int64_t MaxDocumentPerInput = 256;
  // Whether making the sets ahead pays, after `sets` sets made in turn from
  // `read` bytes of input into `written` bytes of document in the time
  // `took`. Not for sets so quick that reading and writing them costs the
  // driver's thread about as much as making them, nor for sets whose
  // document grows so much faster than the input that writing it is what
  // takes the time: there the threads only vie with the writing for memory.
  // measured: the first 16 KiB of sets "{x1}" take about 400 ns a set in
  // turn (10 million of them 1.7 s in turn, 2.3 s ahead); the first of
  // 20,000 sets of a few short clauses about 1,300 ns (ahead: 2.2-2.5 times
  // dd instead of 2.5-3.6). Blown-up sets write about 1,400 bytes for a byte
  // read (1.8-2.1 times dd ahead, 1.6-2.0 in turn); short sets 33, the
  // exercise-sized ones 63.
  static bool Pays(int sets, std::chrono::nanoseconds took, std::int64_t read, std::int64_t written) {
    if (written > MaxDocumentPerInput * read) return false;
    return sets < 64 || took >= std::chrono::nanoseconds{700} * sets;
  }

  // `several`: the run has more than one set; `models`: outcomes carry models.
  SetsAhead(Window& window, int workers, bool several, bool models);
  // True when at least one thread runs; without one, the sets are made in turn.
  bool Started() const { return !workers_.empty(); }
  SetsAhead(const SetsAhead&) = delete;
  SetsAhead& operator=(const SetsAhead&) = delete;
  // Stops the threads at their next step cycle and waits for them.
  ~SetsAhead();

  // Queues the line of set `set` (the sets come in order) and leaves a spare
  // one in its place; writes what is ready meanwhile. False when the
  // program was ended. Throws what a set threw, once it is written up to there.
  bool Add(RawLine& line, int set);
  // Writes every set queued, in order, each followed by Window::SetDone.
  // False when the program was ended; the document then ends within the set
  // under way, as it would without threads. After a throw, does nothing.
  bool Finish();
  // After Finish: the threads are told to end, and waited for only when
  // this object goes.
  void LetGo();

 private:
  struct Job;
  class Channel;
  class Worker;

  // False when no thread could be started.
  bool StartWorker();
  // Sends the batch being gathered to the threads.
  void Submit();
  // Writes what the oldest jobs have made: with `wait`, until the oldest is
  // done; without, as long as the writer takes blocks at once. False when
  // the program was ended.
  bool Deliver(bool wait);
  // A job written whole: its sets are reported. False when the program was
  // ended within it; throws what ended it.
  bool Written(Job& job);
  void StopAll();
  // Learns from the time a job took how big the batches are to be.
  void Measure(const Job& job);
  // Keeps the room of `line` for a line to come.
  void GiveBack(RawLine& line);
  // A line written before, for its room, or a new one.
  RawLine SpareLine();

  // Gives a block filled by a thread to the job, waiting while it holds
  // enough; leaves an empty block in its place.
  void Take(Job& job, STD::Block& block);

  Window& window_;
  const bool several_;
  const bool models_;
  const bool setsAsRead_;  // the outcomes carry the sets as read, as the window wants
  const bool checks_;      // the lines as typed are checked, as the window wants

  std::mutex mutex_;
  SpinningCondition work_;      // a job is queued, or the threads stop
  SpinningCondition progress_;  // a job made a block or is done
  SpinningCondition room_;      // blocks were written, or another job is the oldest
  std::deque<std::unique_ptr<Job>> jobs_;  // in the order of their sets; the oldest is written first
  std::size_t next_ = 0;                   // jobs_[next_] is the first no thread took yet
  std::size_t busy_ = 0;                   // threads at a job
  std::size_t queuedWeight_ = 0;           // of the jobs not written yet
  std::size_t heldBlocks_ = 0;             // made and not written yet, of all jobs
  std::vector<STD::Block> spare_;          // emptied blocks, for the threads to fill again
  std::mutex linesMutex_;                  // of spareLines_ alone: threads give lines back as the reading takes them
  std::vector<RawLine> spareLines_;        // lines made or written, for their room
  std::size_t spareBytes_ = 0;             // the room of spareLines_
  bool stopping_ = false;           // the threads are to end
  std::atomic<bool> ended_{false};  // the program is being ended: every set stops
  std::vector<std::unique_ptr<Channel>> channels_;  // one per thread there may be
  std::vector<std::unique_ptr<Worker>> workers_;    // the threads started, in the order of channels_

  std::unique_ptr<Job> gathering_;  // the batch of lines not yet sent
  std::size_t batchChars_;          // the characters at which a batch is sent
  double charsPerMicro_ = 0;        // how fast the threads made the batches so far
  // Once the run ended or failed, nothing more is written.
  enum class End { None, Ended, Failed } end_ = End::None;
};

}  // namespace Kalotrax
