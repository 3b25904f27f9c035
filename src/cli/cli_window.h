// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window interface with plain values, for the command line: the
// outcomes and errors of a run kept or printed.

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

#include "run/kept_results.h"
#include "run/run_settings.h"
#include "window/value_window.h"

namespace Kalotrax {

// The window of plain values and the sink that keeps the run's results and
// errors (the exercises' sheets).
class CliWindow : public ValueWindow, public KeptResults {
 public:
  CliWindow(QString text1, QString text2) : ValueWindow(std::move(text1), std::move(text2)) {}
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
