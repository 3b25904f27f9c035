// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a run's results and errors go: the window's box after the run, the
// command line's verdict lines and JSON, the tests' lists.

#include <QString>

#include "engine/set_outcome.h"
#include "support/run_error.h"

namespace Kalotrax {

class RunSink {
 public:
  virtual ~RunSink() = default;

  // The document is open and its preamble written: from here on a run cut
  // short leaves it without its closing line.
  virtual void DocumentOpened() {}
  // A write of the document failed: it ends at its last whole line written,
  // not after the last set reported.
  virtual void DocumentCut() {}

  // A clause set of the run is finished; the sets come in order, on the
  // driver's thread.
  virtual void SetDone(int set, const SetOutcome& outcome) { (void)set, (void)outcome; }

  // An error ended the run; its message is German and names file or input.
  virtual void ReportError(const RunError& error) = 0;
};

}  // namespace Kalotrax
