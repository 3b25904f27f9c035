// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a set's outcome carries beyond its verdict when the run records it
// (recording.h): its steps as values and its worked solution.

#include <cstdint>
#include <optional>
#include <vector>

#include "model/resolution_proof.h"
#include "engine/step.h"
#include "picture/proof_layout.h"

namespace Kalotrax {

// Why a variable of a satisfying assignment has its value.
enum class ReasonKind : std::uint8_t {
  Rein,        // a pure-literal step fixed it
  Resolution,  // the clauses its resolution removed that only this value satisfies
  Frei,        // nothing asks for a value: 0
};

struct ReasonedValue {
  int variable = 0;
  bool value = false;
  ReasonKind reason = ReasonKind::Frei;
  int step = 0;  // the numbered step of the reason; 0 for frei
  // Of a resolution: the clauses only this value satisfies, at most
  // StepRecord::MaxClauses of them, and how many more.
  std::vector<ClauseLiterals> clauses = {};
  std::int64_t more = 0;
  bool operator==(const ReasonedValue&) const = default;
};

struct SetDetails {
  std::vector<StepRecord> steps;  // with the steps asked for
  // With the steps: the set as read, as its introduction shows it, at most
  // StepRecord::MaxClauses clauses and how many more.
  std::vector<ClauseLiterals> given;
  std::int64_t givenMore = 0;
  int stepCount = 0;              // the set's numbered steps
  // With the worked solution: the proof of an unsatisfiable set, the
  // assignment of a satisfiable one in the order its values are fixed.
  std::optional<ResolutionProof> proof;
  // The proof's picture laid out, for the document and the JSON alike: none
  // beyond MaxPictureLines lines or without Graphviz.
  std::optional<ProofLayout> layout;
  std::vector<ReasonedValue> assignment;
  bool operator==(const SetDetails&) const = default;
};

}  // namespace Kalotrax
