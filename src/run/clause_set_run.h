// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One clause set of a run, the same whether it is made in turn or ahead.

#include <QStringView>

#include "window/line_source.h"
#include "window/run_state.h"
#include "window/window.h"

namespace Kalotrax {

class Engine;

// The set heading (with `several`), the reading, the step cycles and the set
// spacing, written to the engine's document. `input` is the line as its
// source has it, for the input check when `check` is on. False when the
// program was ended inside the event pump.
bool RunClauseSet(Engine& engine, Window& window, RunState& state, QStringView line, const InputLine& input,
                  bool check, int set, bool several);
// The set's part within its heading and spacing: what RunClauseSet writes
// between them, the same whether the run has one set or several.
bool MakeSetPart(Engine& engine, Window& window, RunState& state, QStringView line, const InputLine& input, bool check,
                 int set);

}  // namespace Kalotrax
