// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Models of satisfiable sets: from the steps of real runs, checked against
// every assignment, and a wrong trail caught by the check.

#include <QRandomGenerator>
#include <QtTest>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "engine/model_trail.h"
#include "run/run_driver.h"
#include "support/run_error.h"
#include "test_util.h"

using namespace Kalotrax;

namespace {

using Clauses = std::vector<std::vector<int>>;

// A model as the rows write it: "X1=1, X2=0".
QString Shown(const std::vector<Assignment>& model) {
  // The order of the model is kept, and an empty model gives an empty string, which the rows
  // without a model expect.
  QStringList values;
  for (const Assignment& a : model) values << QStringLiteral("X%1=%2").arg(a.variable).arg(a.value ? 1 : 0);
  return values.join(QStringLiteral(", "));
}

// One whole run with models asked for.
std::vector<SetResult> RunWithModels(const QString& text) {
  // The directory is removed when this function returns, after the results have been taken from
  // the window.
  QTemporaryDir dir;
  TestUtil::RunWindow window(text, dir.filePath(QStringLiteral("m")));
  RunSettings settings = TestUtil::NamesSettings();
  settings.models = true;
  RunDriver driver(window, window, settings);
  driver.Command1Click();
  // The QtTest macros return without a value and so cannot stand in a function with a result; an
  // error is only printed here, and the callers' comparisons decide.
  if (!window.Errors().empty()) qWarning("%s", qPrintable(window.Errors().front()));
  return window.Results();
}

// Writes the clauses as a user would type them: {{1, -2}, {3}} becomes "{x1, -x2}, {x3}".
QString Typed(const Clauses& clauses) {
  QStringList parts;
  for (const auto& c : clauses) {
    QStringList literals;
    for (int l : c) literals << (l < 0 ? QStringLiteral("-x%1").arg(-l) : QStringLiteral("x%1").arg(l));
    parts << QLatin1Char('{') + literals.join(QStringLiteral(", ")) + QLatin1Char('}');
  }
  return parts.join(QStringLiteral(", "));
}

// A literal holds when its variable's value equals its sign, so -2 needs X2 = 0. An empty clause
// fails and an empty set passes. A variable missing from the map makes at() throw, but only if no
// earlier literal of the clause held.
bool Satisfies(const Clauses& clauses, const std::map<int, bool>& value) {
  for (const auto& c : clauses) {
    bool any = false;
    for (int l : c) any = any || value.at(std::abs(l)) == (l > 0);
    if (!any) return false;
  }
  return true;
}

// Decides by trying every assignment, independently of the engine. The shift needs fewer than 32
// variables; the rows here stay at 10 or below.
bool SatisfiableByCount(const Clauses& clauses) {
  std::set<int> variables;
  for (const auto& c : clauses)
    for (int l : c) variables.insert(std::abs(l));
  const std::vector<int> v(variables.begin(), variables.end());
  for (std::uint32_t bits = 0; bits < (1U << v.size()); ++bits) {
    std::map<int, bool> value;
    // Bit i is the value of the i-th variable in ascending order: with variables 3 and 7, bits = 2
    // gives X3 = 0 and X7 = 1.
    for (std::size_t i = 0; i < v.size(); ++i) value[v[i]] = ((bits >> i) & 1U) != 0;
    if (Satisfies(clauses, value)) return true;
  }
  return false;
}

ClauseList ListOf(const Clauses& clauses) {
  ClauseList list;
  for (const auto& c : clauses) {
    Klausel& k = list.AddClause();
    for (int l : c) k.Add(static_cast<Literal>(l));
  }
  return list;
}

}  // namespace

class TestModelTrail : public QObject {
  Q_OBJECT

 private slots:
  void modelOfRun_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("model");
    const int sat = int(Verdict::Satisfiable);
    QTest::newRow("default input") << "{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}" << sat << "X1=0, X2=0, X3=1, X4=0";
    QTest::newRow("pure literal negative") << "{-x2}, {-x2, x3}" << sat << "X2=0, X3=0";
    QTest::newRow("free variable takes 0") << "{x1, x2}" << sat << "X1=1, X2=0";
    // X2 = 1 satisfies both clauses with x1, which leaves X1 at 0, and forces X3 = 1 through the
    // last clause.
    QTest::newRow("resolution takes 1 from a later value") << "{x1, x2}, {-x1, x2}, {-x2, x3}" << sat
                                                           << "X1=0, X2=1, X3=1";
    // Both variables at 1 is the only model of this set, so no other answer could be right.
    QTest::newRow("resolution both ways") << "{-x5, x7}, {x5, -x7}, {x5, x7}" << sat << "X5=1, X7=1";
    QTest::newRow("tautology only") << "{x1, -x1}" << sat << "X1=0";
    QTest::newRow("above 99 is listed and free") << "{x1, x100}" << sat << "X1=1, X100=0";
    QTest::newRow("literal 0 names no variable") << "{x0, x1}" << sat << "X1=1";
    QTest::newRow("variable 32768") << "{-x32768, x1}" << sat << "X1=1, X32768=0";
    QTest::newRow("empty set") << " " << sat << "";
    QTest::newRow("unsatisfiable") << "{x1}, {-x1}" << int(Verdict::Unsatisfiable) << "";
    // Unlike the row with {x1, x100}, no other literal can satisfy the clause here.
    QTest::newRow("undecided") << "{x100}" << int(Verdict::Undecided) << "";
  }
  void modelOfRun() {
    QFETCH(QString, line);
    QFETCH(int, verdict);
    QFETCH(QString, model);
    const auto results = RunWithModels(line);
    QCOMPARE(results.size(), std::size_t{1});
    QCOMPARE(int(results[0].verdict), verdict);
    QCOMPARE(Shown(results[0].model), model);
  }

  void modelsAgainstAllAssignments_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("variables");  // at most, numbered at random within 1..99
    QTest::addColumn<int>("clauses");    // at most
    QTest::addColumn<int>("width");      // literals per clause, at most
    QTest::newRow("few variables, many clauses") << 1U << 4 << 14 << 3;
    QTest::newRow("several variables") << 2U << 9 << 12 << 3;
    QTest::newRow("wide clauses") << 3U << 10 << 8 << 6;
    QTest::newRow("unit clauses") << 4U << 6 << 10 << 1;
  }
  void modelsAgainstAllAssignments() {
    QFETCH(quint32, seed);
    QFETCH(int, variables);
    QFETCH(int, clauses);
    QFETCH(int, width);
    // The fixed seed makes a row produce the same sets on each run, so a failure can be repeated.
    QRandomGenerator random(seed);
    std::vector<Clauses> sets;
    QStringList lines;
    for (int s = 0; s < 300; ++s) {
      std::vector<int> names;
      const int n = 1 + int(random.bounded(variables));
      while (int(names.size()) < n) names.push_back(1 + int(random.bounded(99)));
      Clauses set;
      for (int c = 0, m = 1 + int(random.bounded(clauses)); c < m; ++c) {
        std::vector<int> clause;
        for (int l = 0, w = 1 + int(random.bounded(width)); l < w; ++l) {
          // A clause may hold a literal twice or with both signs, but has at least one literal, so
          // no empty clause arises.
          const int v = names[random.bounded(int(names.size()))];
          clause.push_back(random.bounded(2) ? v : -v);
        }
        set.push_back(clause);
      }
      sets.push_back(set);
      lines << Typed(set);
    }
    // All sets go through one run, one per line, so results[i] belongs to sets[i].
    const auto results = RunWithModels(lines.join(QStringLiteral("\r\n")));
    QCOMPARE(results.size(), sets.size());
    int satisfiable = 0;
    for (std::size_t i = 0; i < sets.size(); ++i) {
      const bool truth = SatisfiableByCount(sets[i]);
      QCOMPARE(results[i].verdict, truth ? Verdict::Satisfiable : Verdict::Unsatisfiable);
      if (!truth) continue;
      ++satisfiable;
      std::map<int, bool> value;
      for (const Assignment& a : results[i].model) value.emplace(a.variable, a.value);
      std::set<int> named;
      for (const auto& c : sets[i])
        for (int l : c) named.insert(std::abs(l));
      // The sizes must be compared first: std::equal reads as many entries from the map as the set
      // has. Both are sorted by variable, so equal positions must name the same one. After this,
      // Satisfies finds a value for every literal.
      QCOMPARE(value.size(), named.size());
      QVERIFY(std::equal(named.begin(), named.end(), value.begin(), [](int v, const auto& a) { return v == a.first; }));
      QVERIFY2(Satisfies(sets[i], value), qPrintable(lines[int(i)] + QStringLiteral(" / ") + Shown(results[i].model)));
    }
    // Guards against a row whose sets are nearly all unsatisfiable, which would skip the model
    // checks above.
    QVERIFY(satisfiable > 30);  // the rows must test models at all
  }

  // The check before a model leaves the engine: a trail that does not
  // satisfy the set as read is an internal error.
  void wrongTrailIsAnInternalError_data() {
    QTest::addColumn<bool>("pureValue");
    QTest::addColumn<int>("secondClause");  // 0: none
    // X1 = 0 leaves the only clause, {x1}, unsatisfied.
    QTest::newRow("pure literal with the other value") << false << 0;
    // X1 = 1 is right for {x1}, but no recorded step gives X2 the value that {x2} needs.
    QTest::newRow("a clause no step covers") << true << 2;
  }
  void wrongTrailIsAnInternalError() {
    QFETCH(bool, pureValue);
    QFETCH(int, secondClause);
    Clauses read{{1}};
    if (secondClause != 0) read.push_back({secondClause});
    ModelTrail trail;
    trail.SetOn(true);
    // The trail is switched on and given the set as read before any step is recorded; the 3 is the
    // set number looked for in the message below.
    trail.Start(ListOf(read), 3);
    trail.PureLiteral(1, pureValue, 1);
    try {
      (void)trail.Model();
      QFAIL("no error");
    } catch (const RunError& e) {
      QVERIFY2(e.message().startsWith(QStringLiteral("Interner Fehler")), qPrintable(e.message()));
      QVERIFY(e.message().contains(QStringLiteral("Klauselmenge 3")));
    }
  }
};

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestModelTrail)
#include "tst_model_trail.moc"
