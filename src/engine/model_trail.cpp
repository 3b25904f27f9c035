// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/model_trail.h"

#include <algorithm>
#include <cstdlib>

#include "support/run_error.h"

namespace Kalotrax {
namespace {

int VariableOf(Literal l) { return std::abs(int{l}); }

}  // namespace

void ModelTrail::Begin(const ClauseList& read, int setNumber) {
  setNumber_ = setNumber;
  read_.Clear();
  held_.Clear();
  steps_.clear();
  for (const Klausel& c : read) read_.Add(c.Literals());
}

void ModelTrail::KeepHolding(int variable, const ClauseList& clauses, std::int16_t n, int step) {
  const std::size_t first = held_.Size();
  const auto k = static_cast<Literal>(variable);
  for (std::int16_t i = 0; i < n; ++i) {
    const Klausel& c = clauses.Clauses(i);
    if (c.Inside(k) != 0) held_.Add(c.Literals());
  }
  steps_.push_back(Step{variable, false, true, first, held_.Size(), step});
}

namespace {

bool IsTrue(const std::vector<std::uint8_t>& value, Literal l) {
  return l != 0 && (value.at(static_cast<std::size_t>(VariableOf(l))) != 0) == (l > 0);
}

}  // namespace

void ModelTrail::Decide(const Step& step, const std::vector<std::uint8_t>& value, bool withClauses,
                        ReasonedValue& fixed) const {
  // A clause that the later values leave unsatisfied wants the value that
  // makes its literal of the variable true. Resolution guarantees that no
  // two such clauses want opposite values; the check of the whole holds it.
  std::vector<std::size_t> wantsTrue;
  std::vector<std::size_t> wantsFalse;  // only when they are named
  for (std::size_t i = step.first; i < step.last; ++i) {
    int sign = 0;
    bool satisfied = false;
    for (const Literal l : held_.At(i)) {
      if (VariableOf(l) == step.variable) {
        sign = l > 0 ? 1 : -1;
      } else if (IsTrue(value, l)) {
        satisfied = true;
        break;
      }
    }
    if (satisfied || sign == 0) continue;
    if (sign > 0) {
      wantsTrue.push_back(i);
    } else if (withClauses) {
      wantsFalse.push_back(i);
    }
  }
  fixed.value = !wantsTrue.empty();
  const std::vector<std::size_t>& wanting = fixed.value ? wantsTrue : wantsFalse;
  // Without the clauses named, a value 0 is told free: only the model is asked for.
  if (wanting.empty()) return;  // nothing asks for a value: free
  fixed.reason = ReasonKind::Resolution;
  fixed.step = step.number;
  if (!withClauses) return;
  for (std::size_t w = 0; w < wanting.size() && fixed.clauses.size() < StepRecord::MaxClauses; ++w) {
    const auto clause = held_.At(wanting[w]);
    fixed.clauses.emplace_back(clause.begin(), clause.end());
  }
  fixed.more = static_cast<std::int64_t>(wanting.size() - fixed.clauses.size());
}

std::vector<ReasonedValue> ModelTrail::Fix(bool withClauses) const {
  std::vector<int> variables;
  for (const Literal l : read_.literals) {
    if (l != 0) variables.push_back(VariableOf(l));
  }
  std::sort(variables.begin(), variables.end());
  variables.erase(std::unique(variables.begin(), variables.end()), variables.end());

  // Every variable a step names, or a clause holds, is one of the set as read.
  const std::size_t size = variables.empty() ? 1 : static_cast<std::size_t>(variables.back()) + 1;
  std::vector<std::uint8_t> value(size, 0);
  std::vector<std::uint8_t> named(size, 0);
  std::vector<ReasonedValue> fixed;
  fixed.reserve(variables.size());
  // The variables no step names are 0 before any step's value is fixed.
  for (const Step& step : steps_) named.at(static_cast<std::size_t>(step.variable)) = 1;
  for (const int x : variables) {
    if (named[static_cast<std::size_t>(x)] == 0) fixed.push_back(ReasonedValue{x, false, ReasonKind::Frei, 0});
  }
  for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
    ReasonedValue v{step->variable, step->value, ReasonKind::Rein, step->number};
    if (step->resolved) {
      v.reason = ReasonKind::Frei;
      v.step = 0;
      Decide(*step, value, withClauses, v);
    }
    value.at(static_cast<std::size_t>(step->variable)) = v.value ? 1 : 0;
    fixed.push_back(std::move(v));
  }

  for (std::size_t i = 0; i < read_.Size(); ++i) {
    const auto clause = read_.At(i);
    if (std::none_of(clause.begin(), clause.end(), [&value](Literal l) { return IsTrue(value, l); })) {
      throw RunError(ErrorKind::Internal, InvalidArgument,
                     QStringLiteral("Interner Fehler: Die aus den Schritten gewonnene Belegung erfüllt die "
                                    "Klausel %1 der Klauselmenge %2 nicht; sie wird nicht ausgegeben.")
                         .arg(i + 1)
                         .arg(setNumber_));
    }
  }
  return fixed;
}

std::vector<Assignment> ModelTrail::Model() const {
  std::vector<Assignment> model;
  for (const ReasonedValue& v : Fix(false)) model.push_back(Assignment{v.variable, v.value});
  std::sort(model.begin(), model.end(), [](const Assignment& a, const Assignment& b) { return a.variable < b.variable; });
  return model;
}

}  // namespace Kalotrax
