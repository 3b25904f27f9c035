// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where each clause of the list comes from, for the worked solution alone:
// given (read) or the resolvent of two earlier clauses on a variable. Every
// clause ever in the list is a node; the list's clauses name theirs. Only
// the given clauses' literals are kept: a resolvent's follow from its
// parents by the rule the steps make it with. A resolution step keeps only
// the nodes of the clauses it resolved: its resolvents come in the order of
// ForEachResolutionPair, so each one's parents follow from its place, and
// the steps record nothing for a resolvent while they make it. Private to
// the engine.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/clause_list.h"
#include "model/resolution_proof.h"

namespace Kalotrax {

// Each clause of a resolution step holding the variable, in the list's
// order, with the later clauses of the opposite sign: `clause(a, later)`
// until it returns false. `positive` and `negative` are in the list's order.
template <class T, class Clause>
void ForEachResolvedClause(std::span<const T> positive, std::span<const T> negative, Clause clause) {
  std::size_t p = 0;
  std::size_t q = 0;
  while (p < positive.size() || q < negative.size()) {
    // A clause holds the variable with one sign only, so the later clauses
    // of the other sign are those from where its list stands.
    const bool plus = q == negative.size() || (p < positive.size() && positive[p] < negative[q]);
    const T a = plus ? positive[p++] : negative[q++];
    if (!clause(a, plus ? negative.subspan(q) : positive.subspan(p))) return;
  }
}

// The pairs of a resolution step in the order the steps make its
// resolvents: `pair(a, b)` until it returns false.
template <class T, class Pair>
void ForEachResolutionPair(std::span<const T> positive, std::span<const T> negative, Pair pair) {
  ForEachResolvedClause(positive, negative, [&pair](T a, std::span<const T> later) {
    for (const T b : later) {
      if (!pair(a, b)) return false;
    }
    return true;
  });
}

class Derivation {
 public:
  // A new set: every clause of `read` is given.
  void Begin(const ClauseList& read);
  // The clauses of the list from ids' end on are the `made` resolvents of
  // the resolution on `variable` of the clauses at `positive` and
  // `negative` (indices in the list, in its order), in the order of
  // ForEachResolutionPair.
  void Resolution(std::span<const std::int16_t> positive, std::span<const std::int16_t> negative, std::size_t made,
                  int variable);
  // ClauseList::DeleteWhere, the clauses' nodes kept in step with the list:
  // it asks for every clause once, in order, so the nodes of those kept
  // close up as it goes.
  template <class Pred>
  void DeleteWhere(ClauseList& list, Pred doomed) {
    std::size_t kept = 0;
    list.DeleteWhere([&](std::int16_t i, const Klausel& c) {
      const bool gone = doomed(i, c);
      if (!gone) ids_[kept++] = ids_[static_cast<std::size_t>(i)];
      return gone;
    });
    ids_.resize(kept);
  }

  // The derivation of the clause at `index` of the list: the given clauses
  // and resolvents it rests on, each once, in the order they were made.
  ResolutionProof ProofOf(std::int16_t index) const;

 private:
  struct Step {
    std::int32_t first;  // the node of its first resolvent
    std::int16_t variable;
    std::size_t positive;  // its clauses' nodes in held_: [positive, negative), then [negative, end)
    std::size_t negative;
    std::size_t end;
  };
  struct Parents {
    std::int32_t from1;
    std::int32_t from2;
    std::int16_t variable;
  };
  class Places;

  // The nodes the node at `index` of the list rests on, itself among them,
  // in the order they were made, each with its parents (none for a given one).
  std::vector<std::pair<std::int32_t, Parents>> NodesUnder(std::int16_t index) const;

  std::int32_t nodes_ = 0;         // given and made so far
  std::vector<std::int32_t> ids_;  // the node of each clause of the list; in the list's order, they increase
  std::vector<Step> steps_;
  std::vector<std::int32_t> held_;  // the nodes each resolution step resolved
  std::vector<Literal> given_;      // the given clauses' literals, one after the other
  std::vector<std::size_t> givenEnds_;
};

}  // namespace Kalotrax
