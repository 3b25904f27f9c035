// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window interface with plain values, for the command line (and tests):
// the outcomes and errors of a run kept or printed.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "run/run_settings.h"
#include "run/run_sink.h"
#include "window/value_window.h"

namespace Kalotrax {

// A set's outcome as the run reported it, without its details, with the set's number.
struct SetResult : SetOutcome {
  int set = 0;
  bool operator==(const SetResult&) const = default;
};

// The window of plain values and the sink that keeps the run's results and
// errors (the exercises' sheets, the tests).
class CliWindow : public ValueWindow, public RunSink {
 public:
  CliWindow(QString text1, QString text2) : ValueWindow(std::move(text1), std::move(text2)) {}

  void SetDone(int set, const SetOutcome& outcome) override;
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

// The settings of the command line's runs: lines of names are read with them.
inline RunSettings CliSettings() {
  RunSettings settings;
  settings.names = true;
  return settings;
}

// The verdict's word, "abgebrochen (...)" with the reason
QString VerdictText(const SetOutcome& outcome);
// What the command line adds to a warning: how to read the line as meant
// (--dimacs); empty for most kinds.
QString WarningHint(const InputWarning& warning);
// A warning's text as the command line says it: the warning, then its hint.
QString WarningText(const InputWarning& warning);
// The line of standard error of a set's warning: "Klauselmenge 1, Spalte 5: ..."
// (with the input line when it is not the set's number), without the prefix.
QString WarningLine(const InputWarning& warning);
// "X1=1, X2=0, X4=1"; with `names` of the variables, "A=1, B=0".
QString ModelText(const std::vector<Assignment>& model, const std::vector<QString>& names = {});

}  // namespace Kalotrax
