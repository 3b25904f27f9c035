// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A checked step as JSON, for the command line and the web server alike.

#include "practice/attempt_check.h"
#include "support/json_writer.h"

namespace Kalotrax {

// The members of a step's object (without its braces): "line", "steps",
// "before" (the set before the step as the procedure has it), "due" (kind, variable, and the clauses after it or the verdict of the
// end), "right", "text", "feedback".
void WriteStepCheck(JsonWriter& json, const StepCheck& step);
// [[1, -2], [3]]
void WriteClauses(JsonWriter& json, const ClauseValues& clauses);

}  // namespace Kalotrax
