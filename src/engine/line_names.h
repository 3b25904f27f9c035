// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names in a clause-set line (model/variable_names.h), by the reading of
// clause texts of clause_text.h, for the reader and the input check: a line
// whose literals are all names is read with them; one that mixes names with
// numbered variables is read as any other, and the check says so.

#include <QStringView>
#include <optional>

#include "engine/clause_text.h"
#include "model/variable_names.h"

namespace Kalotrax {

// A piece of a clause text read as a name: blanks and "{" passed over, as
// the number reading passes them, then an optional "-" and the name.
struct NamePiece {
  NumberReader::Piece piece;   // where it ends, and what it held
  std::optional<LetterName> name;    // none when it is no name
  bool negative = false;
  bool digit = false;          // it holds a digit
  const char16_t* at = nullptr;  // its first character that counts
};
NamePiece ReadNamePiece(const char16_t* c, const char16_t* end);

// How the variables of the clause texts of `line` from `from` to `to` are written.
struct LineNames {
  bool names = false;         // every literal is a name, at most MostNames of them
  qsizetype mixedAt = -1;     // names and numbered variables mix: the first name
  qsizetype tooManyAt = -1;   // every literal is a name, but more than MostNames: the first beyond
  VariableNames table;        // with `names`, numbered
};
LineNames NamesOfLine(QStringView line, qsizetype from, qsizetype to);

}  // namespace Kalotrax
