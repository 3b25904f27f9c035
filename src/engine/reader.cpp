// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Reading one clause-set line into the clause list: the clause texts in the
// plain form here, every other one by the general reading of clause_text.h.

#include <array>
#include <cstdint>
#include <span>

#include "engine/clause_text.h"
#include "engine/line_names.h"
#include "engine/set_notation.h"
#include "engine/engine.h"
#include "engine/engine_room.h"
#include "protocol/protocol.h"
#include "support/run_error.h"
#include "support/std.h"

namespace Kalotrax {
namespace {

[[noreturn]] void ThrowOutOfRange(const NumberReader& number, int setNumber) {
  throw NumberOutOfRange(QString::fromStdString(number.Text()), setNumber);
}

[[noreturn]] void ThrowTooManyLiterals() { throw TooManyLiterals(); }

// The clauses read whole when `limit` stopped the reading: a clause stopped
// at its literals is in the list, but not read whole.
std::int16_t WholeClauses(const ClauseList& clauses, const LimitExceeded& limit) {
  return static_cast<std::int16_t>(clauses.ClauseCount() - (limit.kind() == LimitExceeded::Kind::Literals ? 1 : 0));
}

// Clause texts in the form they are nearly always typed and generated in: a
// blank at most, "{", literals of one or two digits from 1 to 99 such as "x12" or "-x3",
// each but the first after a comma and a blank at most, and "}", of any width. They are
// read with the same outcome as the general reading, which is left
// everything else, and each clause's test for a tautology is made on the way.
class PlainClauses {
 public:
  // Reads the clause texts from `c` on for as long as they are in the plain
  // form; returns where the first other one begins.
  static const char16_t* Read(const char16_t* c, const char16_t* end, ClauseList& clauses) {
    PlainClauses clause;
    while (const char16_t* const close = clause.ReadOne(c, end)) {
      clauses.AddClause(clause.Literals(), clause.eins_);
      c = SkipClauseEnd(close, end);
    }
    return c;
  }
  // Read for the last characters of a line, which Read leaves for want of
  // room ahead: a copy of them with room after it. Returns where the first
  // clause text not in the plain form begins, or `c` for a longer rest.
  static const char16_t* ReadRest(const char16_t* c, const char16_t* end, ClauseList& clauses) {
    if (end - c > MaxRest) return c;
    std::array<char16_t, MaxRest + MaxPiece> rest{};  // zeros after the characters: no piece goes on there
    std::copy(c, end, rest.begin());
    const char16_t* const from = rest.data();
    return c + (Read(from, from + (end - c) + MaxPiece, clauses) - from);
  }

 private:
  static constexpr std::ptrdiff_t MaxPiece = 6;  // " -x99,"
  static constexpr std::ptrdiff_t MaxRest = 96;  // a clause of 12 literals and a few more characters
  // Every literal of the plain form once: both signs of each number of one or two digits.
  static constexpr std::size_t MaxLiterals = std::size_t{2} * 99;

  // The clause text from `c` on; the "}" it ends at, or nullptr when it is
  // not in the plain form. What is built stays in locals until the end: as
  // members, read and written through memory, they made a chain of their own.
  const char16_t* ReadOne(const char16_t* c, const char16_t* const end) {
    if (end - c < 2) return nullptr;
    c += *c == u' ' ? 1 : 0;
    if (*c != u'{') return nullptr;
    std::size_t count = 0;
    // A bit for each literal held, by sign and variable: whether a literal
    // is held already, or its negation, is one look, however wide the clause.
    std::array<std::array<std::uint64_t, 2>, 2> held{};  // [negative][number / 64]
    bool eins = false;  // a literal and its negation are held
    for (++c;; ++c) {
      // With room for the longest piece ahead, nothing below looks for the end.
      if (end - c < MaxPiece) return nullptr;
      if (*c == u' ') ++c;  // a branch, taken or not as the piece before ended
      Literal literal = 0;
      unsigned number = 0;
      const char16_t after = ReadLiteral(c, literal, number);
      if (after == 0) return nullptr;
      const std::uint64_t bit = std::uint64_t{1} << (number & 63U);
      const unsigned word = number >> 6U;
      const unsigned negative = literal < 0 ? 1U : 0U;
      if ((held[negative][word] & bit) == 0) {
        eins = eins || (held[1U - negative][word] & bit) != 0;
        held[negative][word] |= bit;
        literals_[count++] = literal;
      }
      if (after == u'}') {
        count_ = count;
        eins_ = eins;
        return c;
      }
    }
  }

  // `yes` ? `a` : `b` by arithmetic, without a branch: a literal is as
  // often negated as not, so a branch would be guessed wrong half the time.
  static unsigned Pick(bool yes, unsigned a, unsigned b) { return b ^ ((a ^ b) & (0U - unsigned{yes})); }

  // Reads the literal at `c` into `literal` and its number, and moves `c`
  // behind it; returns the character there, the "," or "}" that ends the
  // piece, or 0 when the piece is not in the plain form. Its characters are
  // loaded at fixed places and picked from: loads each at a place that the
  // one before decided made a chain that every piece waited on (sampled: a
  // tenth less time in the reading, though in more instructions).
  static char16_t ReadLiteral(const char16_t*& c, Literal& literal, unsigned& number) {
    const unsigned c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3], c4 = c[4];
    const bool negative = c0 == u'-';
    const unsigned x = Pick(negative, c1, c0);
    const unsigned first = Pick(negative, c2, c1) - 48U;  // of the digits
    const unsigned second = Pick(negative, c3, c2) - 48U;
    if ((x | 0x20U) != u'x' || first > 9) return 0;  // x or X
    const bool two = second <= 9;
    number = Pick(two, first * 10 + second, first);
    if (number == 0) return 0;  // X0 is for the general reading, which the input check follows
    literal = static_cast<Literal>((1 - 2 * int{negative}) * static_cast<int>(number));
    const unsigned length = 2 + unsigned{negative} + unsigned{two};
    const unsigned after = Pick(length == 2, c2, Pick(length == 3, c3, c4));  // a third digit is not plain
    c += length;
    return after == u',' || after == u'}' ? static_cast<char16_t>(after) : 0;
  }

  std::span<const Literal> Literals() const { return {literals_.data(), count_}; }

  std::array<Literal, MaxLiterals> literals_;  // written before read: no zeros for every line
  std::size_t count_ = 0;
  bool eins_ = false;
};

}  // namespace

inline void Engine::AddLiteral(const NumberReader& number, int setNumber) {
  Literal value = 0;
  if (!number.Result(value)) ThrowOutOfRange(number, setNumber);
  AddLiteral(value);
}

inline void Engine::AddLiteral(Literal value) {
  if (room_->literals.Size() >= MaxCount) {
    if (room_->literals.Insert(value)) ThrowTooManyLiterals();
    return;
  }
  room_->literals.Insert(value);
}

void Engine::BeginSet() {
  clauses_.Reset();
  currentVar_ = 0;
  outcome_ = SetOutcome();
  stepNumber_ = 0;
  details_.reset();
  if (recording_.Any()) outcome_.details = details_ = std::make_shared<SetDetails>();
  UseNames(std::exchange(givenNames_, nullptr));
  general_.clear();
}

bool Engine::ReadRestAsNames(QStringView line, const char16_t*& c, const char16_t* from, const char16_t* end) {
  const auto* const begin = reinterpret_cast<const char16_t*>(line.data());
  LineNames names = NamesOfLine(line, from - begin, end - begin);
  if (!names.names) return false;
  UseNames(std::make_shared<const VariableNames>(std::move(names.table)));
  general_.push_back({c - begin, line.size()});
  while (c != end) c = ReadNamedClauseText(c, end);
  general_.back().to = c - begin;
  return true;
}

StepResult Engine::ReadClauseSet(QStringView line, int setNumber, const InputLine* typed) {
  BeginSet();
  const auto* const begin = reinterpret_cast<const char16_t*>(line.data());
  const char16_t* c = begin;
  const char16_t* end = c + line.size();
  (void)WithinOuterBraces(c, end);
  const char16_t* const from = c;
  // Only a line with a clause text not in the plain form can hold names.
  bool namesLooked = !readsNames_ || names_;
  try {
    while (c != end) {
      c = PlainClauses::Read(c, end, clauses_);
      if (c != end) c = PlainClauses::ReadRest(c, end, clauses_);
      if (c == end) break;
      if (!namesLooked) {
        namesLooked = true;
        if (ReadRestAsNames(line, c, from, end)) break;
      }
      // Noted first: a limit may stop the reading inside; the check reads on from there.
      if (general_.empty() || general_.back().to != c - begin) general_.push_back({c - begin, line.size()});
      c = ReadClauseText(c, end, setNumber);
      general_.back().to = c - begin;
    }
  } catch (const LimitExceeded& limit) {
    const std::int16_t whole = WholeClauses(clauses_, limit);
    NoteSetAsRead(whole);
    if (typed != nullptr) CheckWhatWasRead(line, setNumber, *typed, whole);
    StopAt(limit, 0);
    return StepResult::Decided;
  }
  NoteSetAsRead(clauses_.ClauseCount());
  if (typed != nullptr) CheckWhatWasRead(line, setNumber, *typed, clauses_.ClauseCount());
  Introduce(setNumber);
  return StepResult::WentOn;
}

StepResult Engine::LoadClauseSet(const ClauseValues& clauses, int setNumber) {
  BeginSet();
  try {
    for (const std::vector<Literal>& literals : clauses) {
      // AddClause first, as the reading has it: it may find the list full.
      Klausel& clause = clauses_.AddClause();
      room_->literals.Clear();
      for (const Literal literal : literals) AddLiteral(literal);
      clause.AddDistinct(room_->literals.Literals());
    }
  } catch (const LimitExceeded& limit) {
    NoteSetAsRead(WholeClauses(clauses_, limit));
    StopAt(limit, 0);
    return StepResult::Decided;
  }
  NoteSetAsRead(clauses_.ClauseCount());
  Introduce(setNumber);
  return StepResult::WentOn;
}

void Engine::Introduce(int setNumber) {
  trail_.Start(clauses_, setNumber);
  if (recording_.solution) room_->derivation.Begin(clauses_);
  if (recording_.steps) details_->givenMore = KeepClauses(clauses_, details_->given);

  static const std::string head = Protocol::IntroductionHead();
  static const std::string tail = Protocol::IntroductionTail();
  document_.PutLine(head);
  PutClauses();
  if (names_) {
    std::vector<std::string> order;
    for (int v = 1; v <= names_->Count(); ++v) order.push_back(VariableText(v));
    document_.PutLine(Protocol::IntroductionTail(order));
  } else {
    document_.PutLine(tail);
  }
}

void Engine::UseNames(std::shared_ptr<const VariableNames> names) {
  names_ = std::move(names);
  namedLiterals_ = names_ ? std::make_unique<NamedLiterals>(*names_) : nullptr;
  if (names_) outcome_.names = names_->Shown();
}

void Engine::NoteSetAsRead(std::int16_t count) {
  if (setsAsRead_) outcome_.read = TypedNotation(clauses_, count, names_.get());
}

void Engine::CheckWhatWasRead(QStringView line, int setNumber, const InputLine& typed, std::int16_t count) {
  // The clause texts in the plain form have nothing to warn of, unless the
  // normalisation joined digits that blanks kept apart: then the whole line
  // is read again.
  if (DigitsAcrossBlanks(typed)) {
    CheckTypedLine(typed, line, setNumber, outcome_.warnings, outcome_.warningsLeftOut, readsNames_);
  } else if (!general_.empty() || count == 0) {
    CheckTypedLineParts(typed, line, setNumber, general_, count, outcome_.warnings, outcome_.warningsLeftOut,
                        readsNames_);
  }
}

const char16_t* Engine::ReadClauseText(const char16_t* c, const char16_t* end, int setNumber) {
  // Builds the clause in the list: AddClause first, which may find the list full.
  struct Sink {
    Engine& engine;
    int setNumber;
    Klausel* clause = nullptr;

    void NoClause(const char16_t*) {}
    void Clause(const char16_t*, const char16_t*) {
      clause = &engine.clauses_.AddClause();
      engine.room_->literals.Clear();
    }
    NumberReader::Piece Piece(const char16_t* from, const char16_t* to) {
      engine.room_->number.Reset();
      return engine.room_->number.TakePiece(from, to);
    }
    void IsLiteral() { engine.AddLiteral(engine.room_->number, setNumber); }
    void IsNoLiteral() {}
    void EndClause(const char16_t*) { clause->AddDistinct(engine.room_->literals.Literals()); }
  } sink{*this, setNumber};
  return ReadClauseTextWith(c, end, sink);
}

const char16_t* Engine::ReadNamedClauseText(const char16_t* c, const char16_t* end) {
  // As ReadClauseText, each piece a name, which the line was found to hold.
  struct Sink {
    Engine& engine;
    Klausel* clause = nullptr;
    Literal literal = 0;

    void NoClause(const char16_t*) {}
    void Clause(const char16_t*, const char16_t*) {
      clause = &engine.clauses_.AddClause();
      engine.room_->literals.Clear();
    }
    NumberReader::Piece Piece(const char16_t* from, const char16_t* to) {
      const NamePiece read = ReadNamePiece(from, to);
      const int variable = read.name ? engine.names_->VariableOf(*read.name) : 0;
      literal = static_cast<Literal>(read.negative ? -variable : variable);
      return read.piece;
    }
    void IsLiteral() { engine.AddLiteral(literal); }
    void IsNoLiteral() {}
    void EndClause(const char16_t*) { clause->AddDistinct(engine.room_->literals.Literals()); }
  } sink{*this};
  return ReadClauseTextWith(c, end, sink);
}

void Engine::Stop(const QString& reason) { outcome_ = SetOutcome{Verdict::Stopped, reason}; }

}  // namespace Kalotrax
