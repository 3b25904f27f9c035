// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QRandomGenerator>
#include <QtTest>

#include "model/klausel.h"
#include "support/run_error.h"

using Kalotrax::Klausel;

namespace {

// Literals go in through Add, so a repeated one is held once and the clause can be shorter than
// the list given.
Klausel Make(const QList<int>& literals) {
  Klausel k;
  for (int l : literals) k.Add(static_cast<std::int16_t>(l));
  return k;
}

QList<int> Literals(const Klausel& k) {
  QList<int> out;
  for (auto l : k.Literals()) out << l;
  return out;
}

}  // namespace

class TestKlausel : public QObject {
  Q_OBJECT

 private slots:
  void newClauseIsEmpty() {
    const Klausel k;
    QCOMPARE(k.Count(), 0);
    // Position 0 of an empty clause is its spare slot, which reads 0 instead of throwing.
    QCOMPARE(k.Var(0), 0);
    QVERIFY(!k.Eins());
    QCOMPARE(k.Inside(1), 0);
  }

  void add_data() {
    QTest::addColumn<QList<int>>("added");
    QTest::addColumn<QList<int>>("held");
    QTest::newRow("repeat dropped, negation kept") << QList<int>{3, -3, 3} << QList<int>{3, -3};
    QTest::newRow("zero once") << QList<int>{0, 0} << QList<int>{0};
    QTest::newRow("order of first addition") << QList<int>{5, 1, 5, 2} << QList<int>{5, 1, 2};
  }
  void add() {
    QFETCH(QList<int>, added);
    QFETCH(QList<int>, held);
    QCOMPARE(Literals(Make(added)), held);
  }

  void eins_data() {
    QTest::addColumn<QList<int>>("literals");
    QTest::addColumn<bool>("tautology");
    QTest::newRow("1, 2, -1") << QList<int>{1, 2, -1} << true;
    QTest::newRow("1, 2, 3") << QList<int>{1, 2, 3} << false;
    QTest::newRow("single literal") << QList<int>{4} << false;
    // Zero is its own negation, so a search for -l would find it paired with itself.
    QTest::newRow("zero is no tautology") << QList<int>{0, 1} << false;
    QList<int> longTautology;
    for (int i = 1; i <= 40; ++i) longTautology << i;
    QList<int> longClean = longTautology;
    // The pair is 17 and -17, with the negation as the 41st literal, so a check that stops early
    // misses it.
    longTautology << -17;
    QTest::newRow("long clause with a pair") << longTautology << true;
    QTest::newRow("long clause without") << longClean << false;
    // The negation of -32768 is 32768, which does not fit in 16 bits; 32767 is a different
    // variable and must not be taken for it.
    QTest::newRow("extreme values") << QList<int>{-32768, 32767} << false;
    QTest::newRow("long clause beyond 127 with a pair")
        << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 300, -32768, 32767, -300} << true;
    QTest::newRow("long clause beyond 127 without") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 300, -32768, 32767} << false;
    // Random clauses, short (compared pair by pair) and long (by the signs
    // of each variable, or beyond 127 one by one), against the plain rule:
    // some literal and its negation both held.
    QRandomGenerator random(1225);
    // The generator has a fixed seed, so a failing row comes back under the same number in the
    // next run.
    for (int i = 0; i < 300; ++i) {
      QList<int> literals;
      // Variables up to 12 make pairs frequent, up to 120 they stay below 127, and up to 140 some
      // clauses cross that bound.
      const int span = i % 3 == 0 ? 12 : i % 3 == 1 ? 120 : 140;
      for (int n = random.bounded(1, 41); n > 0; --n) {
        const int v = random.bounded(0, span + 1);
        literals << (random.bounded(2) == 0 ? v : -v);
      }
      bool plain = false;
      // The literals are ints here, so -l cannot overflow. Repeats in the list do no harm: Make
      // drops them, and the rule asks only whether both signs occur.
      for (const int l : literals) plain = plain || (l != 0 && literals.contains(-l));
      QTest::addRow("random %d", i) << literals << plain;
    }
  }
  void eins() {
    QFETCH(QList<int>, literals);
    QFETCH(bool, tautology);
    QCOMPARE(Make(literals).Eins(), tautology);
  }

  // The result is relative to the sign asked: 1 if the first literal of that variable equals wert,
  // -1 if it is the negation, 0 if the variable is absent. In {3, -3} the 3 comes first, so asking
  // for -3 gives -1 although -3 is held too.
  void inside_data() {
    QTest::addColumn<QList<int>>("literals");
    QTest::addColumn<int>("wert");
    QTest::addColumn<int>("result");
    QTest::newRow("positive held") << QList<int>{3, -3} << 3 << 1;
    QTest::newRow("negative asked") << QList<int>{3, -3} << -3 << -1;
    QTest::newRow("lower position decides") << QList<int>{-3, 3} << 3 << -1;
    QTest::newRow("-5 in -5") << QList<int>{-5} << -5 << 1;
    QTest::newRow("-5 in 5") << QList<int>{5} << -5 << -1;
    QTest::newRow("zero") << QList<int>{0} << 0 << 0;
    QTest::newRow("absent") << QList<int>{1, 2} << 7 << 0;
    // The two values lie 60000 apart, more than 16 bits with a sign can hold.
    QTest::newRow("large wert without overflow") << QList<int>{-30000} << 30000 << -1;
    // 1, 65 and 129 leave the same remainder on division by 64; a lookup that goes by the
    // remainder alone would report 1 as held.
    QTest::newRow("variable 64 apart") << QList<int>{65, -129} << 1 << 0;
    QTest::newRow("lowest literal") << QList<int>{-32768} << -32768 << 1;
    QTest::newRow("long clause") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -77} << 77 << -1;
  }
  // Whatever Inside relies on must follow Remove, SetVar, a move and a copy.
  void insideAfterChanges() {
    Klausel k = Make({1, 65});
    k.Remove(0);
    QCOMPARE(int{k.Inside(1)}, 0);
    // 65 must still be found after 1 is gone, though both have the same remainder by 64.
    QCOMPARE(int{k.Inside(65)}, 1);
    k.SetVar(0, -2);
    QCOMPARE(int{k.Inside(65)}, 0);
    QCOMPARE(int{k.Inside(2)}, -1);
    Klausel moved = std::move(k);
    QCOMPARE(int{moved.Inside(2)}, -1);
    QCOMPARE(int{Klausel(moved).Inside(-2)}, 1);
  }
  void inside() {
    QFETCH(QList<int>, literals);
    QFETCH(int, wert);
    QFETCH(int, result);
    QCOMPARE(int{Make(literals).Inside(static_cast<std::int16_t>(wert))}, result);
  }

  void varBounds() {
    Klausel k = Make({5, 6});
    QCOMPARE(k.Var(2), 0);  // the spare slot
    // Writing the spare slot does not lengthen the clause: the Add below puts 7 at this position,
    // and the 9 never becomes a literal.
    k.SetVar(2, 9);
    QCOMPARE(k.Var(2), 9);
    k.Add(7);  // overwrites the spare slot
    QCOMPARE(Literals(k), (QList<int>{5, 6, 7}));
    QCOMPARE(k.Var(3), 0);
    // With three literals, position 3 is the spare slot and 4 is the first one out of range.
    QVERIFY_THROWS_EXCEPTION(Kalotrax::RunError, k.Var(4));
    QVERIFY_THROWS_EXCEPTION(Kalotrax::RunError, k.Var(-1));
  }

  void remove_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("left");
    QTest::newRow("first") << 0 << QList<int>{6, 7};
    QTest::newRow("last") << 2 << QList<int>{5, 6};
  }
  void remove() {
    QFETCH(int, index);
    QFETCH(QList<int>, left);
    Klausel k = Make({5, 6, 7});
    k.Remove(static_cast<std::int16_t>(index));
    QCOMPARE(Literals(k), left);
    // The slot behind the last literal is 0 again; after removing the last of {5, 6, 7}, Var(2)
    // must not still give 7.
    QCOMPARE(k.Var(k.Count()), 0);
  }

  void literalLimit() {
    std::vector<Kalotrax::Literal> distinct;
    // The values run from -16000 to 16766, all different, as AddDistinct expects by its name and
    // as the full count needs.
    for (int i = 0; i < Kalotrax::MaxCount; ++i) distinct.push_back(static_cast<Kalotrax::Literal>(i - 16000));
    Klausel k;
    k.AddDistinct(distinct);
    QCOMPARE(k.Count(), 32767);
    // 32767 is not among the literals held, so this is a real addition and not a repeat that Add
    // would drop.
    QVERIFY_THROWS_EXCEPTION(Kalotrax::LimitExceeded, k.Add(32767));
  }
};

QTEST_GUILESS_MAIN(TestKlausel)
#include "tst_klausel.moc"
