// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include "model/clause_list.h"
#include "support/run_error.h"

using Kalotrax::ClauseList;

namespace {

// Clauses named by one literal each: A = 1, B = 2, ...
ClauseList Make(const QList<int>& names) {
  ClauseList list;
  for (int n : names) list.AddClause().Add(static_cast<std::int16_t>(n));
  return list;
}

QList<int> Names(const ClauseList& list) {
  QList<int> out;
  // An empty clause is listed as 0, a name the tests never pass to Make, so a stray empty clause
  // shows up in the comparison.
  for (const auto& c : list) out << (c.Count() ? c.Var(0) : 0);
  return out;
}

}  // namespace

class TestClauseList : public QObject {
  Q_OBJECT

 private slots:
  void resetLeavesAnEmptySpare() {
    ClauseList list = Make({1, 2});
    list.Reset();
    QCOMPARE(list.ClauseCount(), 0);
    // The index equal to the count can still be read and gives an empty clause; one further
    // throws.
    QCOMPARE(list.Clauses(0).Count(), 0);
    QVERIFY_THROWS_EXCEPTION(Kalotrax::RunError, list.Clauses(1));
  }

  void addClauseGivesAnEmptyClause() {
    ClauseList list;
    Kalotrax::Klausel& c = list.AddClause();
    QCOMPARE(list.ClauseCount(), 1);
    QCOMPARE(c.Count(), 0);
    // Comparing addresses shows that the returned reference is the stored clause itself, not a
    // copy.
    QCOMPARE(&list.Clauses(0), &c);
  }

  void deleteClause_data() {
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("after");
    QTest::newRow("middle") << QList<int>{1, 2, 3} << 1 << QList<int>{1, 3};
    QTest::newRow("only clause") << QList<int>{1} << 0 << QList<int>{};
    QTest::newRow("last") << QList<int>{1, 2, 3} << 2 << QList<int>{1, 2};
  }
  void deleteClause() {
    QFETCH(QList<int>, before);
    QFETCH(int, index);
    QFETCH(QList<int>, after);
    ClauseList list = Make(before);
    list.DeleteClause(static_cast<std::int16_t>(index));
    QCOMPARE(Names(list), after);
    // Deleting must also leave the clause behind the last one empty, here at index 2 for the row
    // "middle".
    QCOMPARE(list.Clauses(list.ClauseCount()).Count(), 0);
    // The clause appended next is empty, whatever was deleted.
    QCOMPARE(list.AddClause().Count(), 0);
  }

  void deleteWhereKeepsOrder() {
    ClauseList list = Make({1, 2, 3, 4, 5, 6});
    // The index counts positions before any deletion: 1 goes by its index, 2, 4 and 6 as even. If
    // the indices shifted meanwhile, 3 would move to index 0 and go too.
    list.DeleteWhere([](std::int16_t i, const Kalotrax::Klausel& c) { return i == 0 || c.Var(0) % 2 == 0; });
    QCOMPARE(Names(list), (QList<int>{3, 5}));
  }

  void deleteOutOfRange() {
    ClauseList list = Make({1});
    // Index 1 is the spare behind the only clause: it can be read but not deleted.
    QVERIFY_THROWS_EXCEPTION(Kalotrax::RunError, list.DeleteClause(1));
    QVERIFY_THROWS_EXCEPTION(Kalotrax::RunError, list.DeleteClause(-1));
  }

  void limitOf32767Clauses() {
    ClauseList list;
    for (int i = 0; i < Kalotrax::MaxCount; ++i) list.AddClause();
    QCOMPARE(list.ClauseCount(), 32767);
    QVERIFY_THROWS_EXCEPTION(Kalotrax::LimitExceeded, list.AddClause());
    // The refused call must leave the count as it was.
    QCOMPARE(list.ClauseCount(), 32767);
  }
};

QTEST_GUILESS_MAIN(TestClauseList)
#include "tst_clause_list.moc"
