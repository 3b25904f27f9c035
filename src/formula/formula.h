// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A propositional formula over X1 to X99 as a tree of values, and its reader.
//
// Syntax: variables x1 to x99 (x or X), or names (model/variable_names.h),
// never both in one line; negation - ¬ ! ~; conjunction & ∧;
// disjunction | ∨; implication -> →; equivalence <-> ↔; parentheses; blanks
// between tokens; a line may ask a question with "|=" or "⊨" (Question). Binding from strongest: negation, conjunction,
// disjunction, implication (to the right), equivalence (to the left).
// Conjunction and disjunction are flat: a child never has its parent's kind.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "model/klausel.h"
#include "model/variable_names.h"
#include "engine/set_outcome.h"  // Question

namespace Kalotrax {

struct Formula {
  enum class Kind : std::uint8_t { Literal, Not, And, Or, Implies, Equivalent };

  Kind kind = Kind::Literal;
  Literal literal = 0;          // for Kind::Literal: +k is X_k, -k its negation
  std::vector<Formula> args;    // Not: one; Implies, Equivalent: two; And, Or: two or more

  bool operator==(const Formula&) const = default;

  static Formula Variable(Literal literal) { return Formula{Kind::Literal, literal, {}}; }
  // `kind` over `args`; And and Or take the arguments of a child of their own kind in its place.
  static Formula Of(Kind kind, std::vector<Formula> args);
  // Not `a`; of a variable, its negative literal.
  static Formula Negation(Formula a);
};

// The deepest nesting a formula may have: every pair of parentheses, every
// negation and every implication or equivalence counts one level.
inline constexpr int MaxFormulaDepth = 1000;

// A formula that cannot be read: where, counted in characters from 1, and why.
class FormulaSyntaxError : public std::exception {
 public:
  FormulaSyntaxError(qsizetype column, QString message, bool clauseSet = false)
      : column_(column), message_(std::move(message)), clauseSet_(clauseSet) {}
  qsizetype column() const { return column_; }
  // German, one sentence, and a hint when the line looks like a clause set.
  const QString& message() const { return message_; }
  // The line looks like a clause set ("{"): it is read in the mode of clause sets.
  bool LooksLikeClauseSet() const { return clauseSet_; }
  const char* what() const noexcept override { return "Kalotrax::FormulaSyntaxError"; }

 private:
  qsizetype column_;
  QString message_;
  bool clauseSet_;
};

// What a line asks (Question). Without "|=" (or "⊨"): whether its formula
// is satisfiable. "F1; F2 |= G" (or with ","): whether G follows from the
// premises, tested as F1 ∧ F2 ∧ ¬G. "|= F": whether F is valid, tested as ¬F.

// Reads one line as ReadFormulaLine does, and returns the formula it tests;
// throws FormulaSyntaxError.
Formula ParseFormula(QStringView line);

struct ReadFormula {
  std::optional<Formula> formula;  // the one tested; none when it has more literals than it may
  std::uint64_t literals = 0;      // how many the line has
  Question question = Question::None;
  std::vector<Formula> premises;     // of Follows, as read, when `formula` is built
  std::optional<Formula> conclusion;  // G, or F of "|= F", or the line's formula, when `formula` is built
  // The names of a line whose variables are names (model/variable_names.h),
  // numbered in their order; null for X1 to X99.
  std::shared_ptr<const VariableNames> names;
};
// Reads one formula as ParseFormula does, but builds it only while it holds
// at most `mostLiterals` literals: beyond, the rest is checked in memory
// that does not grow with it.
ReadFormula CheckFormula(QStringView line, std::uint64_t mostLiterals);

// True when `line` holds nothing but blanks: such a line is no formula.
bool IsBlankFormulaLine(QStringView line);

// The value of `formula` under `value`, which gives the value of X_k for k from 1.
template <typename Values>
bool Evaluate(const Formula& formula, const Values& value) {
  switch (formula.kind) {
    case Formula::Kind::Literal:
      return formula.literal > 0 ? value(formula.literal) : !value(-formula.literal);
    case Formula::Kind::Not:
      return !Evaluate(formula.args[0], value);
    case Formula::Kind::And:
      for (const Formula& a : formula.args) {
        if (!Evaluate(a, value)) return false;
      }
      return true;
    case Formula::Kind::Or:
      for (const Formula& a : formula.args) {
        if (Evaluate(a, value)) return true;
      }
      return false;
    case Formula::Kind::Implies:
      return !Evaluate(formula.args[0], value) || Evaluate(formula.args[1], value);
    case Formula::Kind::Equivalent:
      return Evaluate(formula.args[0], value) == Evaluate(formula.args[1], value);
  }
  return false;
}

}  // namespace Kalotrax
