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

void ModelTrail::KeepHolding(int variable, const ClauseList& clauses, std::int16_t n) {
  const std::size_t first = held_.Size();
  const auto k = static_cast<Literal>(variable);
  for (std::int16_t i = 0; i < n; ++i) {
    const Klausel& c = clauses.Clauses(i);
    if (c.Inside(k) != 0) held_.Add(c.Literals());
  }
  steps_.push_back(Step{variable, false, true, first, held_.Size()});
}

std::vector<Assignment> ModelTrail::Model() const {
  std::vector<int> variables;
  for (const Literal l : read_.literals) {
    if (l != 0) variables.push_back(VariableOf(l));
  }
  std::sort(variables.begin(), variables.end());
  variables.erase(std::unique(variables.begin(), variables.end()), variables.end());

  // Every variable a step names, or a clause holds, is one of the set as read.
  std::vector<std::uint8_t> value(variables.empty() ? 1 : static_cast<std::size_t>(variables.back()) + 1, 0);
  const auto isTrue = [&value](Literal l) { return l != 0 && (value.at(static_cast<std::size_t>(VariableOf(l))) != 0) == (l > 0); };

  for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) {
    std::uint8_t& v = value.at(static_cast<std::size_t>(step->variable));
    if (!step->resolved) {
      v = step->value ? 1 : 0;
      continue;
    }
    // A clause that the later values leave unsatisfied wants the value that
    // makes its literal of the variable true. Resolution guarantees that no
    // two such clauses want opposite values; the check below holds it.
    bool wantsTrue = false;
    for (std::size_t i = step->first; i < step->last; ++i) {
      int sign = 0;
      bool satisfied = false;
      for (const Literal l : held_.At(i)) {
        if (VariableOf(l) == step->variable) {
          sign = l > 0 ? 1 : -1;
        } else if (isTrue(l)) {
          satisfied = true;
          break;
        }
      }
      if (!satisfied && sign > 0) wantsTrue = true;
    }
    v = wantsTrue ? 1 : 0;
  }

  for (std::size_t i = 0; i < read_.Size(); ++i) {
    const auto clause = read_.At(i);
    if (std::none_of(clause.begin(), clause.end(), isTrue)) {
      throw RunError(InvalidArgument,
                     QStringLiteral("Interner Fehler: Die aus den Schritten gewonnene Belegung erfüllt die "
                                    "Klausel %1 der Klauselmenge %2 nicht; sie wird nicht ausgegeben.")
                         .arg(i + 1)
                         .arg(setNumber_));
    }
  }

  std::vector<Assignment> model;
  model.reserve(variables.size());
  for (const int x : variables) model.push_back(Assignment{x, value[static_cast<std::size_t>(x)] != 0});
  return model;
}

}  // namespace Kalotrax
