// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The room an engine keeps from set to set and step to step, for the reader
// and the steps alone.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/derivation.h"
#include "engine/engine.h"
#include "engine/literal_marks.h"
#include "engine/number_reader_fast.h"
#include "engine/step.h"

namespace Kalotrax {

struct Engine::Room {
  NumberReader number;        // of the piece being read
  DistinctLiterals literals;  // of the clause being read
  std::vector<std::int16_t> sign, positive, negative;  // Inside of each clause; the indices by sign
  std::size_t longest = 0;    // the most literals of a clause holding the variable
  ResolutionMarks marks;
  std::vector<Literal> resolvent;  // the resolvent being made
  // For the worked solution: where the clauses come from, and the first
  // resolvents of the step under way with their parents.
  Derivation derivation;
  std::vector<Resolvent> shown;
  std::string text;  // the resolvents' lines of the step under way
};

}  // namespace Kalotrax
