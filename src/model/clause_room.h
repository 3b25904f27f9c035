// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clause list's bulk work, for the engine's reader and steps alone:
// clauses made filled in one step, and clauses dropped in one pass. Each
// does what AddClause with Add, or DeleteClause, would do, only without
// a step per literal or a move per clause deleted; the public headers keep
// the plain forms.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "model/clause_list.h"
#include "model/klausel.h"
#include "support/run_error.h"

namespace Kalotrax {

struct ClauseRoom {
  // AddClause of a clause of the literals `distinct`, none of them twice, in
  // their order; `eins` is its answer of Eins.
  static Klausel& AddClause(ClauseList& list, std::span<const Literal> distinct, bool eins) {
    list.CheckRoom();
    Klausel& clause = list.clauses_.emplace_back();
    FillOrDrop(list, [&] {
      clause.Fill(distinct);
      clause.eins_ = eins ? 1 : 0;
    });
    return clause;
  }

  // AddClause of a resolvent of the clauses `a` and `b` of the list, filled
  // with `literals` (held outside the list); `eins` is its answer of Eins
  // when the maker knows it.
  static Klausel& AddResolvent(ClauseList& list, std::span<const Literal> literals, std::int16_t a, std::int16_t b,
                               std::optional<bool> eins) {
    list.CheckRoom();
    if (literals.size() > MaxCount) throw TooManyLiterals();
    // Read before the list grows: nothing of it is held while it does. The
    // bits of both clauses hold every variable of the resolvent.
    const std::uint64_t variables = list.Clauses(a).variables_ | list.Clauses(b).variables_;
    Klausel& clause = list.clauses_.emplace_back();
    FillOrDrop(list, [&] { FillResolvent(clause, literals, variables, eins); });
    return clause;
  }

  // DeleteClause of every clause for which `doomed(index, clause)` holds,
  // as from the top down, in one pass that moves every clause kept at most
  // once. `doomed` is asked once for every clause, in increasing order.
  template <class Pred>
  static void DeleteWhere(ClauseList& list, Pred doomed) {
    std::vector<Klausel>& clauses = list.clauses_;
    const std::size_t n = clauses.size();
    // Up to the first doomed clause nothing moves; most calls find none.
    std::size_t i = 0;
    while (i < n && !doomed(static_cast<std::int16_t>(i), clauses[i])) ++i;
    if (i == n) return;
    std::size_t kept = i;
    for (++i; i < n; ++i) {
      if (!doomed(static_cast<std::int16_t>(i), clauses[i])) clauses[kept++] = std::move(clauses[i]);
    }
    clauses.resize(kept);
  }

 private:
  // A clause that cannot be filled leaves the list as it was.
  template <class Fill>
  static void FillOrDrop(ClauseList& list, const Fill& fill) {
    try {
      fill();
    } catch (...) {
      list.clauses_.pop_back();
      throw;
    }
  }
  static void FillResolvent(Klausel& clause, std::span<const Literal> literals, std::uint64_t variables,
                            std::optional<bool> eins);
};

}  // namespace Kalotrax
