// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A formula written out: as lines of LaTeX for the document, and as plain
// text for the results. Parentheses stand where the binding needs them,
// and also around a conjunction or disjunction inside the other, and around
// an implication or equivalence inside either, so that every grouping shows.

#include <QString>
#include <string>
#include <vector>

#include "formula/formula.h"

namespace Kalotrax {

// The formula in inline mathematics with \neg, \wedge, \vee, \rightarrow and
// \leftrightarrow, set ragged right with fixed spacing: "{\raggedright... $...$\par}", a few
// literals to a source line, each line but the last ending in an operator,
// after which TeX may break; a run of more than 16 negations, parentheses
// and a literal without an operator between gets a break point after every 16. Every 64 lines the paragraph ends ("{}$\par",
// then "$"), so that TeX never holds a huge one.
// With `names`, the variables are written as their names ("p_{1}").
std::vector<std::string> FormulaLatexLines(const Formula& formula, const VariableNames* names = nullptr);

// "(X1 → X2) ∧ ¬X3"; with `names`, "(A → p1) ∧ ¬q".
QString FormulaPlainText(const Formula& formula, const VariableNames* names = nullptr);

}  // namespace Kalotrax
