// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/derivation.h"

#include <algorithm>
#include <cstdlib>

namespace Kalotrax {
namespace {

// The resolvent of `a` and `b` on `variable` as the steps make it: the
// literals of a without the variable's, then those of b that a lacks.
std::vector<Literal> Resolve(const std::vector<Literal>& a, const std::vector<Literal>& b, int variable) {
  std::vector<Literal> r;
  r.reserve(a.size() + b.size());
  const auto other = [variable](Literal l) { return std::abs(int{l}) != variable; };
  std::copy_if(a.begin(), a.end(), std::back_inserter(r), other);
  for (const Literal l : b) {
    if (other(l) && std::find(a.begin(), a.end(), l) == a.end()) r.push_back(l);
  }
  return r;
}

}  // namespace

void Derivation::Begin(const ClauseList& read) {
  nodes_.clear();
  ids_.clear();
  ids_.reserve(MaxCount);  // the list's room: it never grows beyond
  given_.clear();
  givenEnds_.clear();
  for (const Klausel& c : read) {
    given_.insert(given_.end(), c.Literals().begin(), c.Literals().end());
    givenEnds_.push_back(given_.size());
    ids_.push_back(static_cast<std::int32_t>(nodes_.size()));
    nodes_.push_back(Node{-1, static_cast<std::int32_t>(givenEnds_.size() - 1), 0});
  }
}

ResolutionProof Derivation::ProofOf(std::int16_t index) const {
  // The nodes it rests on: a parent is always made before its resolvent,
  // so in increasing order each comes after what it is resolved from.
  std::vector<std::int32_t> used;
  std::vector<std::uint8_t> seen(nodes_.size(), 0);
  std::vector<std::int32_t> open{ids_.at(static_cast<std::size_t>(index))};
  while (!open.empty()) {
    const std::int32_t n = open.back();
    open.pop_back();
    if (seen[static_cast<std::size_t>(n)] != 0) continue;
    seen[static_cast<std::size_t>(n)] = 1;
    used.push_back(n);
    const Node& node = nodes_[static_cast<std::size_t>(n)];
    if (node.from1 >= 0) open.insert(open.end(), {node.from1, node.from2});
  }
  std::sort(used.begin(), used.end());

  ResolutionProof proof;
  proof.reserve(used.size());
  const auto lineOf = [&used](std::int32_t n) {
    return static_cast<int>(std::lower_bound(used.begin(), used.end(), n) - used.begin()) + 1;
  };
  for (const std::int32_t n : used) {
    const Node& node = nodes_[static_cast<std::size_t>(n)];
    if (node.from1 < 0) {
      const auto g = static_cast<std::size_t>(node.from2);
      const std::size_t from = g == 0 ? 0 : givenEnds_[g - 1];
      proof.push_back(ProofLine{{given_.begin() + static_cast<std::ptrdiff_t>(from),
                                 given_.begin() + static_cast<std::ptrdiff_t>(givenEnds_[g])}});
      continue;
    }
    const int a = lineOf(node.from1);
    const int b = lineOf(node.from2);
    std::vector<Literal> clause = Resolve(proof[static_cast<std::size_t>(a - 1)].clause,
                                          proof[static_cast<std::size_t>(b - 1)].clause, node.variable);
    proof.push_back(ProofLine{std::move(clause), a, b, node.variable});
  }
  return proof;
}

}  // namespace Kalotrax
