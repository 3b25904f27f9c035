// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The practice rows of `make bench`: the check of one step that leaves 12
// clauses, and the making of 100 exercises, each timed in this process.
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/set_notation.h"
#include "practice/attempt_check.h"
#include "practice/exercise.h"

namespace {

using Clock = std::chrono::steady_clock;

// The median over `rounds` of the time of `work` done `times` times, per time, in microseconds.
template <typename Work>
double MedianMicros(int rounds, int times, const Work& work) {
  std::vector<double> each;
  for (int r = 0; r < rounds; ++r) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < times; ++i) work();
    each.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count() / times);
  }
  std::sort(each.begin(), each.end());
  return each[each.size() / 2];
}

// Three clauses with X1, three with -X1 and three without: the resolution on
// X1 leaves the three and nine resolvents.
const QString Before = QStringLiteral(
    "{x1, x2}, {x1, x3, -x4}, {x1, x5}, {-x1, x6}, {-x1, -x2, x7}, {-x1, x8}, {x2, x9}, {-x3, x9}, {x4, -x6}");

}  // namespace

int main() {
  Kalotrax::AttemptChecker checker;
  const Kalotrax::ProcedureResult procedure = checker.Procedure(Before);
  const Kalotrax::ClauseValues& after = procedure.steps.front().clauses;
  const QString right = Kalotrax::TypedNotation(after);
  const QString wrong = Kalotrax::TypedNotation(Kalotrax::ClauseValues(after.begin(), after.end() - 1));
  const double rightMicros = MedianMicros(15, 200, [&] { (void)checker.Check({Before, right}); });
  const double wrongMicros = MedianMicros(15, 200, [&] { (void)checker.Check({Before, wrong}); });

  Kalotrax::ExerciseMaker maker;
  std::uint32_t seed = 0;
  const double hundredMicros = MedianMicros(15, 1, [&] {
    ++seed;
    for (int n = 1; n <= 100; ++n) (void)maker.Make(seed, n, 3 + n % 6, Kalotrax::ExerciseKind::Mixed);
  });
  std::printf("\n%-52s %9s %12s\n", "practice (in process, median of 15 rounds)", "ms", "per item");
  const auto row = [](const std::string& what, double micros, int items) {
    std::printf("%-52s %9.3f %9.1f us\n", what.c_str(), micros / 1000, micros / items);
  };
  const std::string step = "check of a " + std::to_string(after.size()) + "-clause step";
  row(step + ", right", rightMicros, 1);
  row(step + ", one resolvent missing", wrongMicros, 1);
  row("100 exercises, 3 to 8 variables, mixed", hundredMicros, 100);
  return 0;
}
