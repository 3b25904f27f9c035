// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clauses under test, in the order they were appended. Indices run from
// 0 to ClauseCount - 1; index ClauseCount is the spare slot, an empty clause.

#include <cstdint>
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
  void DeleteClause(std::int16_t index);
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
  friend struct ClauseRoom;  // makes and drops the engine's clauses in bulk

  void CheckRoom() const {
    if (clauses_.size() >= MaxCount) TooMany();
  }
  [[noreturn]] static void TooMany();
  [[noreturn]] void OutOfRange(int index) const;

  std::vector<Klausel> clauses_;
  Klausel spare_;
};

}  // namespace Kalotrax
