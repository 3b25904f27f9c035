// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A clause set as values, outside the clause list: what a reader that is
// not the engine's (DIMACS, a formula's normal form, an exercise drawn)
// hands the engine, and the lists the practice takes from it.

#include <vector>

#include "model/klausel.h"  // Literal

namespace Kalotrax {

using ClauseValues = std::vector<std::vector<Literal>>;  // clauses in list order, literals in clause order

}  // namespace Kalotrax
