// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of the procedure, one paragraph of the protocol each.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "engine/engine.h"
#include "protocol/clause_set_text.h"
#include "protocol/protocol.h"
#include "support/run_error.h"
#include "support/std.h"

namespace Kalotrax {
namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

// A step's paragraph begins with the step line and its sentence; both are
// made once and written as one line with a line break inside.
std::string StepHead(const std::string& sentence) { return std::string(Protocol::Schritt) + "\r\n" + sentence; }

const std::string& TautologyStep() {
  static const std::string s = StepHead(Protocol::TautologySentence());
  return s;
}
const std::string& SatisfiableStep() {
  static const std::string s = StepHead(Protocol::SatisfiableSentence());
  return s;
}
const std::string& UnsatisfiableStep() {
  static const std::string s = StepHead(Protocol::UnsatisfiableSentence());
  return s;
}

// The steps on the variables 1 to 99.
const std::string& ResolutionStep(int k) {
  static std::array<std::string, 100> made;
  std::string& s = made.at(static_cast<std::size_t>(k));
  if (s.empty()) s = StepHead(Protocol::ResolutionSentence(k));
  return s;
}

// `p` the polarity: +1 gives "positiv" and the value 1, -1 "negativ" and 0.
const std::string& PureLiteralStep(int k, int p) {
  static std::array<std::array<std::string, 2>, 100> made;
  std::string& s = made.at(static_cast<std::size_t>(k)).at(p > 0 ? 1 : 0);
  const int value = (p + 1) / 2;  // the truth value that makes the literal true
  if (s.empty()) s = StepHead(Protocol::PureLiteralSentence(k, p > 0 ? "positiv" : "negativ", value));
  return s;
}

}  // namespace

void Engine::PutClauses() {
  // Rendered straight into the document: one line of the protocol.
  class Channel : public TextSink {
   public:
    std::span<char> Room(std::size_t size) override { return STD::PutRoom(ProtocolFile, size); }
    void Commit(std::size_t used) override { STD::PutCommit(ProtocolFile, used); }
  } channel;
  ClauseSetText(clauses_, channel, "\r\n");  // the text and the line end of PutLine
}

//=================================================================================================
// Tautologies and the end test

void Engine::RemoveTautologies() {
  const std::int16_t n = clauses_.ClauseCount();
  clauses_.DeleteWhere([](std::int16_t, const Klausel& c) { return c.Eins(); });
  if (clauses_.ClauseCount() == n) return;
  STD::PutLine(ProtocolFile, TautologyStep());
  PutClauses();
}

void Engine::CheckEnd() {
  const std::int16_t n = clauses_.ClauseCount();
  if (n == 0) {
    STD::PutLine(ProtocolFile, SatisfiableStep());
    window_.SetCaption(IdleTitle);
    outcome_.verdict = Verdict::Satisfiable;
  }
  // One paragraph for every empty clause, each a step of its own.
  for (const Klausel& c : clauses_) {
    if (c.Count() != 0) continue;
    STD::PutLine(ProtocolFile, UnsatisfiableStep());
    window_.SetCaption(IdleTitle);
    outcome_.verdict = Verdict::Unsatisfiable;
  }
}

//=================================================================================================
// Variable selection

bool Engine::NextVariable() {
  bool found = false;
  while (std::abs(int{currentVar_}) < 99) {
    currentVar_ = static_cast<std::int16_t>((std::abs(int{currentVar_}) + 1) * Sign(currentVar_));
    if (currentVar_ == 0) currentVar_ = 1;
    for (const Klausel& c : clauses_) {
      const std::int16_t r = c.Inside(currentVar_);
      if (r == 0) continue;
      if (!found) {
        // The first occurrence fixes the polarity that the others are held against.
        found = true;
        currentVar_ = static_cast<std::int16_t>(currentVar_ * r);
      } else if (r == -1) {
        ResolveVariable();
        return true;
      }
    }
    if (found) {
      RemovePureLiteral();
      return true;
    }
  }
  return false;
}

//=================================================================================================
// Resolution

// Adds, for every pair i < j of clauses holding the variable with opposite
// signs, the union of both without the variable's literals; then deletes the
// clauses that held it. Pairs are met by i, then by j.
void Engine::ResolveVariable() {
  const int k = std::abs(int{currentVar_});
  const std::int16_t n = clauses_.ClauseCount();

  // Kept between calls for their room: a run makes tens of thousands of steps.
  std::vector<std::int16_t>& sign = sign_;
  std::vector<std::int16_t>& positive = positive_;
  std::vector<std::int16_t>& negative = negative_;
  sign.assign(static_cast<std::size_t>(n), 0);
  positive.clear();
  negative.clear();
  std::size_t longest = 0;
  std::int16_t index = 0;
  for (const Klausel& c : clauses_) {
    const std::int16_t r = c.Inside(currentVar_);
    sign[static_cast<std::size_t>(index)] = r;
    if (r > 0) positive.push_back(index);
    if (r < 0) negative.push_back(index);
    longest = std::max(longest, c.Literals().size());
    ++index;
  }
  const long long pairs = static_cast<long long>(positive.size()) * static_cast<long long>(negative.size());
  if (n + pairs > MaxClauses) {
    // The list would take the resolvents only for a moment; nothing is written.
    Stop(QStringLiteral("mehr als 32767 Klauseln"));
    return;
  }

  // Per literal, while clause i is paired: Skip when clause j's literal is
  // not to be taken (the variable, or held by clause i already), Negates
  // when clause i holds its negation.
  constexpr std::uint8_t Skip = 1, Negates = 2;
  std::uint8_t* const flags = flags_.data() + 32768;  // one per literal, -32768 to 32767
  const auto flag = [flags](int l) -> std::uint8_t& { return flags[l]; };
  flag(k) = flag(-k) = Skip;
  // Clause i without the variable, then what clause j adds: one resolvent.
  if (resolvent_.size() < 2 * longest + 16) resolvent_.resize(2 * longest + 16);

  // Resolvents go straight behind the clauses; with the room reserved, the
  // clauses they are built from stay where they are.
  clauses_.Reserve(static_cast<std::size_t>(n + pairs));
  const Klausel* const list = clauses_.Data();  // stays where it is, see above
  try {
    for (std::int16_t i = 0; i < n; ++i) {
      const std::int16_t r = sign[static_cast<std::size_t>(i)];
      if (r == 0) continue;
      const auto& partners = r > 0 ? negative : positive;
      auto j = std::upper_bound(partners.begin(), partners.end(), i);
      if (j == partners.end()) continue;
      const Klausel& a = list[i];
      const bool headPlain = !a.Eins();
      Literal* const head = resolvent_.data();
      Literal* headEnd = head;
      for (const Literal l : a.Literals()) {
        if (flag(l) & Skip) continue;
        flag(l) |= Skip;
        if (l != 0 && l != -32768) flag(-int{l}) |= Negates;
        *headEnd++ = l;
      }
      for (; j != partners.end(); ++j) {
        const Klausel& b = list[*j];
        // A clause holds no literal twice, so only clause i's are looked up.
        Literal* end = headEnd;
        std::uint8_t crossed = 0;  // a literal of clause j negates one of clause i
        for (const Literal l : b.Literals()) {
          const std::uint8_t f = flag(l);
          *end = l;
          end += (f & Skip) ^ Skip;
          crossed |= f;
        }
        Klausel& added = clauses_.Emplace(std::span<const Literal>(head, end), a, b);
        // Two clauses without a tautology give one only through such a pair.
        if (headPlain && !b.Eins()) added.SetEins((crossed & Negates) != 0);
      }
      for (const Literal* l = head; l != headEnd; ++l) {
        flag(*l) = 0;
        if (*l != 0 && *l != -32768) flag(-int{*l}) = 0;
      }
      flag(k) = flag(-k) = Skip;
    }
  } catch (const LimitExceeded& limit) {
    std::fill(flags_.begin(), flags_.end(), 0);
    clauses_.DeleteWhere([n](std::int16_t i, const Klausel&) { return i >= n; });
    Stop(limit.reason());
    return;
  }

  flag(k) = flag(-k) = 0;

  STD::PutLine(ProtocolFile, ResolutionStep(k));
  clauses_.DeleteWhere(
      [&](std::int16_t i, const Klausel&) { return i < n && sign[static_cast<std::size_t>(i)] != 0; });
  PutClauses();
}

//=================================================================================================
// Pure literals

void Engine::RemovePureLiteral() {
  const std::int16_t k = static_cast<std::int16_t>(std::abs(int{currentVar_}));
  clauses_.DeleteWhere([k](std::int16_t, const Klausel& c) { return std::abs(c.Inside(k)) == 1; });
  STD::PutLine(ProtocolFile, PureLiteralStep(k, Sign(currentVar_)));
  PutClauses();
}

}  // namespace Kalotrax
