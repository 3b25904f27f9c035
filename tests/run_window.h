// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tests' window for whole runs of the driver, on the core's window
// interface, run settings and results sink alone.

#include <QString>
#include <utility>

#include "run/kept_results.h"
#include "run/run_settings.h"
#include "window/value_window.h"

namespace TestUtil {

// The window of plain values with the sink that keeps the run's results
// and errors: whole runs of the driver, as a front end makes them, with no
// front end.
class RunWindow : public Kalotrax::ValueWindow, public Kalotrax::KeptResults {
 public:
  RunWindow(QString text1, QString text2) : ValueWindow(std::move(text1), std::move(text2)) {}
};

// The tests' runs read a set whose variables are all names with them, as
// the command line and the web page do.
inline Kalotrax::RunSettings NamesSettings() {
  Kalotrax::RunSettings settings;
  settings.names = true;
  return settings;
}

}  // namespace TestUtil
