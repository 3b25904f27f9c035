// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A resolution proof of the empty clause as numbered lines: each line a
// clause of the set as read, or the resolvent of two earlier lines on one
// variable. The document's proof, its picture and the JSON share it.

#include <cstddef>
#include <vector>

#include "model/klausel.h"  // Literal

namespace Kalotrax {

struct ProofLine {
  std::vector<Literal> clause;  // in the order the document shows it; empty for the last line
  int from1 = 0;                // the lines it is resolved from, counted from 1; both 0 for a given clause
  int from2 = 0;
  int variable = 0;  // the variable resolved on; 0 for a given clause
  bool Given() const { return from1 == 0; }
  bool operator==(const ProofLine&) const = default;
};

using ResolutionProof = std::vector<ProofLine>;

// The longest proof that is written out; of a longer one only its length is told.
inline constexpr std::size_t MaxProofLines = 500;

}  // namespace Kalotrax
