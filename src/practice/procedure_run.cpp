// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/procedure_run.h"

#include <cstdlib>

#include "engine/engine.h"
#include "run/normalise.h"

namespace Kalotrax {
namespace {

// The paragraphs are not wanted here, only the list between the steps.
class DiscardedDocument : public Document {
 public:
  DiscardedDocument() : Document(std::size_t{64} * 1024) {}

 protected:
  void Pass(Block& block) override { block.size = 0; }
};

ClauseValues Values(const ClauseList& list) {
  ClauseValues values;
  values.reserve(static_cast<std::size_t>(list.ClauseCount()));
  for (const Klausel& clause : list) values.emplace_back(clause.Literals().begin(), clause.Literals().end());
  return values;
}

// The kind of the elimination of X_k on `before`: resolution when it occurs
// with both signs.
StepKind EliminationKind(const ClauseValues& before, int k) {
  bool positive = false;
  bool negative = false;
  for (const auto& clause : before) {
    for (const Literal l : clause) {
      if (l == k) positive = true;
      if (l == -k) negative = true;
    }
  }
  return positive && negative ? StepKind::Resolution : StepKind::PureLiteral;
}

}  // namespace

// Errors of the reading reach the caller as the RunError the engine throws.
struct ProcedureRun::Parts {
  DiscardedDocument document;
  Engine engine{document};
  StepResult read = StepResult::WentOn;  // of the set read last
};

ProcedureRun::ProcedureRun() : parts_(std::make_unique<Parts>()) {}
ProcedureRun::~ProcedureRun() = default;

ProcedureResult ProcedureRun::Read(const QString& typed, bool check) {
  InputLine typedLine;
  typedLine.normalised = true;
  typedLine.typed = typed;
  typedLine.number = 1;
  const QString line = NormaliseClauseLine(typed);
  Engine& engine = parts_->engine;
  parts_->read = engine.ReadClauseSet(line, 1, check ? &typedLine : nullptr);
  ProcedureResult result;
  result.given = Values(engine.Clauses());
  result.warnings = engine.Outcome().warnings;
  return result;
}

// The cycle of the run driver, with the list taken after each call that
// changed it.
ProcedureResult ProcedureRun::Run(const QString& typed, bool check) { return Steps(Read(typed, check)); }

ProcedureResult ProcedureRun::Run(const ClauseValues& clauses) {
  Engine& engine = parts_->engine;
  engine.LoadClauseSet(clauses);
  ProcedureResult result;
  result.given = Values(engine.Clauses());
  return Steps(std::move(result));
}

ProcedureResult ProcedureRun::Steps(ProcedureResult result) {
  Engine& engine = parts_->engine;
  const ClauseValues* before = &result.given;
  bool going = parts_->read != StepResult::Decided;
  while (going) {
    const std::int16_t count = engine.Clauses().ClauseCount();
    engine.RemoveTautologies();
    if (engine.Clauses().ClauseCount() != count) {
      result.steps.push_back({StepKind::Tautologies, 0, Values(engine.Clauses()), Verdict::Undecided});
      before = &result.steps.back().clauses;
    }
    if (engine.CheckEnd() == StepResult::Decided) break;
    const ClauseValues start = *before;
    if (engine.NextVariable() != StepResult::WentOn) break;
    const int k = std::abs(int{engine.CurrentVar()});
    result.steps.push_back({EliminationKind(start, k), k, Values(engine.Clauses()), Verdict::Undecided});
    before = &result.steps.back().clauses;
  }
  const SetOutcome& outcome = engine.Outcome();
  result.verdict = Decided(outcome.verdict) || outcome.verdict == Verdict::Stopped ? outcome.verdict : Verdict::Undecided;
  result.reason = outcome.reason;
  // Every empty clause is a step of its own, as the document numbers it.
  std::size_t ends = 1;
  if (result.verdict == Verdict::Unsatisfiable) {
    ends = 0;
    for (const auto& clause : *before) ends += clause.empty() ? 1 : 0;
  }
  for (std::size_t i = 0; i < ends; ++i) result.steps.push_back({StepKind::End, 0, {}, result.verdict});
  return result;
}

}  // namespace Kalotrax
