// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/line_names.h"

#include <string>

namespace Kalotrax {

// Reads the pieces of clause texts as names and settles whether a whole line is written with
// names. NamesOfLine walks the line with a sink, which keeps what ReadNamePiece found for a piece;
// IsLiteral then judges that kept piece, so Piece has to run before the IsLiteral belonging to it.
NamePiece ReadNamePiece(const char16_t* c, const char16_t* end) {
  NamePiece read{{c, false, false}, std::nullopt, false, false, nullptr};
  std::u16string bare;  // the piece without what the reading passes over
  bool x = false;
  for (; c != end; ++c) {
    const CharKind kind = KindOf(*c);
    if (kind == CharKind::Close || kind == CharKind::Comma) break;
    if (kind == CharKind::Blank) {
      read.piece.blank = true;
    } else if (kind == CharKind::X) {
      x = true;
    } else if (kind != CharKind::Open) {
      // A minus counts too: in "{ -b" this is the "-", not the "b".
      if (!read.piece.solid) read.at = c;
      read.piece.solid = true;
      read.digit = read.digit || kind == CharKind::Digit;
      bare.push_back(*c);
    }
  }
  read.piece.end = c;
  // An x in the piece rules out a name, but `digit` stays set, so "x12" still counts as a numbered
  // variable.
  if (x || bare.empty()) return read;
  read.negative = bare.front() == u'-';
  const char16_t* const from = bare.data() + (read.negative ? 1 : 0);
  read.name = ReadName(from, bare.data() + bare.size());
  return read;
}

LineNames NamesOfLine(QStringView line, qsizetype from, qsizetype to) {
  // Notes each literal: a name, or a numbered variable, or neither.
  struct Sink {
    const char16_t* begin;
    LineNames& names;
    NamePiece piece;
    bool other = false;  // a literal that is no name
    bool numbered = false;
    const char16_t* firstName = nullptr;

    void NoClause(const char16_t*) {}
    void Clause(const char16_t*, const char16_t*) {}
    NumberReader::Piece Piece(const char16_t* c, const char16_t* end) {
      piece = ReadNamePiece(c, end);
      return piece.piece;
    }
    void IsLiteral() {
      if (!piece.name) {
        other = true;
        numbered = numbered || piece.digit;
        return;
      }
      if (firstName == nullptr) firstName = piece.at;
      const int count = names.table.Count();
      // Getting back the old count means the name is new; with MostNames held already, it is the
      // first beyond.
      if (names.table.Add(*piece.name) == count && count == MostNames && names.tooManyAt < 0) {
        names.tooManyAt = piece.at - begin;
      }
    }
    void IsNoLiteral() {}
    void EndClause(const char16_t*) {}
  };
  LineNames names;
  const auto* const begin = reinterpret_cast<const char16_t*>(line.data());
  Sink sink{begin, names, {}, false, false, nullptr};
  const char16_t* c = begin + from;
  while (c < begin + to) c = ReadClauseTextWith(c, begin + to, sink);
  if (sink.firstName == nullptr) return {};
  // One literal that is no name drops the whole table. In "{a, 3}" the 3 sets `numbered`, so
  // mixedAt is 1, the index of the a.
  if (sink.other) {
    LineNames mixed;
    if (sink.numbered) mixed.mixedAt = sink.firstName - begin;
    return mixed;
  }
  if (names.tooManyAt >= 0) {
    // `names` stays false and the table goes back empty; only tooManyAt is set.
    names.table = VariableNames();
    return names;
  }
  names.names = true;
  names.table.Number();
  return names;
}

}  // namespace Kalotrax
