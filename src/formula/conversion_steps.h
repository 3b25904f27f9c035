// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A formula's conversion steps as values, for a run that records the steps
// (the command line's --json --schritte): what each numbered conversion
// paragraph of the document says, with its formulas as trees.

#include <cstdint>
#include <optional>
#include <vector>

#include "formula/conversion.h"
#include "formula/formula.h"

namespace Kalotrax {

struct ConversionStep {
  // A step's formula is kept up to this many literals; the document has every one.
  static constexpr std::uint64_t MaxLiterals = 2000;

  enum class Kind : std::uint8_t {
    Question,  // what a question tests: its premises and conclusion
    Rule,      // the formula as read, or after a rule that changed it
    ReadOff,   // the clause set read off the normal form
    Stop,      // the step whose formula would be too large
  };
  Kind kind = Kind::Rule;
  ConversionRule rule = ConversionRule::AsRead;  // of Rule and Stop
  // Rule: the formula, none beyond MaxLiterals; Question: the premises,
  // then the conclusion (each none beyond MaxLiterals).
  std::vector<std::optional<Formula>> formulas = {};
  std::uint64_t literals = 0;  // Rule: the formula's literals
  // Stop: too many clauses (else literals), how many there would be (0:
  // more than could be counted), the limit passed.
  bool clauses = false;
  std::uint64_t count = 0;
  std::uint64_t limit = 0;
};

struct ConversionSteps {
  Question question = Question::None;
  std::vector<ConversionStep> steps;
};

// The number of literals of `formula`.
std::uint64_t LiteralCount(const Formula& formula);

// `formula` when it has at most ConversionStep::MaxLiterals literals.
std::optional<Formula> KeptFormula(const Formula& formula);

}  // namespace Kalotrax
