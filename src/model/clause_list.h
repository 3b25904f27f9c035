// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clauses under test, in the order they were appended. Indices run from
// 0 to ClauseCount - 1; index ClauseCount is the spare slot, an empty clause.

#include <cstdint>
#include <utility>
#include <vector>

#include "model/klausel.h"

namespace Kalotrax {

inline constexpr int MaxClauses = 32767;

class ClauseList {
 public:
  std::int16_t ClauseCount() const { return static_cast<std::int16_t>(clauses_.size()); }

  // Grows the list by one empty clause at index ClauseCount - 1 and returns
  // it. Throws LimitExceeded beyond MaxClauses.
  Klausel& AddClause() {
    if (clauses_.size() >= MaxClauses) TooManyClauses();
    // The former spare slot becomes the new last clause; moved from, the
    // spare slot is an empty clause again.
    return clauses_.emplace_back(std::move(spare_));
  }
  void DeleteClause(std::int16_t index);
  void Reset();

  // Index 0..ClauseCount, bounds-checked.
  Klausel& Clauses(std::int16_t index) {
    if (index < 0 || index > ClauseCount()) OutOfRange(index);
    return index == ClauseCount() ? spare_ : clauses_[static_cast<std::size_t>(index)];
  }
  const Klausel& Clauses(std::int16_t index) const {
    if (index < 0 || index > ClauseCount()) OutOfRange(index);
    return index == ClauseCount() ? spare_ : clauses_[static_cast<std::size_t>(index)];
  }

  // Deletes every clause for which `doomed(index, clause)` holds, keeping the
  // order of the rest: the same as DeleteClause from the top down, in one pass.
  template <class Pred>
  void DeleteWhere(Pred doomed) {
    const std::size_t n = clauses_.size();
    // Up to the first doomed clause nothing moves; most calls find none.
    std::size_t i = 0;
    while (i < n && !doomed(static_cast<std::int16_t>(i), clauses_[i])) ++i;
    if (i == n) return;
    std::size_t kept = i;
    for (++i; i < n; ++i) {
      if (doomed(static_cast<std::int16_t>(i), clauses_[i])) continue;
      clauses_[kept++].Relocate(clauses_[i]);  // what is left behind goes with the resize
    }
    clauses_.resize(kept);
  }

  // Appends a new clause of these literals (none twice), all taken from the
  // clauses `a` and `b`, and returns it,
  // leaving the spare slot as it is; the caller has checked the limit and reserved the room, so that
  // references to the other clauses stay valid.
  Klausel& Emplace(std::span<const Literal> literals, const Klausel& a, const Klausel& b) {
    return clauses_.emplace_back(literals, a, b);
  }
  void Reserve(std::size_t count) { clauses_.reserve(count); }

  // The clauses 0 to ClauseCount - 1 in a row, unchecked, for the hot loops.
  const Klausel* Data() const { return clauses_.data(); }
  std::vector<Klausel>::const_iterator begin() const { return clauses_.begin(); }
  std::vector<Klausel>::const_iterator end() const { return clauses_.end(); }

 private:
  [[noreturn]] void OutOfRange(int index) const;
  [[noreturn]] static void TooManyClauses();

  std::vector<Klausel> clauses_;
  Klausel spare_;
};

}  // namespace Kalotrax
