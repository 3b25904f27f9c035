// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A step of the procedure as a value: what it did, on which variable, the
// clauses after it and, for the worked solution, the resolvents with the
// clauses they come from. The engine writes each step's paragraph from it,
// and a run that asks for the steps keeps a copy of each.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/clause_list.h"
#include "model/klausel.h"

namespace Kalotrax {

using ClauseLiterals = std::vector<Literal>;

// A resolvent of a resolution step and the two clauses it comes from, each
// in the order of its literals in the list.
struct Resolvent {
  ClauseLiterals clause;
  ClauseLiterals from1;
  ClauseLiterals from2;
  bool tautology = false;
  bool operator==(const Resolvent&) const = default;
};

// A step as the engine reports it, while it lasts: its clauses are the
// engine's list as the step leaves it.
struct Step {
  enum class Kind : std::uint8_t {
    Tautologie,  // the tautological clauses removed
    Resolution,  // a variable eliminated by resolution
    Rein,        // a variable that occurs in one polarity only
    Ende,        // the closing step: a verdict, undecided, or a limit
  };

  Kind kind = Kind::Ende;
  int variable = 0;                      // the variable eliminated; 0 for tautologie and ende
  const ClauseList* clauses = nullptr;   // null for ende, whose paragraph shows none
  std::span<const Resolvent> resolvents = {};  // with the worked solution: the first ones of a resolution
  std::int64_t resolventsMore = 0;       // the resolvents beyond those
  bool value = false;                    // rein: the value the pure literal fixes
};

// A step kept beyond the call, for the JSON of its set: at most MaxClauses
// of its clauses, the document has them all.
struct StepRecord {
  static constexpr std::size_t MaxClauses = 500;

  Step::Kind kind = Step::Kind::Ende;
  int variable = 0;
  std::vector<ClauseLiterals> clauses = {};
  std::int64_t more = 0;  // the clauses beyond MaxClauses
  std::vector<Resolvent> resolvents = {};
  std::int64_t resolventsMore = 0;
  bool value = false;  // rein: the value fixed
  bool operator==(const StepRecord&) const = default;

  static StepRecord Of(const Step& step);
};

// Keeps at most StepRecord::MaxClauses of `clauses` in `kept`; returns how many are left out.
inline std::int64_t KeepClauses(const ClauseList& clauses, std::vector<ClauseLiterals>& kept) {
  const auto count = static_cast<std::size_t>(clauses.ClauseCount());
  kept.reserve(std::min(count, StepRecord::MaxClauses));
  for (const Klausel& c : clauses) {
    if (kept.size() == StepRecord::MaxClauses) break;
    kept.emplace_back(c.Literals().begin(), c.Literals().end());
  }
  return static_cast<std::int64_t>(count - kept.size());
}

inline StepRecord StepRecord::Of(const Step& step) {
  StepRecord record{step.kind, step.variable, {}, 0, {step.resolvents.begin(), step.resolvents.end()},
                    step.resolventsMore, step.value};
  if (step.clauses != nullptr) record.more = KeepClauses(*step.clauses, record.clauses);
  return record;
}

}  // namespace Kalotrax
