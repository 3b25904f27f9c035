// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <algorithm>
#include <set>

#include "practice/exercise.h"

using namespace Kalotrax;

namespace {

// The verdict by truth table, apart from the procedure.
bool SatisfiableByTable(const ClauseValues& clauses, int variables) {
  for (unsigned assignment = 0; assignment < (1U << static_cast<unsigned>(variables)); ++assignment) {
    const bool all = std::all_of(clauses.begin(), clauses.end(), [assignment](const std::vector<Literal>& clause) {
      return std::any_of(clause.begin(), clause.end(), [assignment](Literal l) {
        const bool value = ((assignment >> static_cast<unsigned>(std::abs(int{l}) - 1)) & 1U) != 0;
        return l > 0 ? value : !value;
      });
    });
    if (all) return true;
  }
  return false;
}

// What is wrong with `e` as an exercise over `variables` of the kind asked
// for, or the empty text.
QString Broken(const Exercise& e, int variables, bool satisfiable) {
  std::set<int> used;
  std::set<std::vector<Literal>> seen;
  for (const auto& clause : e.clauses) {
    if (clause.empty() || clause.size() > 3) return QStringLiteral("clause width");
    std::vector<Literal> sorted = clause;
    std::sort(sorted.begin(), sorted.end());
    if (!seen.insert(sorted).second) return QStringLiteral("repeated clause");
    for (const Literal l : clause) {
      if (std::abs(int{l}) < 1 || std::abs(int{l}) > variables) return QStringLiteral("variable outside");
      if (std::count(clause.begin(), clause.end(), static_cast<Literal>(-l)) != 0) return QStringLiteral("tautology");
      used.insert(std::abs(int{l}));
    }
  }
  if (static_cast<int>(used.size()) != variables) return QStringLiteral("a variable unused");
  if (SatisfiableByTable(e.clauses, variables) != satisfiable) return QStringLiteral("verdict");
  const ProcedureResult& p = e.procedure;
  if (p.verdict != (satisfiable ? Verdict::Satisfiable : Verdict::Unsatisfiable)) return QStringLiteral("procedure's verdict");
  if (p.steps.size() > static_cast<std::size_t>(variables) + 2) return QStringLiteral("too many steps");
  for (const ProcedureStep& step : p.steps) {
    if (step.clauses.size() > 12) return QStringLiteral("too many clauses");
  }
  return {};
}

}  // namespace

class TestExercise : public QObject {
  Q_OBJECT

 private slots:
  void promisesHold_data() {
    QTest::addColumn<int>("variables");
    QTest::addColumn<bool>("satisfiable");
    for (int v = ExerciseRules::FewestVariables; v <= ExerciseRules::MostVariables; ++v) {
      QTest::addRow("%d variables, satisfiable", v) << v << true;
      QTest::addRow("%d variables, unsatisfiable", v) << v << false;
    }
  }
  // On 1,000 seeds, each set is worth doing by hand and has the verdict asked for.
  void promisesHold() {
    QFETCH(int, variables);
    QFETCH(bool, satisfiable);
    ExerciseMaker maker;
    for (std::uint32_t seed = 0; seed < 1000; ++seed) {
      const Exercise e = maker.Make(seed * 2654435761U, 1, variables,
                                    satisfiable ? ExerciseKind::Satisfiable : ExerciseKind::Unsatisfiable);
      const QString broken = Broken(e, variables, satisfiable);
      if (!broken.isEmpty()) QFAIL(qPrintable(QStringLiteral("seed %1: %2: %3").arg(seed).arg(broken, e.line)));
    }
  }

  // The procedure of an exercise, run on its clauses as values, is that of
  // its line as the student gets it.
  void procedureOfTheLine() {
    ExerciseMaker maker;
    ProcedureRun typed;
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
      const Exercise e = maker.Make(seed, 1, 3 + static_cast<int>(seed % 6), ExerciseKind::Mixed);
      const ProcedureResult p = typed.Run(e.line);
      QCOMPARE(p.given, e.procedure.given);
      QCOMPARE(p.steps, e.procedure.steps);
      QCOMPARE(p.verdict, e.procedure.verdict);
    }
  }

  // The same seed and number give the same set; exercise 1 does not depend
  // on how many follow, the mixed kind draws both kinds.
  void sameSeedSameSet() {
    ExerciseMaker a;
    ExerciseMaker b;
    QCOMPARE(a.Make(7, 1, 5, ExerciseKind::Mixed).line, b.Make(7, 1, 5, ExerciseKind::Mixed).line);
    QVERIFY(a.Make(7, 2, 5, ExerciseKind::Mixed).line != a.Make(7, 1, 5, ExerciseKind::Mixed).line);
    std::set<Verdict> kinds;
    for (int n = 1; n <= 20; ++n) kinds.insert(a.Make(7, n, 4, ExerciseKind::Mixed).procedure.verdict);
    QCOMPARE(kinds.size(), std::size_t{2});
  }
};

QTEST_GUILESS_MAIN(TestExercise)
#include "tst_exercise.moc"
