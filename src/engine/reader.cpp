// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one clause-set line into the clause list.
//
// A clause text runs up to and including the next "}" (or to the end of the
// line); its braces, x and X do not count. Each comma in it ends a piece, and
// every piece is one literal; the last piece only when it holds a character
// that counts (a blank does) and the clause text is more than blanks. Only
// the commas right after a "}" are skipped. A last rest of blanks is no
// clause at all.

#include "engine/engine.h"
#include "protocol/protocol.h"
#include "support/run_error.h"
#include "support/std.h"

namespace Kalotrax {
namespace {

[[noreturn]] void ThrowOutOfRange(const NumberReader& number, int setNumber) {
  throw NumberOutOfRange(QString::fromStdString(number.Text()), setNumber);
}

[[noreturn]] void ThrowTooManyLiterals() { throw TooManyLiterals(); }

}  // namespace

inline void Engine::AddLiteral(const NumberReader& number, int setNumber) {
  Literal value = 0;
  if (!number.Result(value)) ThrowOutOfRange(number, setNumber);
  if (literals_.Size() >= MaxCount) {
    if (literals_.Insert(value)) ThrowTooManyLiterals();
    return;
  }
  literals_.Insert(value);
}

void Engine::ReadClauseSet(QStringView line, int setNumber) {
  clauses_.Reset();
  window_.SetCommand1Caption(CancelCaption);
  window_.SetCaption(ActiveTitle);
  currentVar_ = 0;
  outcome_ = SetOutcome();

  const auto* c = reinterpret_cast<const char16_t*>(line.data());
  const char16_t* const end = c + line.size();
  try {
    while (c != end) c = ReadClauseText(c, end, setNumber);
  } catch (const LimitExceeded& limit) {
    Stop(limit.reason());
    return;
  }
  trail_.Start(clauses_, setNumber);

  static const std::string head = Protocol::IntroductionHead();
  static const std::string tail = Protocol::IntroductionTail();
  STD::PutLine(ProtocolFile, head);
  PutClauses();
  STD::PutLine(ProtocolFile, tail);
}

const char16_t* Engine::ReadClauseText(const char16_t* c, const char16_t* end, int setNumber) {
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
  if (c == end) return end;

  Klausel& clause = clauses_.AddClause();
  literals_.Clear();
  bool comma = false;  // the clause text has more than one piece
  for (;;) {
    NumberReader& number = number_;
    number.Reset();
    const NumberReader::Piece piece = number.TakePiece(c, end);
    c = piece.end;
    if (c == end || *c != u',') {
      // The last piece: a literal when it holds a character that counts (a
      // blank does, also one before the clause) and the text is more than blanks.
      const bool counts = piece.solid || piece.blank || (!comma && blank);
      if (counts && (comma || piece.solid)) AddLiteral(number, setNumber);
      break;
    }
    AddLiteral(number, setNumber);
    comma = true;
    ++c;
  }
  clause.AddDistinct(literals_.Literals());
  if (c == end) return end;
  // The "}" and the commas right behind it.
  for (++c; c != end && (*c == u',' || KindOf(*c) == CharKind::X); ++c) {
  }
  return c;
}

void Engine::Stop(const QString& reason) {
  outcome_ = SetOutcome{Verdict::Stopped, reason};
  window_.SetCaption(IdleTitle);
}

}  // namespace Kalotrax
