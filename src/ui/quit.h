// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The quit procedure: half a second of the idle state, pumping events, then
// the end of the program with the document closed as it stands.

#include <chrono>

#include "ui/platform.h"
#include "window/run_state.h"
#include "window/window.h"

namespace Kalotrax {

inline constexpr std::chrono::milliseconds QuitDelay{500};

// Returns only where the program end is faked.
// `state` is the run state shown in `window`.
void QuitProcedure(Window& window, RunState& state, Clock& clock, ProgramEnd& end);

}  // namespace Kalotrax
