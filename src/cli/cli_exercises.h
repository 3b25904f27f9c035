// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kalotrax-cli --aufgaben N: the exercise sheet, its solution and the sets.

namespace Kalotrax {

struct CliOptions;

// Exit status 0, or 1 when a file could not be written or compiled.
int RunExercises(const CliOptions& options);

}  // namespace Kalotrax
