// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// kalotrax-bench-gen KIND [N] [SEED VARS CLAUSES]: writes one workload to stdout.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "workloads.h"

using namespace KalotraxBench;

// Turns the command line into one workload and writes its text to stdout. The chain of tests picks
// a builder by the first argument and, for some kinds, the argument count; the chosen branch fills
// w, and a single write at the end sends out the text. Only the text is written, so the options a
// formula workload carries do not appear. A request that no branch accepts prints the usage to
// stderr and returns 2.
int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  // atoi gives 0 for text that is not a number, which the branches testing n > 0 then turn away.
  const int n = argc > 2 ? std::atoi(argv[2]) : 0;
  Workload w;
  if (kind == "blow-up-random" && n > 0) w = BlowUpRandom(n);
  else if (kind == "blow-up-pigeonhole" && n > 0) w = BlowUpPigeonhole(n);
  else if (kind == "many" && n > 0) w = ManySets(n);
  else if (kind == "long" && n > 0) w = LongLine(n);
  else if (kind == "mixed" && n > 0) w = Mixed(n);
  else if (kind == "many-of" && n > 0 && argc == 4) w = ManySetsOf(n, std::atoi(argv[3]));
  else if (kind == "wide" && n > 0 && argc == 4) w = WideClauses(n, std::atoi(argv[3]));
  else if (kind == "formula" && n > 0 && argc == 4) w = FormulaLarge(n, std::atoi(argv[3]));
  else if (kind == "formula-stop" && n > 0) w = FormulaStop(n);
  else if (kind == "reading" && n > 0 && argc == 4) w = ReadingBound(n, std::atoi(argv[3]));
  else if (kind == "random3" && argc == 5) {
    Rng rng(std::strtoull(argv[2], nullptr, 10));
    w.text = LineOf(Random3(rng, std::atoi(argv[3]), std::atoi(argv[4]))) + "\n";
  } else if (kind == "php" && argc == 4) {
    Rng rng(std::strtoull(argv[3], nullptr, 10));
    // Seed 0 passes no generator, so the variables keep their plain numbering; another seed
    // shuffles them.
    w.text = LineOf(Pigeonhole(n, std::strtoull(argv[3], nullptr, 10) ? &rng : nullptr)) + "\n";
  } else {
    std::fprintf(stderr,
                 "usage: kalotrax-bench-gen blow-up-random N | blow-up-pigeonhole N | many N | long N | mixed N"
                 " | formula GROUPS PAIRS | formula-stop PAIRS"
                 " | reading LINES CLAUSES | many-of LINES VARS | wide WIDTH CLAUSES | random3 SEED VARS CLAUSES\n");
    return 2;
  }
  std::fwrite(w.text.data(), 1, w.text.size(), stdout);
  return 0;
}
