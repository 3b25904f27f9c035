// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clauses under test, in the order they were appended. Indices run from
// 0 to ClauseCount - 1; index ClauseCount is the spare slot, an empty clause.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "model/klausel.h"
#include "support/run_error.h"

namespace Kalotrax {

class ClauseList {
 public:
  // The room of a full list is taken at once; its pages are touched only as
  // clauses fill it, and the list never moves to a larger room.
  ClauseList() { clauses_.reserve(MaxCount); }
  std::int16_t ClauseCount() const { return static_cast<std::int16_t>(clauses_.size()); }

  // Grows the list by one empty clause at index ClauseCount - 1 and returns
  // it. Throws LimitExceeded beyond MaxCount clauses.
  Klausel& AddClause() {
    CheckRoom();
    // The former spare slot becomes the new last clause; moved from, the
    // spare slot is an empty clause again.
    return clauses_.emplace_back(std::move(spare_));
  }
  // AddClause filled at once: with a clause of the literals `distinct` (as
  // Klausel takes them), or with the resolvent of the clauses at `a` and `b`
  // (as Klausel::Resolvent). Throws as AddClause, then as Klausel does; a
  // clause that cannot be made leaves the list as it was.
  Klausel& AddClause(std::span<const Literal> distinct, std::optional<bool> eins);
  Klausel& AddResolvent(std::int16_t a, std::int16_t b, std::span<const Literal> literals, std::optional<bool> eins);
  void DeleteClause(std::int16_t index);
  // DeleteClause of every clause for which `doomed(index, clause)` holds,
  // as from the top down, in one pass that moves every clause kept at most
  // once. `doomed` is asked once for every clause, in increasing order.
  template <class Pred>
  void DeleteWhere(Pred doomed) {
    const std::size_t n = clauses_.size();
    // Up to the first doomed clause nothing moves; most calls find none.
    std::size_t i = 0;
    while (i < n && !doomed(static_cast<std::int16_t>(i), clauses_[i])) ++i;
    if (i == n) return;
    std::size_t kept = i;
    for (++i; i < n; ++i) {
      if (!doomed(static_cast<std::int16_t>(i), clauses_[i])) clauses_[kept++] = std::move(clauses_[i]);
    }
    clauses_.resize(kept);
  }
  // Empties the list; its room stays for the next clause set.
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
  // The clauses 0..ClauseCount - 1 in order: Clauses for a whole walk.
  std::vector<Klausel>::const_iterator begin() const { return clauses_.begin(); }
  std::vector<Klausel>::const_iterator end() const { return clauses_.end(); }

 private:
  void CheckRoom() const {
    if (clauses_.size() >= MaxCount) TooMany();
  }
  [[noreturn]] static void TooMany();
  [[noreturn]] void OutOfRange(int index) const;

  std::vector<Klausel> clauses_;
  Klausel spare_;
};

}  // namespace Kalotrax
