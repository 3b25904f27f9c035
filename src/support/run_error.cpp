// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/run_error.h"
#include "support/visible_text.h"

namespace Kalotrax {

LimitExceeded TooManyClauses() {
  return LimitExceeded(LimitExceeded::Kind::Clauses, QStringLiteral("mehr als %1 Klauseln").arg(MaxCount));
}

LimitExceeded TooManyLiterals() {
  return LimitExceeded(LimitExceeded::Kind::Literals, QStringLiteral("mehr als %1 Literale in einer Klausel").arg(MaxCount));
}

RunError NumberOutOfRange(QStringView number, int set) {
  // A number of a million digits would make a line of a megabyte.
  constexpr qsizetype Shown = 20;
  const QString shown = VisibleText(number, Shown);
  return RunError(Overflow, QStringLiteral("Die Zahl %1 in der Klauselmenge %2 liegt außerhalb des Bereichs von "
                                           "%3 bis %4.")
                                .arg(shown)
                                .arg(set)
                                .arg(std::numeric_limits<std::int16_t>::min())
                                .arg(MaxCount));
}

RunError IndexOutOfRange(QStringView what, int index, int last) {
  return RunError(OutOfRange,
                  QStringLiteral("Interner Fehler: %1 %2 außerhalb von 0 bis %3.").arg(what).arg(index).arg(last));
}

RunError OddPairList(qsizetype count) {
  return RunError(InvalidArgument, QStringLiteral("Ungültiges Argument: die Liste der Ersetzungen hat %1 Elemente, "
                                                  "es muss eine gerade Zahl sein.")
                                       .arg(count));
}

}  // namespace Kalotrax
