// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include "engine_fixture.h"

#include "expected_document.h"

// Checks the single steps of the engine on lists that Load puts in place without any reading.
// RemoveTautologies and CheckEnd are called directly; resolution and the removal of a pure literal
// are reached through NextVariable, which selects a variable and then takes the step that fits its
// signs. After each step the tests compare the remaining list, and mostly the answer and the
// written text too. The order of clauses and literals counts in every comparison.
class TestSteps : public QObject {
  Q_OBJECT

 private slots:
  void removeTautologies_data() {
    QTest::addColumn<Clauses>("before");
    QTest::addColumn<Clauses>("after");
    QTest::addColumn<QByteArray>("written");
    // A literal and its negation need not be neighbours: {2, 3, -2} goes as well.
    QTest::newRow("tautologies go, the rest stays") << Clauses{{1, -1}, {2, 3, -2}, {4}} << Clauses{{4}}
                                                    << Expected::Tautologies("$\\{\\{X_{4}\\}\\}$");
    // Repeated and empty clauses are no tautologies and stay. Without a removal no step is
    // written, so the text is empty.
    QTest::newRow("nothing to remove writes nothing") << Clauses{{1}, {1}, {}} << Clauses{{1}, {1}, {}} << QByteArray();
    QTest::newRow("all tautologies") << Clauses{{1, -1}, {-2, 2}} << Clauses{} << Expected::Tautologies("$\\{\\}$");
  }
  void removeTautologies() {
    QFETCH(Clauses, before);
    QFETCH(Clauses, after);
    QFETCH(QByteArray, written);
    EngineFixture f;
    f.Load(before);
    f.engine.RemoveTautologies();
    QCOMPARE(f.Held(), after);
    QCOMPARE(f.Written(), written);
  }

  void checkEnd_data() {
    QTest::addColumn<Clauses>("clauses");
    // The two numbers count how often each verdict is written, not whether it is.
    QTest::addColumn<int>("satisfiable");
    QTest::addColumn<int>("unsatisfiable");
    // A set without clauses is satisfiable, while an empty clause makes it unsatisfiable.
    QTest::newRow("no clause") << Clauses{} << 1 << 0;
    QTest::newRow("only the empty clause") << Clauses{{}} << 0 << 1;
    // Each empty clause brings a step and a verdict of its own, so two of them give two.
    QTest::newRow("two empty clauses") << Clauses{{}, {1}, {}} << 0 << 2;
    QTest::newRow("undecided") << Clauses{{1}, {-2}} << 0 << 0;
  }
  void checkEnd() {
    QFETCH(Clauses, clauses);
    QFETCH(int, satisfiable);
    QFETCH(int, unsatisfiable);
    EngineFixture f;
    f.Load(clauses);
    const Kalotrax::StepResult result = f.engine.CheckEnd();
    const QByteArray written = f.Written();
    // The words "Daher ist sie" are needed, because "erf\"ullbar." alone would also be found
    // inside "unerf\"ullbar.".
    QCOMPARE(int(written.count("Daher ist sie erf\"ullbar.")), satisfiable);
    QCOMPARE(int(written.count("unerf\"ullbar.")), unsatisfiable);
    QCOMPARE(int(written.count("\\schritt\r\n")), satisfiable + unsatisfiable);
    // The sum is the condition: 0 + 0 means that nothing was decided and the run goes on.
    QCOMPARE(result, satisfiable + unsatisfiable ? Kalotrax::StepResult::Decided : Kalotrax::StepResult::WentOn);
    if (unsatisfiable) {
      QVERIFY(written.endsWith("Daher ist sie unerf\"ullbar.\r\n"));  // no empty line after a verdict
    }
  }

  // The steps are reached as a set reaches them, through NextVariable: in
  // each row the variable is the lowest of the list, as the steps before
  // would leave it.
  void resolveVariable_data() {
    QTest::addColumn<Clauses>("before");
    QTest::addColumn<int>("variable");
    QTest::addColumn<Clauses>("after");
    // {1, 2} meets {-1, 3} and {-1, -2}, giving {2, 3} and {2, -2}. Then {-1, 3} and {-1, -2} each
    // meet {1, 8}, giving {3, 8} and {-2, 8}. The literals of the earlier clause come first.
    QTest::newRow("pairs by i then j, clauses without it stay first")
        << Clauses{{1, 2}, {7}, {-1, 3}, {-1, -2}, {1, 8}} << 1
                                    << Clauses{{7}, {2, 3}, {2, -2}, {3, 8}, {-2, 8}};
    // {1, -2, 3} and {-2, -1} share -2, which the resolvent holds once.
    QTest::newRow("default input") << Clauses{{1, -2, 3}, {-4, 2}, {-2, -1}} << 1 << Clauses{{-4, 2}, {-2, 3}};
    QTest::newRow("empty resolvent") << Clauses{{1}, {-1}} << 1 << Clauses{{}};
    // Both clauses {1} are paired with {-1}, and equal resolvents are not merged.
    QTest::newRow("two empty resolvents") << Clauses{{1}, {1}, {-1}} << 1 << Clauses{{}, {}};
    // Resolution leaves tautologies in the list; removing them is a step of its own.
    QTest::newRow("tautological resolvent stays") << Clauses{{1, 2}, {-1, -2}} << 1 << Clauses{{2, -2}};
    QTest::newRow("no repeated literal") << Clauses{{1, 2}, {-1, 2}} << 1 << Clauses{{2}};
    // The rest of the first clause, 3 and 5, keeps its order. From the second only the 4 is new.
    QTest::newRow("order of literals") << Clauses{{3, 1, 5}, {-1, 4, 3}} << 1 << Clauses{{3, 5, 4}};
    QTest::newRow("non-variables carried") << Clauses{{1, 0}, {-1, 100}, {5}} << 1 << Clauses{{5}, {0, 100}};
    // {1, 2} and {-1} give {2}, which is added although the list already has it.
    QTest::newRow("duplicate resolvent added") << Clauses{{2}, {1, 2}, {-1}} << 1 << Clauses{{2}, {2}};
    // Variable 3 is first met as -3, so the selected literal is negative. {-3, 4} is paired with
    // {3} and then with {3, 5}.
    QTest::newRow("negative reference") << Clauses{{-3, 4}, {3}, {3, 5}} << -3 << Clauses{{4}, {4, 5}};
  }
  void resolveVariable() {
    QFETCH(Clauses, before);
    QFETCH(int, variable);
    QFETCH(Clauses, after);
    EngineFixture f;
    f.Load(before);
    // The answer is WentOn even where an empty clause arises, since the verdict is left to
    // CheckEnd.
    QCOMPARE(f.engine.NextVariable(), Kalotrax::StepResult::WentOn);
    QCOMPARE(int{f.engine.CurrentVar()}, variable);
    QCOMPARE(f.Held(), after);
    const QByteArray written = f.Written();
    // The sentence names the variable without its sign, hence std::abs.
    const QByteArray head = "\\schritt\r\nDas Literal $X_{" + QByteArray::number(std::abs(variable)) +
                            "}$ kommt in einigen Klauseln positiv und in anderen negiert vor. Durch die Resolution "
                            "folgt nun:\r\n\r\n";
    QVERIFY2(written.startsWith(head), written.constData());
    QVERIFY(written.endsWith("\\}$\r\n\r\n"));
  }

  void resolutionBeyondALimitStops_data() {
    QTest::addColumn<Clauses>("clauses");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QByteArray>("closing");
    Clauses pairs;
    // 182 positive and 182 negative clauses make 33124 pairs, above 32767; 181 of each would make
    // 32761 and still fit. The second variable runs from 2 to 91.
    for (int i = 0; i < 182; ++i) pairs << QList<int>{1, 2 + i % 90} << QList<int>{-1, -(2 + i % 90)};
    QTest::newRow("more resolvents than the list takes")
        << pairs << "mehr als 32767 Klauseln" << Expected::TooManyResolvents(1);
    // The third resolvent, of two clauses of 16,400 literals, is too long.
    QList<int> positive{1}, negative{-1};
    // Both clauses get 16400 literals. Resolved on 1 they leave 16399 each, all different, and
    // 32798 are more than a clause takes.
    for (int l = 2; l <= 16400; ++l) positive << l, negative << -l;
    QTest::newRow("a resolvent longer than a clause takes")
        << Clauses{{1, 5}, {-1, 6}, positive, negative} << "mehr als 32767 Literale in einer Klausel"
        << Expected::TooLongResolvent(1);
  }
  void resolutionBeyondALimitStops() {
    QFETCH(Clauses, clauses);
    QFETCH(QString, reason);
    EngineFixture f;
    f.Load(clauses);
    QCOMPARE(f.engine.NextVariable(), Kalotrax::StepResult::Decided);
    QCOMPARE(f.engine.Outcome().verdict, Kalotrax::Verdict::Stopped);
    QFETCH(QByteArray, closing);
    QCOMPARE(f.engine.Outcome().reason, reason);
    QCOMPARE(f.engine.Outcome().variable, 1);
    // The old list must stay whole: a stop in the middle of the pairs may not leave some
    // resolvents behind.
    QCOMPARE(f.Held(), clauses);
    QCOMPARE(f.Written(), closing);  // the closing step alone: no resolution was written
  }

  void removePureLiteral_data() {
    QTest::addColumn<Clauses>("before");
    QTest::addColumn<int>("variable");
    QTest::addColumn<Clauses>("after");
    QTest::addColumn<QByteArray>("written");
    // No clause holds -1, so the two clauses with 1 go and {4} stays.
    QTest::newRow("positive") << Clauses{{4}, {1, 2}, {-3, 1}} << 1 << Clauses{{4}}
                              << Expected::PureLiteral(1, true, "$\\{\\{X_{4}\\}\\}$");
    QTest::newRow("negative") << Clauses{{-2, 5}, {3}, {-2}} << -2 << Clauses{{3}}
                              << Expected::PureLiteral(2, false, "$\\{\\{X_{3}\\}\\}$");
    // When the literal is in every clause the list ends empty, which CheckEnd would then call
    // satisfiable.
    QTest::newRow("in every clause") << Clauses{{5, 6}, {5}} << 5 << Clauses{}
                                     << Expected::PureLiteral(5, true, "$\\{\\}$");
  }
  void removePureLiteral() {
    QFETCH(Clauses, before);
    QFETCH(int, variable);
    QFETCH(Clauses, after);
    QFETCH(QByteArray, written);
    EngineFixture f;
    f.Load(before);
    // It is the same call as for resolution; the missing opposite sign leads to the removal.
    QCOMPARE(f.engine.NextVariable(), Kalotrax::StepResult::WentOn);
    QCOMPARE(int{f.engine.CurrentVar()}, variable);
    QCOMPARE(f.Held(), after);
    QCOMPARE(f.Written(), written);
  }

  // `stepsBefore` steps of NextVariable on `before` leave the list and the
  // variable where the one under test starts.
  void nextVariable_data() {
    QTest::addColumn<Clauses>("before");
    QTest::addColumn<int>("stepsBefore");
    QTest::addColumn<int>("currentVar");
    QTest::addColumn<Clauses>("after");
    QTest::addColumn<Kalotrax::StepResult>("result");
    QTest::newRow("first variable in both signs resolved") << Clauses{{-2, 4}, {2, 5}, {4, -5}} << 0 << -2
                                                << Clauses{{4, -5}, {4, 5}} << Kalotrax::StepResult::WentOn;
    // One step before leaves {4, -5} and {4, 5}. The search goes on after 2 and finds 4 with one
    // sign, so both clauses go.
    QTest::newRow("one sign after the last variable: pure") << Clauses{{-2, 4}, {2, 5}, {4, -5}} << 1 << 4 << Clauses{} << Kalotrax::StepResult::WentOn;
    QTest::newRow("absent numbers passed over") << Clauses{{9}, {7, 9}} << 0 << 7 << Clauses{{9}} << Kalotrax::StepResult::WentOn;
    // The first clause that holds the variable gives the sign, here -1, although {1} follows.
    QTest::newRow("lowest clause fixes the sign") << Clauses{{-1, 2}, {1}} << 0 << -1 << Clauses{{2}} << Kalotrax::StepResult::WentOn;
    // The opposite sign is found only in the last clause, so the search for it has to reach the
    // end of the list.
    QTest::newRow("opposite sign in the last clause") << Clauses{{3}, {3, 4}, {-3}} << 0 << 3 << Clauses{{}, {4}} << Kalotrax::StepResult::WentOn;
    QTest::newRow("identical clauses are one polarity") << Clauses{{1, 2}, {1, 2}} << 0 << 1 << Clauses{} << Kalotrax::StepResult::WentOn;
    // 0 and 100 lie outside 1 to 99 and are passed over. The search ends with the variable at 99.
    QTest::newRow("non-variables never selected") << Clauses{{0, 100}} << 0 << 99 << Clauses{{0, 100}} << Kalotrax::StepResult::NothingLeft;
    // The step before removed {-99}. With no number left to try, the variable keeps its value and
    // sign from that step.
    QTest::newRow("after 99 nothing") << Clauses{{-99}, {100}} << 1 << -99 << Clauses{{100}} << Kalotrax::StepResult::NothingLeft;
    QTest::newRow("variable 99") << Clauses{{98}, {99}, {100}} << 1 << 99 << Clauses{{100}} << Kalotrax::StepResult::WentOn;
  }
  void nextVariable() {
    QFETCH(Clauses, before);
    QFETCH(int, stepsBefore);
    QFETCH(int, currentVar);
    QFETCH(Clauses, after);
    EngineFixture f;
    f.Load(before);
    // Each earlier step has to go on, or the one under test would start from another list.
    for (int i = 0; i < stepsBefore; ++i) QCOMPARE(f.engine.NextVariable(), Kalotrax::StepResult::WentOn);
    QFETCH(Kalotrax::StepResult, result);
    QCOMPARE(f.engine.NextVariable(), result);
    QCOMPARE(int{f.engine.CurrentVar()}, currentVar);
    QCOMPARE(f.Held(), after);
  }
};

QTEST_GUILESS_MAIN(TestSteps)
#include "tst_steps.moc"
