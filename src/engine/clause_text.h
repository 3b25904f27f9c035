// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The general reading of one clause text, written once for the reader and
// for the input check: each gives it a sink of its own. For the engine's own
// sources only, as the number reading it is made of.
//
// A clause text runs up to and including the next "}" (or to the end of the
// line); its braces, x and X do not count. Each comma in it ends a piece, and
// every piece is one literal; the last piece only when it holds a character
// that counts (a blank does) and the clause text is more than blanks. Only
// the commas right after a "}" are skipped. A last rest of blanks is no
// clause at all.

#include "engine/number_reader_fast.h"

namespace Kalotrax {

// A line wholly in one pair of braces around clauses in braces, as sets
// are printed: "{{x1, -x2}, {x2}}". Without blanks it begins with "{{" and
// ends with "}", and within the outer pair each "{" is closed before the
// next one opens, with none left open and no "}" without its "{". Such a
// line is read without the outer pair: `from` and `to` are set to the part
// within it, and true is returned; every other line is left as it is.
inline bool WithinOuterBraces(const char16_t*& from, const char16_t*& to) {
  const char16_t* b = from;
  const char16_t* e = to;
  while (b != e && KindOf(*b) == CharKind::Blank) ++b;
  if (b == e || *b != u'{') return false;
  const char16_t* inner = b + 1;
  const char16_t* c = inner;
  while (c != e && KindOf(*c) == CharKind::Blank) ++c;
  if (c == e || *c != u'{') return false;
  while (e != c && KindOf(e[-1]) == CharKind::Blank) --e;
  if (e - c < 2 || e[-1] != u'}') return false;
  const char16_t* const innerEnd = e - 1;
  bool open = false;
  for (const char16_t* p = c; p != innerEnd; ++p) {
    if (*p == u'{') {
      if (open) return false;
      open = true;
    } else if (*p == u'}') {
      if (!open) return false;
      open = false;
    }
  }
  if (open) return false;
  from = inner;
  to = innerEnd;
  return true;
}

// Past the "}" at `close` and the commas right behind it.
inline const char16_t* SkipClauseEnd(const char16_t* close, const char16_t* end) {
  const char16_t* c = close + 1;
  while (c != end && (*c == u',' || *c == u'x' || *c == u'X')) ++c;
  return c;
}

// Reads the clause text from `c` on and returns where the next one begins.
// The sink hears of it in this order:
//   NoClause(from): the rest from `from` on holds no clause, only blanks and x;
//   or Clause(from, first): a clause begins, its text at `from`, its first
//     character other than a blank or x at `first`;
//   then for each piece Piece(c, end), which resets its NumberReader and
//     reads the piece at `c`, followed by IsLiteral() when the number read
//     is a literal of the clause, or IsNoLiteral() when it is not;
//   and EndClause(at): the text ends at `at`, its "}" or the end of the line.
template <class Sink>
const char16_t* ReadClauseTextWith(const char16_t* c, const char16_t* const end, Sink& sink) {
  const char16_t* const from = c;
  // Nothing is made before the first character other than a blank or x.
  bool blank = false;
  for (; c != end; ++c) {
    const CharKind kind = KindOf(*c);
    if (kind == CharKind::Blank) {
      blank = true;
    } else if (kind != CharKind::X) {
      break;
    }
  }
  if (c == end) {
    sink.NoClause(from);
    return end;
  }

  sink.Clause(from, c);
  bool comma = false;  // the clause text has more than one piece
  for (;;) {
    const NumberReader::Piece piece = sink.Piece(c, end);
    c = piece.end;
    if (c == end || *c != u',') {
      // The last piece: a literal when it holds a character that counts (a
      // blank does, also one before the clause) and the text is more than blanks.
      const bool counts = piece.solid || piece.blank || (!comma && blank);
      if (counts && (comma || piece.solid)) {
        sink.IsLiteral();
      } else {
        sink.IsNoLiteral();
      }
      break;
    }
    sink.IsLiteral();
    comma = true;
    ++c;
  }
  sink.EndClause(c);
  return c == end ? end : SkipClauseEnd(c, end);
}

}  // namespace Kalotrax
