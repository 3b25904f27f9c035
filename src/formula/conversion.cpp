// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formula/conversion.h"

#include <algorithm>
#include <utility>

#include "support/run_error.h"

namespace Kalotrax {
namespace {

using Kind = Formula::Kind;
using Clauses = ClauseValues;
// Brings a formula into conjunctive normal form rule by rule and hands each intermediate formula
// to a callback. Count first works out how large the results would be without building them, so
// that ConvertFormula can stop with a rule and a number instead of expanding past the limits. The
// rules then run in a fixed order, equivalences, implications, negations, distribution, and each
// relies on the earlier ones having removed their operators. Counts stop at Cap rather than
// overflow.
constexpr std::uint64_t Cap = ConversionSizes::SizeCap;

std::uint64_t Add(std::uint64_t a, std::uint64_t b) { return std::min(a + b, Cap); }  // both are at most Cap
// The division comes first because a * b itself could wrap around; the product is formed only when
// b is at most Cap / a.
std::uint64_t Mul(std::uint64_t a, std::uint64_t b) { return a != 0 && b > Cap / a ? Cap : std::min(a * b, Cap); }

//=================================================================================================
// Sizes, counted on the formula as read

// The normal form of a subformula: its clauses and the literals in them.
struct Normal {
  std::uint64_t clauses = 1;
  std::uint64_t literals = 1;
};

// A conjunction: the clauses of both.
Normal Both(Normal a, Normal b) { return {Add(a.clauses, b.clauses), Add(a.literals, b.literals)}; }
// A disjunction: every clause of one joined with every clause of the other.
Normal Product(Normal a, Normal b) {
  // Each literal of one side is repeated for every clause of the other. With 2 clauses of 3
  // literals in all and 3 clauses of 4, this gives 6 clauses and 3*3 + 4*2 = 17 literals.
  return {Mul(a.clauses, b.clauses), Add(Mul(a.literals, b.clauses), Mul(b.literals, a.clauses))};
}

// Both signs are counted in one pass, since a negation swaps them and implications and
// equivalences need both of their sides.
struct Counted {
  std::uint64_t literals = 0;  // after the equivalences are replaced
  Normal positive;             // the normal form of the subformula
  Normal negative;             // and of its negation
};

// Follows the rules as ConvertFormula applies them: A <-> B is
// (-A | B) & (A | -B), whose negation moved inward is (A & -B) | (-A & B).
Counted Count(const Formula& f) {
  switch (f.kind) {
    case Kind::Literal:
      return {1, {1, 1}, {1, 1}};
    case Kind::Not: {
      const Counted a = Count(f.args[0]);
      return {a.literals, a.negative, a.positive};
    }
    case Kind::And:
    case Kind::Or: {
      Counted all = Count(f.args[0]);
      for (std::size_t i = 1; i < f.args.size(); ++i) {
        const Counted a = Count(f.args[i]);
        all.literals = Add(all.literals, a.literals);
        // By De Morgan the negation of a conjunction is a disjunction, so the two signs always
        // combine in opposite ways.
        const bool conjunction = f.kind == Kind::And;
        all.positive = conjunction ? Both(all.positive, a.positive) : Product(all.positive, a.positive);
        all.negative = conjunction ? Product(all.negative, a.negative) : Both(all.negative, a.negative);
      }
      return all;
    }
    case Kind::Implies: {
      const Counted a = Count(f.args[0]);
      const Counted b = Count(f.args[1]);
      // A -> B counts as -A | B, and its negation as A & -B.
      return {Add(a.literals, b.literals), Product(a.negative, b.positive), Both(a.positive, b.negative)};
    }
    case Kind::Equivalent: {
      const Counted a = Count(f.args[0]);
      const Counted b = Count(f.args[1]);
      const std::uint64_t once = Add(a.literals, b.literals);
      // Each side occurs twice after the replacement, so nested equivalences double at every
      // level. For two variables this gives 4 literals, 2 clauses with 4 literals for the positive
      // form, and 4 clauses with 8 literals for the negation.
      return {Add(once, once), Both(Product(a.negative, b.positive), Product(a.positive, b.negative)),
              Product(Both(a.positive, b.negative), Both(a.negative, b.positive))};
    }
  }
  return {};
}

// Counts the formula as it stands, with no doubling: A <-> B has 2 literals here and 4 in Counted.
std::uint64_t LiteralsOf(const Formula& f) {
  if (f.kind == Kind::Literal) return 1;
  std::uint64_t n = 0;
  for (const Formula& a : f.args) n = Add(n, LiteralsOf(a));
  return n;
}

bool Holds(const Formula& f, Kind kind) {
  return f.kind == kind || std::any_of(f.args.begin(), f.args.end(), [kind](const Formula& a) { return Holds(a, kind); });
}

//=================================================================================================
// The rules

Formula Pair(Kind kind, Formula a, Formula b) {
  std::vector<Formula> args;
  args.push_back(std::move(a));
  args.push_back(std::move(b));
  return Formula::Of(kind, std::move(args));
}

// The same kind over the arguments each made by `rule`.
template <typename Rule>
Formula Over(const Formula& f, const Rule& rule) {
  // A literal comes back unchanged, which ends the recursion of the rules that call this for their
  // arguments.
  if (f.kind == Kind::Literal) return f;
  std::vector<Formula> args;
  args.reserve(f.args.size());
  for (const Formula& a : f.args) args.push_back(rule(a));
  if (f.kind == Kind::Not) return Formula::Negation(std::move(args.front()));
  return Formula::Of(f.kind, std::move(args));
}

Formula ReplaceEquivalences(const Formula& f) {
  if (f.kind != Kind::Equivalent) return Over(f, ReplaceEquivalences);
  // Each side is rewritten once, inner equivalences included, and the result is then copied into
  // both disjunctions.
  const Formula a = ReplaceEquivalences(f.args[0]);
  const Formula b = ReplaceEquivalences(f.args[1]);
  return Pair(Kind::And, Pair(Kind::Or, Formula::Negation(a), b), Pair(Kind::Or, a, Formula::Negation(b)));
}

Formula ReplaceImplications(const Formula& f) {
  if (f.kind != Kind::Implies) return Over(f, ReplaceImplications);
  return Pair(Kind::Or, Formula::Negation(ReplaceImplications(f.args[0])), ReplaceImplications(f.args[1]));
}

// `f`, negated when `negated`, with negations before variables only.
Formula MoveNegationsInward(const Formula& f, bool negated) {
  switch (f.kind) {
    case Kind::Literal:
      // A negated variable is the negative number of that variable, so no Not remains in the
      // result.
      return Formula::Variable(negated ? static_cast<Literal>(-f.literal) : f.literal);
    case Kind::Not:
      // The Not itself disappears and only flips the flag, so a double negation cancels out.
      return MoveNegationsInward(f.args[0], !negated);
    case Kind::And:
    case Kind::Or: {
      std::vector<Formula> args;
      args.reserve(f.args.size());
      for (const Formula& a : f.args) args.push_back(MoveNegationsInward(a, negated));
      // And stays And without negation and becomes Or with it: the negation of A & -B comes out as
      // -A | B.
      const bool conjunction = (f.kind == Kind::And) != negated;
      return Formula::Of(conjunction ? Kind::And : Kind::Or, std::move(args));
    }
    case Kind::Implies:
    case Kind::Equivalent:
      break;  // replaced before
  }
  // Reached only when a formula still holds an implication or equivalence, that is, when the
  // earlier rules were not applied.
  throw RunError(ErrorKind::Internal, InvalidArgument, QStringLiteral("Interner Fehler: eine Implikation blieb bei der Umformung stehen."));
}

// A literal, or a disjunction of literals.
bool IsClause(const Formula& f) {
  if (f.kind == Kind::Literal) return true;
  return f.kind == Kind::Or &&
         std::all_of(f.args.begin(), f.args.end(), [](const Formula& a) { return a.kind == Kind::Literal; });
}

bool IsNormal(const Formula& f) {
  if (f.kind != Kind::And) return IsClause(f);
  // Looks one level deep only: an And within an And, or an Or within an Or, does not count as
  // normal.
  return std::all_of(f.args.begin(), f.args.end(), IsClause);
}

// The clauses of a formula with negations before variables only; a
// disjunction joins the clauses of its left side, each in turn, with those
// of its right.
Clauses Distribute(const Formula& f) {
  // Any kind but Literal and And is joined as a disjunction below, so negations and implications
  // must be gone by now.
  if (f.kind == Kind::Literal) return {{f.literal}};
  Clauses all = Distribute(f.args[0]);
  for (std::size_t i = 1; i < f.args.size(); ++i) {
    Clauses next = Distribute(f.args[i]);
    if (f.kind == Kind::And) {
      std::move(next.begin(), next.end(), std::back_inserter(all));
      continue;
    }
    // (1 & 2) | (3 & 4) becomes 1 3, 1 4, 2 3, 2 4. Repeated literals and clauses are kept, which
    // is why the result has the size Count foretold.
    Clauses joined;
    joined.reserve(all.size() * next.size());
    for (const std::vector<Literal>& a : all) {
      for (const std::vector<Literal>& b : next) {
        std::vector<Literal>& c = joined.emplace_back();
        c.reserve(a.size() + b.size());
        c.insert(c.end(), a.begin(), a.end());
        c.insert(c.end(), b.begin(), b.end());
      }
    }
    all = std::move(joined);
  }
  return all;
}

Formula FormulaOfClauses(const Clauses& clauses) {
  std::vector<Formula> conjuncts;
  conjuncts.reserve(clauses.size());
  for (const std::vector<Literal>& clause : clauses) {
    std::vector<Formula> literals;
    literals.reserve(clause.size());
    for (const Literal l : clause) literals.push_back(Formula::Variable(l));
    // A clause of one literal stands as that literal, and likewise a single clause below gets no
    // And around it.
    conjuncts.push_back(literals.size() == 1 ? std::move(literals.front())
                                             : Formula::Of(Kind::Or, std::move(literals)));
  }
  return conjuncts.size() == 1 ? std::move(conjuncts.front()) : Formula::Of(Kind::And, std::move(conjuncts));
}

}  // namespace

ConversionSizes CountConversion(const Formula& formula) {
  const Counted counted = Count(formula);
  return {LiteralsOf(formula), counted.literals, counted.positive.literals, counted.positive.clauses};
}

Conversion ConvertFormula(const Formula& formula,
                          const std::function<void(ConversionRule, const Formula&)>& step) {
  const ConversionSizes sizes = CountConversion(formula);
  Conversion result;
  // `count` may have stopped at Cap and is then a lower bound. The clauses of the result stay
  // empty, while steps already reported remain so.
  const auto tooLarge = [&result](ConversionRule rule, bool clauses, std::uint64_t count) {
    result.stop = ConversionStop{rule, clauses, count};
    return result;
  };
  if (sizes.literalsAsRead > MaxFormulaLiterals) return tooLarge(ConversionRule::AsRead, false, sizes.literalsAsRead);
  step(ConversionRule::AsRead, formula);

  // Without an equivalence the rewritten count equals the one checked above, so it needs no second
  // check.
  const bool equivalences = Holds(formula, Kind::Equivalent);
  if (equivalences && sizes.literalsRewritten > MaxFormulaLiterals) {
    return tooLarge(ConversionRule::Equivalences, false, sizes.literalsRewritten);
  }
  // Each formula is made from the one before, which is then let go.
  std::optional<Formula> made;
  const Formula* current = &formula;
  const auto apply = [&](ConversionRule rule, Formula next) {
    // `next` was built completely before this assignment destroys the formula it was made from.
    // The reference given to `step` is therefore good only until the next rule.
    made = std::move(next);
    current = &*made;
    step(rule, *current);
  };
  if (equivalences) apply(ConversionRule::Equivalences, ReplaceEquivalences(*current));
  if (Holds(*current, Kind::Implies)) apply(ConversionRule::Implications, ReplaceImplications(*current));
  // Asks the current formula and not the one read, because the two rules before bring in
  // negations: A <-> B has none at first.
  if (Holds(*current, Kind::Not)) apply(ConversionRule::Negations, MoveNegationsInward(*current, false));

  // Both limits are checked before Distribute, where the size can explode: a disjunction of 20
  // conjunctions of two variables each has 2^20 = 1048576 clauses of 20 literals.
  if (sizes.clausesNormal > static_cast<std::uint64_t>(MaxCount)) {
    return tooLarge(ConversionRule::Distribution, true, sizes.clausesNormal);
  }
  if (sizes.literalsNormal > MaxFormulaLiterals) {
    return tooLarge(ConversionRule::Distribution, false, sizes.literalsNormal);
  }
  result.clauses = Distribute(*current);
  // The clauses are needed in any case, but the step is reported only when distribution changed
  // the form.
  if (!IsNormal(*current)) {
    made.reset();  // the formula before is no longer needed
    current = nullptr;
    step(ConversionRule::Distribution, FormulaOfClauses(result.clauses));
  }
  return result;
}

}  // namespace Kalotrax
