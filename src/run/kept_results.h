// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A sink that keeps a run's results and errors as values: the command
// line's window (its exercise sheets) and the tests' whole runs read them
// after the run.

#include <QString>
#include <vector>

#include "run/run_sink.h"

namespace Kalotrax {

// A set's outcome as the run reported it, without its details, with the set's number.
struct SetResult : SetOutcome {
  int set = 0;
  bool operator==(const SetResult&) const = default;
};

class KeptResults : public RunSink {
 public:
  void SetDone(int set, const SetOutcome& outcome) override {
    results_.push_back(SetResult{outcome, set});
    // The details are shared with the run that made them: results of two runs
    // compare by what the sets say, not by whose details they hold.
    results_.back().details = nullptr;
  }
  void ReportError(const RunError& error) override {
    if (errors_.empty()) errorKind_ = error.kind();
    errors_.push_back(error.message());
  }

  const std::vector<SetResult>& Results() const { return results_; }
  const std::vector<QString>& Errors() const { return errors_; }
  // The kind of the first of Errors().
  ErrorKind FirstErrorKind() const { return errorKind_; }

 private:
  std::vector<SetResult> results_;
  std::vector<QString> errors_;
  ErrorKind errorKind_ = ErrorKind::Internal;
};

}  // namespace Kalotrax
