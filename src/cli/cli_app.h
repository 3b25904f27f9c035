// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kalotrax-cli [-o NAME] [FILE]: the whole command line, for main() and tests.

namespace Kalotrax {

// Exit status: 0 run completed, 1 an error stopped it, 2 wrong usage.
int RunCli(int argc, char** argv);

}  // namespace Kalotrax
