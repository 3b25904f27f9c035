// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The room an engine keeps from set to set and step to step, for the reader
// and the steps alone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/engine.h"
#include "engine/literal_marks.h"
#include "engine/number_reader.h"

namespace Kalotrax {

// The engine's ways to grow a list by a clause filled in the same step.
struct ClauseMaking {
  static Klausel& AddClause(ClauseList& list, std::span<const Literal> distinct, bool eins) {
    return list.AddClause(distinct, eins);
  }
  static Klausel& AddResolvent(ClauseList& list, std::span<const Literal> literals, std::int16_t a, std::int16_t b,
                               std::optional<bool> eins) {
    return list.AddResolvent(literals, a, b, eins);
  }
};

struct Engine::Room {
  NumberReader number;        // of the piece being read
  DistinctLiterals literals;  // of the clause being read
  std::vector<std::int16_t> sign, positive, negative;  // Inside of each clause; the indices by sign
  std::size_t longest = 0;    // the most literals of a clause holding the variable
  ResolutionMarks marks;
  std::vector<Literal> resolvent;  // the resolvent being made
};

}  // namespace Kalotrax
