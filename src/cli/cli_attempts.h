// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kalotrax-cli --pruefen DATEI...: each file a student's attempt, checked.

namespace Kalotrax {

struct CliOptions;

// Exit status 0 when every attempt is right, 1 when one is wrong, 2 when a
// file cannot be read, as diff has it.
int RunAttempts(const CliOptions& options);

}  // namespace Kalotrax
