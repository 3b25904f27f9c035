// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A clause-set line of a run: as the set reads it, and as it was typed for
// the input check.

#include <QString>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "model/clause_values.h"

namespace Kalotrax {

// A clause-set line as its source has it: a text as the set reads it (the
// source normalised it already, or it is read as it stands), or the bytes of
// the input, normalised where the set is made (NormaliseLine), which may be
// another thread; or no line but the set's clauses, from a source that read
// them itself (a DIMACS file).
struct InputLine {
  QString text;             // the line as the set reads it, when `normalised`
  bool normalised = false;
  QString typed;            // and then the line as it was typed, when the source has it
  std::string bytes;        // else its bytes, without the line break, as typed
  bool ended = false;       // and whether a line break ended it
  std::int64_t number = 0;  // the input line, from 1; 0 when the source does not count them
  std::int64_t column = 0;  // characters of the input line before this one (a line cut in two)
  std::optional<ClauseValues> clauses;  // the set as values, loaded as it is

  // The length of the line as it came: characters of `text`, or bytes; of
  // clauses, about the characters they would take typed ("{-12}, " for a
  // clause of one literal), for the run's choice of making sets ahead.
  std::size_t Size() const {
    if (clauses) {
      std::size_t literals = 0;
      for (const auto& clause : *clauses) literals += clause.size();
      return 4 * (literals + clauses->size());
    }
    return normalised ? static_cast<std::size_t>(text.size()) : bytes.size();
  }
  // The line as typed, of a normalised line; null for `bytes`.
  QStringView Typed() const { return normalised ? QStringView(typed) : QStringView(); }
  // Whether there is a line as typed to check: the bytes, or the typed text
  // of a source that has it.
  bool HasTyped() const { return !normalised || !typed.isNull(); }
};

}  // namespace Kalotrax
