// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One clause set of a run, the same whether it is made in turn or ahead.

#include <QStringView>

#include "run/line_source.h"
#include "run/run_settings.h"
#include "window/run_state.h"
#include "window/window.h"

namespace Kalotrax {

class Engine;

// What the sets of a run are made with: the window's event pump and end,
// the run state shown there, the run's settings.
struct SetRun {
  Window& window;
  RunState& state;
  const RunSettings& settings;
};

// The engine reads and records what the settings say.
void SetUp(Engine& engine, const RunSettings& settings);

// The set heading (with `several`), the reading, the step cycles and the set
// spacing, written to the engine's document. `input` is the line as its
// source has it, for the input check when the settings check input. False
// when the program was ended inside the event pump.
bool RunClauseSet(Engine& engine, const SetRun& run, QStringView line, const InputLine& input, int set, bool several);
// The set's part within its heading and spacing: what RunClauseSet writes
// between them, the same whether the run has one set or several.
bool MakeSetPart(Engine& engine, const SetRun& run, QStringView line, const InputLine& input, int set);

}  // namespace Kalotrax
