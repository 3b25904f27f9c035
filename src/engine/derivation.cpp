// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/derivation.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <utility>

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

// The parents of resolvents from their places in their steps: a step's
// count of pairs before each of its clauses is made once a proof reaches
// one of its resolvents.
class Derivation::Places {
 public:
  explicit Places(const Derivation& derivation) : d_(derivation), entries_(derivation.steps_.size()) {}

  // The parents of node `n`, a resolvent.
  Parents Of(std::int32_t n) {
    const auto step = std::upper_bound(d_.steps_.begin(), d_.steps_.end(), n,
                                       [](std::int32_t node, const Step& s) { return node < s.first; }) -
                      1;
    const std::vector<Entry>& entries = EntriesOf(static_cast<std::size_t>(step - d_.steps_.begin()));
    const std::int64_t rank = n - step->first;
    // The last clause with fewer pairs before it than the rank; the clauses
    // without partners share the count of the next one.
    const auto e = std::upper_bound(entries.begin(), entries.end(), rank,
                                    [](std::int64_t r, const Entry& x) { return r < x.before; }) -
                   1;
    return Parents{e->node, d_.held_[e->partners + static_cast<std::size_t>(rank - e->before)], step->variable};
  }

 private:
  struct Entry {
    std::int64_t before;   // the pairs of the step before those of this clause
    std::int32_t node;
    std::size_t partners;  // where its partners begin in held_
  };

  const std::vector<Entry>& EntriesOf(std::size_t s) {
    std::vector<Entry>& entries = entries_[s];
    if (!entries.empty()) return entries;
    const Step& step = d_.steps_[s];
    const std::span<const std::int32_t> held(d_.held_);
    std::int64_t before = 0;
    ForEachResolvedClause(held.subspan(step.positive, step.negative - step.positive),
                          held.subspan(step.negative, step.end - step.negative),
                          [&](std::int32_t a, std::span<const std::int32_t> later) {
                            entries.push_back(Entry{before, a, static_cast<std::size_t>(later.data() - held.data())});
                            before += static_cast<std::int64_t>(later.size());
                            return true;
                          });
    return entries;
  }

  const Derivation& d_;
  std::vector<std::vector<Entry>> entries_;  // of each step, once made
};

void Derivation::Begin(const ClauseList& read) {
  nodes_ = 0;
  ids_.clear();
  ids_.reserve(MaxCount);  // the list's room: it never grows beyond
  steps_.clear();
  held_.clear();
  given_.clear();
  givenEnds_.clear();
  for (const Klausel& c : read) {
    given_.insert(given_.end(), c.Literals().begin(), c.Literals().end());
    givenEnds_.push_back(given_.size());
    ids_.push_back(nodes_++);
  }
}

void Derivation::Resolution(std::span<const std::int16_t> positive, std::span<const std::int16_t> negative,
                            std::size_t made, int variable) {
  Step step{nodes_, static_cast<std::int16_t>(variable), held_.size(), 0, 0};
  for (const std::int16_t i : positive) held_.push_back(ids_[static_cast<std::size_t>(i)]);
  step.negative = held_.size();
  for (const std::int16_t i : negative) held_.push_back(ids_[static_cast<std::size_t>(i)]);
  step.end = held_.size();
  steps_.push_back(step);
  const std::size_t from = ids_.size();
  ids_.resize(from + made);
  std::iota(ids_.begin() + static_cast<std::ptrdiff_t>(from), ids_.end(), nodes_);
  nodes_ += static_cast<std::int32_t>(made);
}

std::vector<std::pair<std::int32_t, Derivation::Parents>> Derivation::NodesUnder(std::int16_t index) const {
  // A parent is always made before its resolvent, so in increasing order
  // each comes after what it is resolved from.
  Places places(*this);
  std::vector<std::pair<std::int32_t, Parents>> used;
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(nodes_), 0);
  std::vector<std::int32_t> open{ids_.at(static_cast<std::size_t>(index))};
  while (!open.empty()) {
    const std::int32_t n = open.back();
    open.pop_back();
    if (seen[static_cast<std::size_t>(n)] != 0) continue;
    seen[static_cast<std::size_t>(n)] = 1;
    if (static_cast<std::size_t>(n) < givenEnds_.size()) {
      used.emplace_back(n, Parents{-1, -1, 0});
      continue;
    }
    const Parents parents = places.Of(n);
    used.emplace_back(n, parents);
    open.insert(open.end(), {parents.from1, parents.from2});
  }
  std::sort(used.begin(), used.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return used;
}

ResolutionProof Derivation::ProofOf(std::int16_t index) const {
  const std::vector<std::pair<std::int32_t, Parents>> used = NodesUnder(index);
  ResolutionProof proof;
  proof.reserve(used.size());
  const auto lineOf = [&used](std::int32_t n) {
    const auto at = std::lower_bound(used.begin(), used.end(), n, [](const auto& u, std::int32_t m) { return u.first < m; });
    return static_cast<int>(at - used.begin()) + 1;
  };
  for (const auto& [n, parents] : used) {
    if (parents.from1 < 0) {
      const auto g = static_cast<std::size_t>(n);
      const std::size_t from = g == 0 ? 0 : givenEnds_[g - 1];
      proof.push_back(ProofLine{{given_.begin() + static_cast<std::ptrdiff_t>(from),
                                 given_.begin() + static_cast<std::ptrdiff_t>(givenEnds_[g])}});
      continue;
    }
    const int a = lineOf(parents.from1);
    const int b = lineOf(parents.from2);
    std::vector<Literal> clause = Resolve(proof[static_cast<std::size_t>(a - 1)].clause,
                                          proof[static_cast<std::size_t>(b - 1)].clause, parents.variable);
    proof.push_back(ProofLine{std::move(clause), a, b, parents.variable});
  }
  return proof;
}

}  // namespace Kalotrax
