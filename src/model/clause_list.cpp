// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/clause_list.h"

#include "support/run_error.h"

namespace Kalotrax {
namespace {

[[noreturn]] void OutOfRangeIndex(int index, int count) {
  throw RunError(OutOfRange,
                 QStringLiteral("Interner Fehler: Klauselindex %1 außerhalb von 0 bis %2.").arg(index).arg(count));
}

const QString TooMany = QStringLiteral("mehr als 32767 Klauseln");

}  // namespace

void ClauseList::TooManyClauses() { throw LimitExceeded(TooMany); }

void ClauseList::DeleteClause(std::int16_t index) {
  if (index < 0 || index >= ClauseCount()) OutOfRangeIndex(index, ClauseCount() - 1);
  clauses_.erase(clauses_.begin() + index);
}

void ClauseList::Reset() {
  clauses_.clear();  // the room stays for the next set
  spare_ = Klausel();
}

void ClauseList::OutOfRange(int index) const { OutOfRangeIndex(index, ClauseCount()); }


}  // namespace Kalotrax
