// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one clause-set line into the clause list.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/engine.h"
#include "engine/literal_marks.h"
#include "engine/number_reading.h"
#include "protocol/clause_set_text.h"
#include "protocol/protocol.h"
#include "support/run_error.h"
#include "support/std.h"

namespace Kalotrax {
namespace {

// What a character is to the reading.
enum class Kind : std::uint8_t { Other, Blank, Skipped, Open, Close, Comma, Digit, Point, Sign };

constexpr std::array<Kind, 128> Kinds = [] {
  std::array<Kind, 128> k{};
  k[' '] = k['\t'] = k['\n'] = Kind::Blank;  // ignored by the number reading wherever they stand
  k['x'] = k['X'] = Kind::Skipped;           // every x and X is gone before anything is read
  k['{'] = Kind::Open;
  k['}'] = Kind::Close;
  k[','] = Kind::Comma;
  for (std::size_t d = '0'; d <= '9'; ++d) k[d] = Kind::Digit;
  k['.'] = Kind::Point;
  k['+'] = k['-'] = Kind::Sign;
  return k;
}();

// The number of one piece, read as the characters come. Whole numbers of up
// to six digits are read here; a point or more digits leave the piece to the
// general reading.
class PieceNumber {
 public:
  void Take(Kind kind, char16_t u) {
    if (state_ != Reading) return;
    switch (kind) {
      case Kind::Digit:
        if (++digits_ > 6) state_ = General;
        whole_ = whole_ * 10 + (u - u'0');
        break;
      case Kind::Point:
        state_ = General;
        break;
      case Kind::Sign:
        if (sign_ == 0 && digits_ == 0) {
          sign_ = u == u'-' ? -1 : 1;
          break;
        }
        state_ = Stopped;
        break;
      default:
        state_ = Stopped;
    }
  }
  // The literal, or nothing when the general reading must decide.
  std::optional<Literal> Value() const {
    if (state_ == General) return std::nullopt;
    const std::int32_t value = sign_ < 0 ? -whole_ : whole_;
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<Literal>(value);
  }

 private:
  enum State : std::uint8_t { Reading, Stopped, General };
  State state_ = Reading;
  int sign_ = 0;
  int digits_ = 0;
  std::int32_t whole_ = 0;
};

bool Skipped(char16_t u) { return u < 0x80 && Kinds[u] == Kind::Skipped; }

}  // namespace

void Engine::ReadClauseSet(QString& line, int setNumber) {
  clauses_.Reset();
  window_.SetCommand1Caption(CancelCaption);
  window_.SetCaption(ActiveTitle);
  currentVar_ = 0;
  outcome_ = SetOutcome();

  try {
    // Skipping x and X is what lower case without any x amounts to in ASCII;
    // other text is brought to lower case first and read again.
    if (!ReadClauses(line, true, setNumber)) {
      clauses_.Reset();
      readable_ = line.toLower().remove(QLatin1Char('x'));
      ReadClauses(readable_, false, setNumber);
    }
  } catch (const LimitExceeded& limit) {
    line.truncate(0);
    Stop(limit.reason());
    return;
  }
  line.truncate(0);  // consumed; its room stays for the next line

  static const std::string head = Protocol::IntroductionHead();
  static const std::string tail = Protocol::IntroductionTail();
  STD::PutLine(ProtocolFile, head);
  PutClauses();
  STD::PutLine(ProtocolFile, tail);
}

// One pass over the line. A clause text runs up to and including the next
// "}" (or to the end of the line); its braces do not count, each comma in it
// ends a piece, and every piece is one literal. A clause text of blanks only
// is the empty clause; a last rest of blanks only is no clause at all.
// Returns false, having read only ASCII, at the first other character when
// `asciiOnly`.
bool Engine::ReadClauses(QStringView text, bool asciiOnly, int setNumber) {
  const char16_t* const begin = reinterpret_cast<const char16_t*>(text.data());
  const char16_t* const end = begin + text.size();
  const char16_t* c = begin;
  while (c != end) {
    Klausel* clause = nullptr;  // added at the first character that is not blank
    const char16_t* piece = c;  // where the piece being read began
    PieceNumber number;
    bool pending = false;  // the piece holds a character that counts
    bool content = false;  // the clause text is more than blanks
    const char16_t* textEnd = end;
    const auto finishPiece = [&](const char16_t* pieceEnd) {
      std::optional<Literal> value = number.Value();
      if (!value) value = ReadPiece(std::u16string_view(piece, static_cast<std::size_t>(pieceEnd - piece)), setNumber);
      if (marks_.Insert(*value)) clause->AddNew(*value);
      number = PieceNumber();
      pending = false;
    };
    marks_.Clear();
    for (; c != end; ++c) {
      const char16_t u = *c;
      Kind kind = Kind::Other;
      if (u < 0x80) {
        kind = Kinds[u];
      } else if (asciiOnly) {
        return false;
      }
      if (kind == Kind::Skipped) continue;
      if (kind == Kind::Blank) {
        pending = true;
        continue;
      }
      if (!clause) clause = &clauses_.AddClause();
      if (kind == Kind::Close) {
        textEnd = c++;
        break;
      }
      if (kind == Kind::Open) continue;
      content = true;
      if (kind == Kind::Comma) {
        finishPiece(c);
        piece = c + 1;
        continue;
      }
      pending = true;
      number.Take(kind, u);
    }
    if (!clause) break;  // a last rest of blanks
    if (content && pending) finishPiece(textEnd);
    // Only the commas right after a clause's "}" are skipped.
    while (c != end && (*c == u',' || Skipped(*c))) ++c;
  }
  return true;
}

// A piece whose number the quick reading leaves open: its braces and x taken
// out, then read in full.
Literal Engine::ReadPiece(std::u16string_view piece, int setNumber) {
  braceless_.resize(0);
  for (const char16_t u : piece) {
    if (u != u'{' && u != u'}' && !Skipped(u)) braceless_.append(QChar(u));
  }
  const NumberReading number = ReadNumber(braceless_);
  if (!number.value) {
    throw RunError(Overflow, QStringLiteral("Die Zahl %1 in der Klauselmenge %2 liegt außerhalb des "
                                            "Bereichs von -32768 bis 32767.")
                                 .arg(QString::fromStdString(number.text))
                                 .arg(setNumber));
  }
  return *number.value;
}

void Engine::Stop(const QString& reason) {
  outcome_ = SetOutcome{Verdict::Stopped, reason};
  window_.SetCaption(IdleTitle);
}

}  // namespace Kalotrax
