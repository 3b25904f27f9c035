// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formula/conversion_steps.h"

namespace Kalotrax {

// Sizes a formula by summing over its tree, repeats included (x1 & x1 is 2), and copies it only up
// to the limit: 2000 literals are kept, 2001 are not.
std::uint64_t LiteralCount(const Formula& formula) {
  if (formula.kind == Formula::Kind::Literal) return 1;
  std::uint64_t count = 0;
  for (const Formula& a : formula.args) count += LiteralCount(a);
  return count;
}

std::optional<Formula> KeptFormula(const Formula& formula) {
  if (LiteralCount(formula) > ConversionStep::MaxLiterals) return std::nullopt;
  return formula;
}

}  // namespace Kalotrax
