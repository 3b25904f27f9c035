// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where each clause of the list comes from, for the worked solution alone:
// given (read) or the resolvent of two earlier clauses on a variable. Every
// clause ever in the list is a node; the list's clauses name theirs. Only
// the given clauses' literals are kept: a resolvent's follow from its
// parents by the rule the steps make it with, so a run that blows up keeps
// three numbers per resolvent. Private to the engine.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/resolution_proof.h"
#include "model/clause_list.h"

namespace Kalotrax {

class Derivation {
 public:
  // A new set: every clause of `read` is given.
  void Begin(const ClauseList& read);
  // The clause just appended to the list is the resolvent of the clauses
  // at `i` and `j` on `variable`.
  void Resolvent(std::int16_t i, std::int16_t j, int variable) {
    nodes_.push_back(Node{ids_[static_cast<std::size_t>(i)], ids_[static_cast<std::size_t>(j)],
                          static_cast<std::int16_t>(variable)});
    ids_.push_back(static_cast<std::int32_t>(nodes_.size() - 1));
  }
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
  struct Node {
    std::int32_t from1;  // -1 for a given clause
    std::int32_t from2;  // for a given clause: its index among them
    std::int16_t variable;
  };

  std::vector<Node> nodes_;
  std::vector<std::int32_t> ids_;  // the node of each clause of the list
  std::vector<Literal> given_;     // the given clauses' literals, one after the other
  std::vector<std::size_t> givenEnds_;
};

}  // namespace Kalotrax
