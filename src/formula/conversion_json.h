// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A formula's conversion steps as JSON (the command line's "conversion").

#include "formula/conversion_steps.h"

namespace Kalotrax {

class JsonWriter;

// [{"kind": "gelesen", "formula": F, "literals": n}, ...]; a formula is a
// literal as a signed number or {"not": F}, {"and": [F, ...]}, {"or": [...]},
// {"implies": [A, B]}, {"equivalent": [A, B]}, null beyond the kept literals.
void PutConversionJson(JsonWriter& json, const ConversionSteps& conversion);

}  // namespace Kalotrax
