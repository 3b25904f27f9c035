// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/set_notation.h"

#include <cstdlib>

namespace Kalotrax {

// Writes clauses as typed text by appending to one string: both set writers join their clauses
// with commas and leave each clause to the same append routine, so an empty clause gives "{}"
// while a set without clauses gives "".
void AppendClauseNotation(QString& text, std::span<const Literal> clause, const VariableNames* names) {
  text += QLatin1Char('{');
  bool first = true;
  for (const Literal l : clause) {
    if (!first) text += QLatin1String(", ");
    first = false;
    if (l < 0) text += QLatin1Char('-');
    // Widened to int before the sign is dropped, so -32768 gives 32768.
    const int v = std::abs(int{l});
    // A variable beyond the names falls back to its number: with two names A and B, -2 gives "-B"
    // and -3 gives "-x3".
    text += names != nullptr && v >= 1 && v <= names->Count() ? names->Of(v).Plain()
                                                              : QLatin1Char('x') + QString::number(v);
  }
  text += QLatin1Char('}');
}

QString ClauseNotation(std::span<const Literal> clause, const VariableNames* names) {
  QString text;
  AppendClauseNotation(text, clause, names);
  return text;
}

QString TypedNotation(const ClauseList& clauses, std::int16_t count, const VariableNames* names) {
  QString text;
  for (std::int16_t i = 0; i < count; ++i) {
    if (i > 0) text += QLatin1String(", ");
    AppendClauseNotation(text, clauses.Clauses(i).Literals(), names);
  }
  return text;
}

QString TypedNotation(const ClauseValues& clauses) {
  QString text;
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    if (i > 0) text += QLatin1String(", ");
    // No names are passed, so these variables appear by number.
    AppendClauseNotation(text, clauses[i]);
  }
  return text;
}

}  // namespace Kalotrax
