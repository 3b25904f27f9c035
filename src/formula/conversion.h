// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The conversion of a formula into its conjunctive normal form, rule by
// rule: equivalences, implications, negations inward, distribution. The
// size of every step's formula is counted on the formula as read before
// anything is built, so that a formula whose normal form is too large stops
// at once, with the memory of the formula as read.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "formula/formula.h"
#include "model/clause_values.h"

namespace Kalotrax {

// The most literals the formula of any step may hold.
inline constexpr std::uint64_t MaxFormulaLiterals = std::uint64_t{1} << 20;

enum class ConversionRule : std::uint8_t {
  AsRead,        // the formula as read
  Equivalences,  // A <-> B becomes (-A | B) & (A | -B)
  Implications,  // A -> B becomes -A | B
  Negations,     // negations moved inward: De Morgan, double negation
  Distribution,  // disjunction distributed over conjunction
};

// The sizes of the formulas of the steps, counted on the formula as read.
// A figure that would pass SizeCap is SizeCap.
struct ConversionSizes {
  static constexpr std::uint64_t SizeCap = std::uint64_t{1} << 62;
  std::uint64_t literalsAsRead = 0;
  std::uint64_t literalsRewritten = 0;  // after the equivalences, also after implications and negations
  std::uint64_t literalsNormal = 0;     // of the conjunctive normal form
  std::uint64_t clausesNormal = 0;
};
ConversionSizes CountConversion(const Formula& formula);

// Why a conversion stopped: the step whose formula would be too large.
struct ConversionStop {
  ConversionRule rule = ConversionRule::AsRead;
  bool clauses = false;       // too many clauses; else too many literals
  std::uint64_t count = 0;    // how many there would be, at most SizeCap
};

struct Conversion {
  // The clauses of the normal form in order, a literal that repeats kept;
  // empty when the conversion stopped.
  ClauseValues clauses;
  std::optional<ConversionStop> stop;
};

// Converts `formula`. `step` is called with the formula as read, then with
// the formula of every rule that changes it, before the next is made; it
// is not called for the rule that stops the conversion.
Conversion ConvertFormula(const Formula& formula,
                          const std::function<void(ConversionRule, const Formula&)>& step);

}  // namespace Kalotrax
