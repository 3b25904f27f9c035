// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/exercise.h"

#include <algorithm>
#include <array>
#include <set>

#include "engine/set_notation.h"

namespace Kalotrax {
namespace {

// SplitMix64, mapped to ranges by this file alone: the standard library's
// distributions give other numbers with other libraries.
class Draws {
 public:
  explicit Draws(std::uint64_t state) : state_(state) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31U);
  }
  // Uniform in 0..n-1, without the bias of a plain remainder.
  int Below(int n) {
    const auto range = static_cast<std::uint64_t>(n);
    const std::uint64_t rejected = (0 - range) % range;  // 2^64 mod n
    std::uint64_t r = Next();
    while (r < rejected) r = Next();
    return static_cast<int>(r % range);
  }
  bool Coin() { return (Next() >> 63U) != 0; }

 private:
  std::uint64_t state_;
};

// How a draw of a satisfiable set is shaped: the clauses, and how many of
// them have one, two or three literals (out of 8).
struct Shape {
  int fewestClauses;
  int extraClauses;  // drawn in 0..extraClauses
  std::array<int, 3> widths;
};

std::vector<Literal> DrawClause(Draws& draws, int variables, const std::array<int, 3>& widths) {
  int pick = draws.Below(widths[0] + widths[1] + widths[2]);
  std::size_t width = 1;
  while (pick >= widths[width - 1]) pick -= widths[width++ - 1];
  std::vector<Literal> clause;
  while (clause.size() < width) {
    const auto v = static_cast<Literal>(1 + draws.Below(variables));
    const bool held = std::any_of(clause.begin(), clause.end(), [v](Literal l) { return l == v || l == -v; });
    if (!held) clause.push_back(draws.Coin() ? v : static_cast<Literal>(-v));
  }
  return clause;
}

template <typename T>
void Shuffle(Draws& draws, std::vector<T>& items) {
  for (std::size_t i = items.size(); i > 1; --i) {
    std::swap(items[i - 1], items[static_cast<std::size_t>(draws.Below(static_cast<int>(i)))]);
  }
}

// No clause twice.
bool Distinct(const ClauseValues& clauses) {
  std::set<std::vector<Literal>> seen;
  for (const auto& clause : clauses) {
    std::vector<Literal> sorted = clause;
    std::sort(sorted.begin(), sorted.end());
    if (!seen.insert(std::move(sorted)).second) return false;
  }
  return true;
}

// A set over X1 to XV that uses each of them, without a repeated clause.
std::optional<ClauseValues> DrawSet(Draws& draws, int variables, const Shape& shape) {
  const int count = shape.fewestClauses + draws.Below(shape.extraClauses + 1);
  ClauseValues clauses;
  std::set<std::vector<Literal>> seen;
  std::vector<bool> used(static_cast<std::size_t>(variables) + 1, false);
  for (int i = 0; i < count; ++i) {
    std::vector<Literal> clause = DrawClause(draws, variables, shape.widths);
    std::vector<Literal> sorted = clause;
    std::sort(sorted.begin(), sorted.end());
    if (!seen.insert(sorted).second) return std::nullopt;
    for (const Literal l : clause) used[static_cast<std::size_t>(std::abs(int{l}))] = true;
    clauses.push_back(std::move(clause));
  }
  if (std::count(used.begin() + 1, used.end(), true) != variables) return std::nullopt;
  return clauses;
}

// An unsatisfiable set as the leaves of a refutation tree grown from the
// empty clause: a leaf C is split into C + X_v and C - X_v, so the leaves
// always resolve back to the empty clause. A tree of clauses of at most
// three literals has at most eight leaves; a variable it leaves out comes in
// with a clause of its own, which keeps the set unsatisfiable.
std::optional<ClauseValues> DrawRefutation(Draws& draws, int variables) {
  const int leaves = 4 + draws.Below(5);
  ClauseValues clauses{{}};
  std::vector<bool> used(static_cast<std::size_t>(variables) + 1, false);
  while (static_cast<int>(clauses.size()) < leaves) {
    std::vector<Literal>& leaf = clauses[static_cast<std::size_t>(draws.Below(static_cast<int>(clauses.size())))];
    const auto v = static_cast<Literal>(1 + draws.Below(variables));
    const bool held = std::any_of(leaf.begin(), leaf.end(), [v](Literal l) { return l == v || l == -v; });
    if (held || leaf.size() == ExerciseRules::MostLiterals) continue;
    used[static_cast<std::size_t>(v)] = true;
    std::vector<Literal> other = leaf;
    leaf.push_back(v);
    other.push_back(static_cast<Literal>(-v));
    clauses.push_back(std::move(other));
  }
  for (int v = 1; v <= variables; ++v) {
    if (used[static_cast<std::size_t>(v)]) continue;
    std::vector<Literal> clause = DrawClause(draws, variables, {0, 1, 1});
    if (std::none_of(clause.begin(), clause.end(), [v](Literal l) { return std::abs(int{l}) == v; })) {
      clause.front() = static_cast<Literal>(draws.Coin() ? v : -v);
    }
    clauses.push_back(std::move(clause));
  }
  // Each clause's place and each literal's drawn, not as the tree grew.
  Shuffle(draws, clauses);
  for (auto& clause : clauses) Shuffle(draws, clause);
  return Distinct(clauses) ? std::optional<ClauseValues>(std::move(clauses)) : std::nullopt;
}

// Small enough by hand: few clauses after every step, few steps, the verdict asked for.
bool WorthDoing(const ProcedureResult& result, int variables, Verdict wanted) {
  if (result.verdict != wanted) return false;
  if (result.steps.size() > static_cast<std::size_t>(variables) + 2) return false;
  return std::all_of(result.steps.begin(), result.steps.end(), [](const ProcedureStep& step) {
    return step.clauses.size() <= ExerciseRules::MostClauses;
  });
}

}  // namespace

std::optional<ExerciseKind> ExerciseKindFromName(QStringView name) {
  if (name == QLatin1String("erfuellbar")) return ExerciseKind::Satisfiable;
  if (name == QLatin1String("unerfuellbar")) return ExerciseKind::Unsatisfiable;
  if (name == QLatin1String("gemischt")) return ExerciseKind::Mixed;
  return std::nullopt;
}

Exercise ExerciseMaker::Make(std::uint32_t seed, int number, int variables, ExerciseKind kind) {
  // Each exercise has draws of its own, so that exercise 1 of a seed is the
  // same whatever number of exercises is made.
  Draws draws((std::uint64_t{seed} << 32U) | static_cast<std::uint32_t>(number));
  const bool satisfiable = kind == ExerciseKind::Mixed ? draws.Coin() : kind == ExerciseKind::Satisfiable;
  const Verdict wanted = satisfiable ? Verdict::Satisfiable : Verdict::Unsatisfiable;
  for (;;) {
    std::optional<ClauseValues> clauses =
        satisfiable ? DrawSet(draws, variables, {variables - 1, 3, {1, 4, 3}}) : DrawRefutation(draws, variables);
    if (!clauses) continue;
    Exercise exercise{number, std::move(*clauses), {}, {}};
    exercise.line = TypedNotation(exercise.clauses);
    exercise.procedure = run_.Run(exercise.clauses);
    if (WorthDoing(exercise.procedure, variables, wanted)) return exercise;
  }
}

}  // namespace Kalotrax
