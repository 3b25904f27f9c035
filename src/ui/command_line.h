// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window program's command line, read before anything reaches the window
// system, so that --help and --version work without a display.

#include <optional>

namespace Kalotrax {

// Prints the help, the version or a usage error and returns the exit status;
// returns nothing when the window is to start.
std::optional<int> ReadWindowCommandLine(int argc, char** argv);

}  // namespace Kalotrax
