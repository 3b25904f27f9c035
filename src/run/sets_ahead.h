// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Clause sets made ahead on threads of their own, while the document is
// written in the order of the sets. A set's part of the document depends on
// its line, its number and whether the run has several sets, nothing else
// (the steps are counted by LaTeX), so sets can be made side by side and
// their parts joined. Only for a window whose event pump is that of
// ValueWindow (RunSettings::threads): each set made ahead gets that one.

#include <QString>
#include <cstdint>
#include <memory>

#include "run/line_source.h"
#include "run/run_settings.h"
#include "run/run_sink.h"
#include "window/window.h"
#include "files/document.h"

namespace Kalotrax {

class RunSummary;

class SetsAhead {
 public:
  // The most threads a run makes sets on.
  static constexpr int MaxThreads = 4;
  // The input, in bytes, made in turn before sets go ahead: a short run
  // does not pay for starting the threads.
  static constexpr std::int64_t InTurnBytes = std::int64_t{16} * 1024;
  // Whether sets made ahead pay, after `read` bytes of input made in turn
  // wrote `written` bytes of document: not for sets whose document grows so
  // much faster than their input that writing it is what takes the time.
  static bool Pays(std::int64_t read, std::int64_t written);

  // `threads` threads (2 to MaxThreads) make the sets into `document`, as
  // `settings` say; `several`: the run has more than one set; `sink` and
  // `summary` (if any) get each set as it is reported. The end of the
  // program is `window`'s.
  SetsAhead(Window& window, RunSink& sink, Document& document, const RunSettings& settings, int threads, bool several,
            RunSummary* summary = nullptr);
  SetsAhead(const SetsAhead&) = delete;
  SetsAhead& operator=(const SetsAhead&) = delete;
  // Stops the threads at their next step cycle and waits for them.
  ~SetsAhead();
  // False when no thread could be started: then the sets are made in turn.
  bool Started() const;

  // Queues the line of set `set` (the sets come in order), writing what is
  // done meanwhile; `line` is left as a room for the next line. False when
  // the program was ended. Throws what a set threw, once the sets before
  // it are written.
  bool Add(InputLine& line, int set);
  // Writes every set queued, in order, each followed by RunSink::SetDone.
  // False when the program was ended; the document then ends within the set
  // under way, as it would without threads.
  bool Finish();
  // Finish for a wait for more input: throws nothing. False when the run
  // cannot go on: the program was ended, or a set or the writing failed,
  // which the next Add or Finish throws.
  bool Show() noexcept;

 private:
  class Shared;
  std::unique_ptr<Shared> shared_;
};

}  // namespace Kalotrax
