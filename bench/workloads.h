// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Deterministic clause-set texts for the benchmarks: every workload is a pure
// function of its parameters and fixed seeds, so runs on any machine compare.

#include <cstdint>
#include <string>
#include <vector>

namespace KalotraxBench {

// splitmix64: tiny, fast and identical on every platform.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // Uniform in [lo, hi].
  int Between(int lo, int hi);
  bool Coin() { return (Next() >> 63) != 0; }

 private:
  std::uint64_t state_;
};

using Clause = std::vector<int>;
using ClauseSet = std::vector<Clause>;

// "{x1, -x2, x3}, {-x4, x2}" as typed into the clause-set field.
std::string LineOf(const ClauseSet& set);

// Random 3-clauses over X1..Xvars (three distinct variables, random signs).
ClauseSet Random3(Rng& rng, int vars, int clauses);
// holes + 1 pigeons into `holes` holes: unsatisfiable. With `rng` the
// variables get random distinct numbers of 1..99.
ClauseSet Pigeonhole(int holes, Rng* rng = nullptr);

// A workload: the input text (one clause set per line, LF line ends), and
// the options of the command line that read it ("--formel").
struct Workload {
  std::string name;
  std::string text;
  std::vector<std::string> options = {};
};

// Sets whose resolution grows to thousands of clauses, some to the limit.
Workload BlowUpRandom(int sets);
Workload BlowUpPigeonhole(int sets);
// `lines` short clause sets, one per line.
Workload ManySets(int lines);
// One clause set of `clauses` short clauses.
Workload LongLine(int clauses);
// `lines` short sets over exactly `vars` variables: 2-5 clauses of 1-3 literals.
Workload ManySetsOf(int lines, int vars);
// One line of `clauses` clauses of `width` literals each over X1..X98: far
// beyond the limit, so it is read and stopped: the speed of reading wide clauses.
Workload WideClauses(int width, int clauses);
// The long line and the wide clauses as a DIMACS file (--dimacs).
Workload DimacsLongLine(int clauses);
Workload DimacsWide(int width, int clauses);
// Exercise-sized sets: 3-10 variables, 3-20 clauses.
Workload Mixed(int lines);
// `lines` sets of `clauses` short clauses each, whose first step would take
// the list beyond its limit: each set is read and rendered once, then stopped.
Workload ReadingBound(int lines, int clauses);

// One formula of `groups` conjuncts, each a disjunction of `pairs` negated
// disjunctions and an implication (2^pairs clauses each, every variable
// positive in them), and a small equivalence: every rule of the conversion
// has work, and the run decides it by pure literals and one resolution.
Workload FormulaLarge(int groups, int pairs);
// (x1 & x2) | (x3 & x4) | ... over `pairs` pairs: 2^pairs clauses, stopped
// before the normal form is built.
Workload FormulaStop(int pairs);

}  // namespace KalotraxBench
