// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/clause_list.h"

#include "support/run_error.h"

namespace Kalotrax {
namespace {

// Adds filled clauses, deletes and clears them, and throws the errors for a full list or a bad
// index.
const QString Index = QStringLiteral("Klauselindex");

}  // namespace

Klausel& ClauseList::AddClause(std::span<const Literal> distinct, std::optional<bool> eins) {
  CheckRoom();
  return clauses_.emplace_back(distinct, eins);
}

Klausel& ClauseList::AddResolvent(std::int16_t a, std::int16_t b, std::span<const Literal> literals,
                                  std::optional<bool> eins) {
  CheckRoom();
  // Made before the list grows: nothing of it is held while it does.
  Klausel made = Klausel::Resolvent(Clauses(a), Clauses(b), literals, eins);
  return clauses_.emplace_back(std::move(made));
}

void ClauseList::TooMany() { throw TooManyClauses(); }

void ClauseList::DeleteClause(std::int16_t index) {
  // The spare slot at ClauseCount can be accessed but not deleted. Later clauses move down by one:
  // after deleting 1, the former 2 is at 1.
  if (index < 0 || index >= ClauseCount()) throw IndexOutOfRange(Index, index, ClauseCount() - 1);
  clauses_.erase(clauses_.begin() + index);
}

void ClauseList::Reset() {
  clauses_.clear();
  // Clauses hands out the spare slot for writing, so it is emptied too.
  spare_ = Klausel();
}

// Names ClauseCount as the highest index, since the spare slot counts as valid here.
void ClauseList::OutOfRange(int index) const { throw IndexOutOfRange(Index, index, ClauseCount()); }

}  // namespace Kalotrax
