// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One clause set of a run, the same whether it is made in turn or ahead.

#include <QStringView>
#include <string>

#include "run/window.h"

namespace Kalotrax {

class Engine;

// The set heading (with `several`), the reading, the step cycles and the set
// spacing, written to the engine's channel; `heading` is room for the
// heading. False when the program was ended inside the event pump.
bool RunClauseSet(Engine& engine, Window& window, QStringView line, int set, bool several, std::string& heading);

}  // namespace Kalotrax
