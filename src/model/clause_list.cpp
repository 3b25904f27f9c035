// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/clause_list.h"

#include "support/run_error.h"

namespace Kalotrax {
namespace {

// Holds the less frequent work of the clause list, deletion and emptying, and the throwing helpers
// that the inline accessors call.
const QString Index = QStringLiteral("Klauselindex");

}  // namespace

void ClauseList::TooMany() { throw TooManyClauses(); }

void ClauseList::DeleteClause(std::int16_t index) {
  // The spare slot at ClauseCount cannot be deleted, so the highest index is one lower than in
  // OutOfRange.
  if (index < 0 || index >= ClauseCount()) throw IndexOutOfRange(Index, index, ClauseCount() - 1);
  clauses_.erase(clauses_.begin() + index);
}

void ClauseList::Reset() {
  clauses_.clear();
  spare_ = Klausel();
}

void ClauseList::OutOfRange(int index) const { throw IndexOutOfRange(Index, index, ClauseCount()); }

}  // namespace Kalotrax
