// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "workloads.h"

#include <algorithm>

namespace KalotraxBench {

// Builds the benchmark inputs, using fixed or argument-derived seeds so that the same arguments
// give the same text. Clause sets are first made as signed integers, 3 for x3 and -3 for its
// negation, then written as typed lines by LineOf and Lines or as DIMACS by DimacsOf. The formula
// builders compose their text directly, without random numbers. Every draw advances the
// generator's state, so adding or reordering draws changes whatever follows in that workload. Next
// is the SplitMix64 step and relies on unsigned wrap-around.
std::uint64_t Rng::Next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Both ends are included: Between(2, 4) has a span of 3 and gives 2, 3 or 4. hi must not be below
// lo, since a span of 0 would divide by zero.
int Rng::Between(int lo, int hi) {
  const auto span = static_cast<std::uint64_t>(hi - lo + 1);
  return lo + static_cast<int>(Next() % span);
}

// {{1, -2}, {3}} becomes "{x1, -x2}, {x3}", without a newline; an empty clause becomes "{}".
std::string LineOf(const ClauseSet& set) {
  std::string line;
  for (std::size_t i = 0; i < set.size(); ++i) {
    if (i > 0) line += ", ";
    line += '{';
    for (std::size_t j = 0; j < set[i].size(); ++j) {
      if (j > 0) line += ", ";
      const int lit = set[i][j];
      if (lit < 0) line += '-';
      line += 'x';
      line += std::to_string(lit < 0 ? -lit : lit);
    }
    line += '}';
  }
  return line;
}

namespace {

// `size` distinct variables of 1..vars, each with a random sign.
Clause RandomClause(Rng& rng, int vars, int size) {
  Clause c;
  // A variable already present in either sign is drawn again, so no clause holds a literal twice
  // or together with its negation. size must not exceed vars, or the loop never ends.
  while (static_cast<int>(c.size()) < size) {
    const int v = rng.Between(1, vars);
    if (std::none_of(c.begin(), c.end(), [v](int l) { return l == v || l == -v; }))
      c.push_back(rng.Coin() ? v : -v);
  }
  return c;
}

std::string Lines(const std::vector<ClauseSet>& sets) {
  std::string text;
  for (const auto& s : sets) {
    text += LineOf(s);
    text += '\n';
  }
  return text;
}

}  // namespace

// Needs vars of at least 3, because each clause takes three distinct variables.
ClauseSet Random3(Rng& rng, int vars, int clauses) {
  ClauseSet set;
  for (int i = 0; i < clauses; ++i) set.push_back(RandomClause(rng, vars, 3));
  return set;
}

// Places holes + 1 pigeons in holes, which cannot be satisfied. holes * (holes + 1) must stay
// within the 99 numbers, so 9 holes (90 variables) is the most.
ClauseSet Pigeonhole(int holes, Rng* rng) {
  // Pigeon p in hole h is X((p-1)*holes+h), or a random distinct number of
  // 1..99 for it, which changes the order of elimination.
  std::vector<int> numbers(99);
  for (int i = 0; i < 99; ++i) numbers[static_cast<std::size_t>(i)] = i + 1;
  // A Fisher-Yates shuffle from the end down. It swaps entries only, so the numbers stay distinct.
  if (rng != nullptr)
    for (std::size_t i = numbers.size() - 1; i > 0; --i)
      std::swap(numbers[i], numbers[rng->Next() % (i + 1)]);
  const auto var = [&](int pigeon, int hole) {
    // With 4 holes, pigeon 2 in hole 1 is index 4, which is X5 when unshuffled.
    return numbers[static_cast<std::size_t>((pigeon - 1) * holes + hole - 1)];
  };
  ClauseSet set;
  for (int p = 1; p <= holes + 1; ++p) {
    Clause c;
    for (int h = 1; h <= holes; ++h) c.push_back(var(p, h));
    set.push_back(c);
  }
  // No two pigeons share a hole: one clause for each hole and pair. With 4 holes that is 4 * 10 =
  // 40 clauses, on top of the 5 above.
  for (int h = 1; h <= holes; ++h)
    for (int p = 1; p <= holes + 1; ++p)
      for (int q = p + 1; q <= holes + 1; ++q) set.push_back({-var(p, h), -var(q, h)});
  return set;
}

Workload BlowUpRandom(int sets) {
  Rng rng(0xb10b);
  std::vector<ClauseSet> lines;
  for (int i = 0; i < sets; ++i) {
    const int vars = rng.Between(8, 15);
    // Two to four clauses per variable, so 10 variables give 20 to 40 clauses.
    lines.push_back(Random3(rng, vars, rng.Between(2 * vars, 4 * vars)));
  }
  return {"blow-up random", Lines(lines)};
}

Workload BlowUpPigeonhole(int sets) {
  Rng rng(0xb1d);
  std::vector<ClauseSet> lines;
  // Lines alternate between 4 and 5 holes. They share one generator, so each line's shuffle
  // continues from the last.
  for (int i = 0; i < sets; ++i) lines.push_back(Pigeonhole(4 + i % 2, &rng));
  return {"blow-up pigeonhole", Lines(lines)};
}

Workload ManySets(int lines) {
  // The line count is part of the seed, so a longer workload is not the shorter one with lines
  // added.
  Rng rng(0x5e75 + static_cast<std::uint64_t>(lines));
  std::vector<ClauseSet> sets;
  for (int i = 0; i < lines; ++i) {
    const int vars = rng.Between(2, 4);
    const int clauses = rng.Between(2, 4);
    ClauseSet s;
    for (int c = 0; c < clauses; ++c) s.push_back(RandomClause(rng, vars, rng.Between(1, std::min(2, vars))));
    sets.push_back(s);
  }
  return {"many sets " + std::to_string(lines), Lines(sets)};
}

Workload ManySetsOf(int lines, int vars) {
  Rng rng(0x5e76 + static_cast<std::uint64_t>(lines) * 7 + static_cast<std::uint64_t>(vars));
  std::vector<ClauseSet> sets;
  for (int i = 0; i < lines; ++i) {
    ClauseSet s;
    const int clauses = rng.Between(2, 5);
    // The cap at vars matters here: with 2 variables a clause of 3 could never be filled.
    for (int c = 0; c < clauses; ++c) s.push_back(RandomClause(rng, vars, rng.Between(1, std::min(3, vars))));
    sets.push_back(s);
  }
  return {"many " + std::to_string(lines) + ", " + std::to_string(vars) + " vars", Lines(sets)};
}

ClauseSet WideSet(int width, int clauses) {
  // Only the width enters the seed, so a larger clause count extends the same list, and the typed
  // and DIMACS forms of one size hold the same clauses.
  Rng rng(0x31de + static_cast<std::uint64_t>(width));
  ClauseSet set;
  for (int i = 0; i < clauses; ++i) set.push_back(RandomClause(rng, 98, width));
  return set;
}

ClauseSet LongSet(int clauses) {
  // Mostly positive literals, so most variables go as pure literals; every odd
  // variable also has one negated clause (-k, X99), whose resolvents keep the
  // list near its size and never form an empty clause.
  Rng rng(0x10c6 + static_cast<std::uint64_t>(clauses));
  ClauseSet set;
  // k runs over 1, 3, ... 97, which makes 49 clauses. They fill indexes 0 to 48, so the loop that
  // drops signs starts at 49 and leaves their negations alone. The set has at least these 49
  // clauses, however small the argument.
  for (int k = 1; k < 99; k += 2) set.push_back({-k, 99});
  while (static_cast<int>(set.size()) < clauses) set.push_back(RandomClause(rng, 98, rng.Between(1, 3)));
  // RandomClause signs at random; this line wants them positive.
  for (std::size_t i = 49; i < set.size(); ++i)
    for (int& l : set[i]) l = l < 0 ? -l : l;
  return set;
}

// The set as a DIMACS file, a clause a line.
std::string DimacsOf(const ClauseSet& set) {
  // The header comes before the clauses and needs the highest variable number, hence a separate
  // pass. {{1, -2}, {3}} gives "p cnf 3 2".
  int variables = 0;
  for (const Clause& c : set)
    for (const int l : c) variables = std::max(variables, l < 0 ? -l : l);
  std::string text = "c kalotrax-bench\np cnf " + std::to_string(variables) + " " + std::to_string(set.size()) + "\n";
  for (const Clause& c : set) {
    for (const int l : c) text += std::to_string(l) + " ";
    text += "0\n";
  }
  return text;
}

Workload WideClauses(int width, int clauses) {
  return {"wide " + std::to_string(width) + "x" + std::to_string(clauses), Lines({WideSet(width, clauses)})};
}

Workload LongLine(int clauses) { return {"one long line " + std::to_string(clauses), Lines({LongSet(clauses)})}; }

Workload DimacsLongLine(int clauses) {
  return {"dimacs long " + std::to_string(clauses), DimacsOf(LongSet(clauses)), {"--dimacs"}};
}

Workload DimacsWide(int width, int clauses) {
  return {"dimacs wide " + std::to_string(width) + "x" + std::to_string(clauses), DimacsOf(WideSet(width, clauses)),
          {"--dimacs"}};
}

Workload Mixed(int lines) {
  // The seed is fixed, so a larger line count begins with the same lines as a smaller one.
  Rng rng(0x3113d);
  std::vector<ClauseSet> sets;
  for (int i = 0; i < lines; ++i) {
    const int vars = rng.Between(3, 10);
    const int clauses = rng.Between(3, 20);
    ClauseSet s;
    for (int c = 0; c < clauses; ++c) s.push_back(RandomClause(rng, vars, rng.Between(1, std::min(4, vars))));
    sets.push_back(s);
  }
  return {"mixed " + std::to_string(lines), Lines(sets)};
}

Workload ReadingBound(int lines, int clauses) {
  Rng rng(0x4ead);
  std::vector<ClauseSet> sets;
  for (int i = 0; i < lines; ++i) {
    ClauseSet s;
    // X1 in about 600 clauses of each sign: far more resolvents than room.
    while (static_cast<int>(s.size()) < clauses) s.push_back(RandomClause(rng, 98, rng.Between(1, 3)));
    sets.push_back(s);
  }
  return {"reading " + std::to_string(lines) + "x" + std::to_string(clauses), Lines(sets)};
}

// Each group takes 2 * pairs + 2 variables of its own. 3 groups of 12 pairs use 3 * 26 = 78; the
// total must stay at or below 96 to keep clear of x97 and x98.
Workload FormulaLarge(int groups, int pairs) {
  std::string text;
  const auto x = [](int v) { return "x" + std::to_string(v); };
  for (int g = 0; g < groups; ++g) {
    // A disjunction of negated disjunctions, and an implication: every
    // variable ends up positive, so the run takes it as a pure literal.
    const int base = g * (2 * pairs + 2);
    text += g == 0 ? "(" : " & (";
    for (int p = 0; p < pairs; ++p) {
      text += "-(-" + x(base + 2 * p + 1) + " | -" + x(base + 2 * p + 2) + ") | ";
    }
    // With one pair, the first group reads "(-(-x1 | -x2) | (-x3 -> x4))", which equals (x1 & x2)
    // | x3 | x4.
    text += "(-" + x(base + 2 * pairs + 1) + " -> " + x(base + 2 * pairs + 2) + "))";
  }
  text += " & (x97 <-> x98) & x97";
  return {"formula " + std::to_string(groups) + "x" + std::to_string(pairs), text + "\n", {"--formel"}};
}

// Two pairs give "(x1 & x2) | (x3 & x4)". Distributing this into clauses picks one variable from
// each pair, so the count doubles with every pair: 20 pairs make 2^20 = 1048576 clauses from a
// short text.
Workload FormulaStop(int pairs) {
  std::string text;
  for (int i = 0; i < pairs; ++i) {
    if (i > 0) text += " | ";
    text += "(x" + std::to_string(2 * i + 1) + " & x" + std::to_string(2 * i + 2) + ")";
  }
  return {"formula 2^" + std::to_string(pairs) + " stop", text + "\n", {"--formel"}};
}

}  // namespace KalotraxBench
