// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a step of the procedure did to its clause set.

namespace Kalotrax {

// The set goes on, it ended (decided, or stopped at a limit), or nothing is
// left that a step could change (no variable of X1 to X99).
enum class StepResult { WentOn, Decided, NothingLeft };

}  // namespace Kalotrax
