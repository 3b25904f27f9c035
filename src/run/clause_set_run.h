// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One clause set of a run, the same whether it is made in turn or ahead.

#include <QStringView>
#include <string>

#include "engine/input_check.h"
#include "run/line_source.h"
#include "run/window.h"

namespace Kalotrax {

class Engine;

// The set heading (with `several`), the reading, the step cycles and the set
// spacing, written to the engine's channel; `heading` is room for the
// heading. `raw` is the line as its source read it, for the input check
// when `check` is on. False when the program was ended inside the event pump.
bool RunClauseSet(Engine& engine, Window& window, QStringView line, const RawLine& raw, bool check, int set,
                  bool several, std::string& heading);

}  // namespace Kalotrax
