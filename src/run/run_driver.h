// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Click of Command1: a whole run with caption "&Start", a cancel with
// "&Abbrechen" or the empty caption. Runs nested inside its own event pump.

#include <QString>

#include "run/run_settings.h"
#include "run/run_sink.h"
#include "support/file_name.h"  // OutputFileName
#include "window/run_state.h"
#include "window/window.h"

namespace Kalotrax {

class RunDriver {
 public:
  // A run reads and writes `window`'s fields and shows its run state
  // there, does what `settings` say, and reports its sets and errors to `sink`.
  RunDriver(Window& window, RunSink& sink, const RunSettings& settings = {});
  RunDriver(const RunDriver&) = delete;
  RunDriver& operator=(const RunDriver&) = delete;
  ~RunDriver() = default;

  void Command1Click();
  // The run state that the driver's captions show; the quit procedure's too.
  RunState& State() { return state_; }

 private:
  void Run();
  // False when the program was ended inside the event pump.
  bool RunSets();

  Window& window_;
  RunSink& sink_;
  const RunSettings settings_;
  RunState state_;
};

// The German message for a failed allocation.
QString OutOfMemoryMessage();

// Nothing but dots before ".TEX" in the last part of the name: the file
// would be hidden, or named like a folder ("..TEX" from ".", "...TEX" from "..").
bool NamesNoFile(const QString& name);

}  // namespace Kalotrax
