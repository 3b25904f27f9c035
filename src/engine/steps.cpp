// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of the procedure, one paragraph of the protocol each.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/derivation.h"
#include "engine/engine_room.h"
#include "protocol/clause_set_text.h"
#include "protocol/protocol.h"
#include "protocol/solution_text.h"
#include "support/run_error.h"
#include "support/std.h"
#include "support/limits.h"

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

// The steps on the variables 1 to 99, made once for all: the sets of a run
// may be made on several threads at a time.
const std::string& ResolutionStep(int k) {
  static const std::array<std::string, MaxVariable + 1> made = [] {
    std::array<std::string, MaxVariable + 1> m;
    for (std::size_t j = 0; j < m.size(); ++j) {
      m[j] = StepHead(Protocol::ResolutionSentence(Protocol::VariableLatex(static_cast<int>(j))));
    }
    return m;
  }();
  return made.at(static_cast<std::size_t>(k));
}

// `p` the polarity: +1 gives "positiv" and the value 1, -1 "negativ" and 0.
const std::string& PureLiteralStep(int k, int p) {
  static const std::array<std::array<std::string, 2>, MaxVariable + 1> made = [] {
    std::array<std::array<std::string, 2>, MaxVariable + 1> m;
    for (std::size_t j = 0; j < m.size(); ++j) {
      const std::string n = Protocol::VariableLatex(static_cast<int>(j));
      m[j][0] = StepHead(Protocol::PureLiteralSentence(n, "negativ", 0));
      m[j][1] = StepHead(Protocol::PureLiteralSentence(n, "positiv", 1));
    }
    return m;
  }();
  return made.at(static_cast<std::size_t>(k)).at(p > 0 ? 1 : 0);
}

// ClauseList::DeleteWhere, with the clauses' origins kept in step when the
// worked solution records them.
template <class Pred>
void DeleteClauses(ClauseList& clauses, Derivation* derivation, Pred doomed) {
  if (derivation != nullptr) {
    derivation->DeleteWhere(clauses, doomed);
  } else {
    clauses.DeleteWhere(doomed);
  }
}

}  // namespace

Engine::Engine(Document& document) : document_(document), room_(std::make_unique<Room>()) {}

Engine::~Engine() = default;

void Engine::PutClauses() {
  // Rendered straight into the document: one line of the protocol.
  ClauseSetText(clauses_, document_, "\r\n", namedLiterals_.get());  // the text and the line end of PutLine
}

std::string Engine::VariableText(int variable) const {
  return names_ ? names_->Of(variable).Latex() : Protocol::VariableLatex(variable);
}

void Engine::Record(const Recording& recording) {
  recording_ = recording;
  if (recording.solution) trail_.SetOn(true);  // the reasons of an assignment come from the model's trail
}

void Engine::Report(const std::string& head, const Step& step) {
  ++stepNumber_;
  document_.PutLine(head);
  if (!step.resolvents.empty()) PutResolvents(step);
  if (step.clauses != nullptr) PutClauses();
  if (details_) {
    details_->stepCount = stepNumber_;
    if (recording_.steps) details_->steps.push_back(StepRecord::Of(step));
  }
}

//=================================================================================================
// Tautologies and the end test

void Engine::RemoveTautologies() {
  const std::int16_t n = clauses_.ClauseCount();
  DeleteClauses(clauses_, Origins(), [](std::int16_t, const Klausel& c) { return c.Eins(); });
  if (clauses_.ClauseCount() == n) return;
  Report(TautologyStep(), Step{Step::Kind::Tautologie, 0, &clauses_});
}

StepResult Engine::CheckEnd() {
  const std::int16_t n = clauses_.ClauseCount();
  if (n == 0) {
    Report(SatisfiableStep(), Step{});
    outcome_.verdict = Verdict::Satisfiable;
    if (trail_.On()) outcome_.model = trail_.Model();
    if (recording_.solution) details_->assignment = trail_.Reasons();
  }
  // One paragraph for every empty clause, each a step of its own.
  std::int16_t index = 0;
  for (const Klausel& c : clauses_) {
    if (c.Count() == 0) {
      // The proof derives the first, the earliest made.
      if (recording_.solution && !details_->proof) details_->proof = room_->derivation.ProofOf(index);
      Report(UnsatisfiableStep(), Step{});
      outcome_.verdict = Verdict::Unsatisfiable;
    }
    ++index;
  }
  return Decided(outcome_.verdict) ? StepResult::Decided : StepResult::WentOn;
}

//=================================================================================================
// Variable selection

StepResult Engine::NextVariable() {
  bool found = false;
  while (std::abs(int{currentVar_}) < MaxVariable) {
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
        return ResolveVariable();
      }
    }
    if (found) {
      RemovePureLiteral();
      return StepResult::WentOn;
    }
  }
  return StepResult::NothingLeft;
}

//=================================================================================================
// Resolution

// Adds, for every pair i < j of clauses holding the variable with opposite
// signs, the union of both without the variable's literals; then deletes the
// clauses that held it. Pairs are met by i, then by j. The paragraph is
// written once the resolvents are made, so that a limit stops the set
// before anything is written.
StepResult Engine::ResolveVariable() {
  const int k = std::abs(int{currentVar_});
  const std::int16_t n = clauses_.ClauseCount();
  if (!FindPolarities()) {
    StopAt(TooManyClauses(), k);
    return StepResult::Decided;
  }
  try {
    MakeResolvents(k);
  } catch (const LimitExceeded& limit) {
    DeleteClauses(clauses_, Origins(), [n](std::int16_t i, const Klausel&) { return i >= n; });
    StopAt(limit, k);
    return StepResult::Decided;
  }

  trail_.Resolution(k, clauses_, n, stepNumber_ + 1);
  if (Derivation* origins = Origins()) {
    origins->Resolution(room_->positive, room_->negative, static_cast<std::size_t>(clauses_.ClauseCount() - n), k);
  }
  const std::span<const Resolvent> shown = ShownResolvents(n);
  const std::int64_t more = clauses_.ClauseCount() - n - static_cast<std::int64_t>(shown.size());
  DeleteClauses(clauses_, Origins(), [&](std::int16_t i, const Klausel&) {
    return i < n && room_->sign[static_cast<std::size_t>(i)] != 0;
  });
  std::string named;  // both heads lvalues: else the shared one is copied for every step
  Report(names_ ? (named = StepHead(Protocol::ResolutionSentence(VariableText(k)))) : ResolutionStep(k),
         Step{Step::Kind::Resolution, k, &clauses_, shown, more});
  return StepResult::WentOn;
}

bool Engine::FindPolarities() {
  room_->sign.assign(static_cast<std::size_t>(clauses_.ClauseCount()), 0);
  room_->positive.clear();
  room_->negative.clear();
  room_->longest = 0;
  std::int16_t index = 0;
  for (const Klausel& c : clauses_) {
    const std::int16_t r = c.Inside(currentVar_);
    room_->sign[static_cast<std::size_t>(index)] = r;
    if (r != 0) {
      (r > 0 ? room_->positive : room_->negative).push_back(index);
      room_->longest = std::max(room_->longest, c.Literals().size());
    }
    ++index;
  }
  // The list takes the resolvents before the clauses they come from go.
  const long long pairs = static_cast<long long>(room_->positive.size()) * static_cast<long long>(room_->negative.size());
  return clauses_.ClauseCount() + pairs <= MaxCount;
}

void Engine::MakeResolvents(int k) {
  // Clause i without the variable, then what its partner adds: one resolvent.
  if (room_->resolvent.size() < 2 * room_->longest) room_->resolvent.resize(2 * room_->longest);
  for (std::size_t i = 0; i < room_->sign.size(); ++i) {
    const std::int16_t r = room_->sign[i];
    if (r == 0) continue;
    // The partners of clause i: the clauses after it with the opposite sign.
    const auto& opposite = r > 0 ? room_->negative : room_->positive;
    const auto from = std::upper_bound(opposite.begin(), opposite.end(), static_cast<std::int16_t>(i));
    if (from == opposite.end()) continue;
    const Klausel& a = clauses_.Clauses(static_cast<std::int16_t>(i));
    const bool plain = !a.Eins();
    const MarkedClause marked(room_->marks, k, a, room_->resolvent.data());
    AddResolvents(static_cast<std::int16_t>(i), marked, plain, std::span(from, opposite.end()));
  }
}

// The list grows as the resolvents are added, so its clauses are looked up
// anew for each of them; what is needed of clause i is in `a`.
void Engine::AddResolvents(std::int16_t i, const MarkedClause& a, bool plain, std::span<const std::int16_t> partners) {
  Literal* const head = room_->resolvent.data();
  for (const std::int16_t j : partners) {
    // Both below n, so the checks of Clauses would be wasted here.
    const auto list = clauses_.begin();
    const Klausel& b = list[j];
    // A clause holds no literal twice, so only clause i's are looked up.
    Literal* end = a.HeadEnd();
    std::uint8_t crossed = 0;  // a literal of b negates one of clause i
    for (const Literal l : b.Literals()) {
      const std::uint8_t mark = room_->marks[l];
      *end = l;
      end += (mark & ResolutionMarks::Skip) ^ ResolutionMarks::Skip;
      crossed |= mark;
    }
    // Two clauses without a tautology give one only through such a pair.
    std::optional<bool> eins;
    if (plain && !b.Eins()) eins = (crossed & ResolutionMarks::Negates) != 0;
    clauses_.AddResolvent(i, j, std::span<const Literal>(head, end), eins);
  }
}

//=================================================================================================
// Pure literals

void Engine::RemovePureLiteral() {
  const std::int16_t k = static_cast<std::int16_t>(std::abs(int{currentVar_}));
  trail_.PureLiteral(k, currentVar_ > 0, stepNumber_ + 1);
  DeleteClauses(clauses_, Origins(), [k](std::int16_t, const Klausel& c) { return std::abs(c.Inside(k)) == 1; });
  std::string named;  // both heads lvalues: else the shared one is copied for every step
  Report(names_ ? (named = StepHead(Protocol::PureLiteralSentence(VariableText(k), currentVar_ > 0 ? "positiv" : "negativ",
                                                               currentVar_ > 0 ? 1 : 0)))
                : PureLiteralStep(k, Sign(currentVar_)),
         Step{Step::Kind::Rein, k, &clauses_, {}, 0, currentVar_ > 0});
}

void Engine::StopAt(const LimitExceeded& limit, int variable) {
  const bool clauses = limit.kind() == LimitExceeded::Kind::Clauses;
  if (variable == 0) {
    Report(StepHead(clauses ? Protocol::TooManyClausesReadSentence() : Protocol::TooManyLiteralsReadSentence()), Step{});
  } else {
    Report(StepHead(clauses ? Protocol::TooManyResolventsSentence(VariableText(variable))
                               : Protocol::TooLongResolventSentence(VariableText(variable))),
           Step{Step::Kind::Ende, variable});
  }
  // What was read, and what the check said of it, stay in the outcome.
  outcome_.verdict = Verdict::Stopped;
  outcome_.reason = limit.reason();
  outcome_.stop = clauses ? StopKind::Clauses : StopKind::Literals;
  outcome_.variable = variable;
}

void Engine::EndUndecided() {
  static const std::string step = StepHead(Protocol::UndecidedSentence());
  Report(step, Step{});
  outcome_.reason = QStringLiteral("keine Variable zwischen X1 und X%1 übrig").arg(MaxVariable);
  outcome_.stop = StopKind::NoVariable;
}

}  // namespace Kalotrax
