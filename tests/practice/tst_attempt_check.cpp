// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>
#include <algorithm>

#include "engine/set_notation.h"
#include "practice/attempt_check.h"
#include "practice/exercise.h"

using namespace Kalotrax;

namespace {

// "Schritt 1: falsch: missing_resolvent, holds_variable / Schritt 2: richtig"
QString Summary(const AttemptCheck& check) {
  QStringList steps;
  for (const StepCheck& step : check.steps) {
    QStringList kinds;
    for (const Feedback& f : step.feedback) kinds << FeedbackKindName(f.kind);
    // Feedback does not mean that the step is wrong: two_steps and input_warning also appear after
    // "richtig".
    steps << (kinds.isEmpty() ? step.text : step.text + QStringLiteral(": ") + kinds.join(QStringLiteral(", ")));
  }
  return steps.join(QStringLiteral(" / "));
}

// The procedure's own steps of `line` as an attempt: each set as it stands
// in the list, the verdict word at the end.
QStringList OwnSteps(const ProcedureResult& p, const QString& line, bool shuffled) {
  QStringList lines{line};
  for (const ProcedureStep& step : p.steps) {
    // The End step has no set to type; the verdict word added after the loop takes its place.
    if (step.kind == StepKind::End) break;
    ClauseValues clauses = step.clauses;
    if (shuffled) {
      // Another order of clauses and literals, and each clause once.
      std::reverse(clauses.begin(), clauses.end());
      for (auto& clause : clauses) std::reverse(clause.begin(), clause.end());
      ClauseValues once;
      // Comparing whole vectors finds repeats because equal clauses were reversed alike. {x2},
      // {x1, x2}, {x2} becomes {x2}, {x2, x1}, {x2} and then {x2}, {x2, x1}.
      for (const auto& clause : clauses) {
        if (std::find(once.begin(), once.end(), clause) == once.end()) once.push_back(clause);
      }
      clauses = once;
    }
    // The empty set needs a word, since the checker passes over blank lines. A set that holds the
    // empty clause is not empty and goes through TypedNotation().
    lines << (clauses.empty() ? QStringLiteral("leer") : TypedNotation(clauses));
  }
  // Anything but Satisfiable is written as "unerfüllbar", so `p` must have reached a verdict.
  lines << (p.verdict == Verdict::Satisfiable ? QStringLiteral("erfüllbar") : QStringLiteral("unerfüllbar"));
  return lines;
}

// X1 by resolution, X2 by resolution, X3 by resolution, X4 pure: satisfiable.
const QString A = QStringLiteral("{x1, x2}, {-x1, x3}, {-x2}, {-x3, x4}");
// The resolution on X1 makes a tautology: X1, the tautology, X2 pure.
const QString T = QStringLiteral("{x1, x2}, {-x1, -x2}, {x2, x3}");

}  // namespace

// An attempt is a list of typed lines: the given set, the set after each step, then the verdict
// word. feedback() pins the judgement of hand-made attempts by kind, texts() the German wording,
// and ownStepsAreRight() runs the checker against the procedure itself.
class TestAttemptCheck : public QObject {
  Q_OBJECT

 private slots:
  void feedback_data() {
    QTest::addColumn<QStringList>("attempt");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<bool>("right");
    // The blank line takes no step number: {x4} after it is still step 3.
    QTest::newRow("right, other orders, outer braces, the empty set as leer")
        << QStringList{A, "{{x3, x2}, {-x2}, {x4, -x3}}", "{x3}, {-x3, x4}", "", "{x4}", "leer", "erfüllbar"}
        << "Schritt 1: richtig / Schritt 2: richtig / Schritt 3: richtig / Schritt 4: richtig / Schritt 5: richtig" << true;
    // Resolving {x1, x2} with {-x1} gives {x2}, which the set already holds; typing it once is
    // enough.
    QTest::newRow("right without the repeat the procedure's list holds")
        << QStringList{"{x1, x2}, {-x1}, {x2}, {-x2, x3}", "{x2}, {-x2, x3}", "{x3}", "∅", "Erfüllbar"}
        << "Schritt 1: richtig / Schritt 2: richtig / Schritt 3: richtig / Schritt 4: richtig" << true;
    // X1 has two resolvents here, {x2, x3} and {x4, x3}, and the second is left out. Stopping
    // early adds an entry for the step then due.
    QTest::newRow("a missing resolvent")
        << QStringList{"{x1, x2}, {x1, x4}, {-x1, x3}, {-x2}, {-x3, -x4}", "{-x2}, {-x3, -x4}, {x2, x3}"}
        << "Schritt 1: falsch: missing_resolvent / Schritt 2: falsch: missing_steps" << false;
    QTest::newRow("a clause that holds X_k")
        << QStringList{A, "{x2, x3}, {-x2}, {-x3, x4}, {x1, x2}"}
        << "Schritt 1: falsch: holds_variable / Schritt 2: falsch: missing_steps" << false;
    QTest::newRow("a kept tautology") << QStringList{T, "{x2, x3}, {x2, -x2}", "{x2, x3}, {x2, -x2}"}
                                      << "Schritt 1: richtig / Schritt 2: falsch: kept_tautology / Schritt 3: falsch: missing_steps"
                                      << false;
    QTest::newRow("a clause from nowhere") << QStringList{A, "{x2, x3}, {-x2}, {-x3, x4}, {x4}"}
                                           << "Schritt 1: falsch: no_resolvent / Schritt 2: falsch: missing_steps" << false;
    QTest::newRow("a clause dropped before")
        << QStringList{A, "{x2, x3}, {-x2}, {-x3, x4}", "{x3}, {-x3, x4}, {x1, x2}"}
        << "Schritt 1: richtig / Schritt 2: falsch: holds_variable, not_checked" << false;
    // {-x2} does not hold X3, the variable of step 3, so it counts as dropped_earlier. In the row
    // above, {x1, x2} does hold the variable of its step, X2, and gets holds_variable.
    QTest::newRow("a clause dropped two steps before")
        << QStringList{A, "{x2, x3}, {-x2}, {-x3, x4}", "{x3}, {-x3, x4}", "{x4}, {-x2}"}
        << "Schritt 1: richtig / Schritt 2: richtig / Schritt 3: falsch: dropped_earlier, not_checked" << false;
    // The line is the resolution on X3, but it is judged against the one on X1: {-x3, x4} is the
    // missing clause, {x2, x3} the missing resolvent, and {x1, x2} and {-x1, x4} still hold X1.
    QTest::newRow("the wrong variable")
        << QStringList{A, "{x1, x2}, {-x2}, {-x1, x4}"}
        << "Schritt 1: falsch: due_step, missing_clause, missing_resolvent, holds_variable, holds_variable / "
           "Schritt 2: falsch: missing_steps"
        << false;
    // X1 is pure, so {-x2, x3} and {x2, x3} should remain. The line resolves on X2 instead: both
    // are missing, two clauses hold X1, and {x3} is no_resolvent.
    QTest::newRow("resolution where a pure literal was due")
        << QStringList{"{x1, x2}, {x1, -x3}, {-x2, x3}, {x2, x3}", "{x1, -x3}, {x1, x3}, {x3}"}
        << "Schritt 1: falsch: due_step, missing_clause, missing_clause, holds_variable, holds_variable, no_resolvent / "
           "Schritt 2: falsch: missing_steps"
        << false;
    QTest::newRow("a pure literal where resolution was due")
        << QStringList{A, "{-x2}, {-x3, x4}"}
        << "Schritt 1: falsch: due_step, missing_resolvent / Schritt 2: falsch: missing_steps" << false;
    // The line is the set after step 2, so the numbering goes on with step 3. The later steps are
    // right, but the attempt as a whole is not.
    QTest::newRow("a skipped step, then in step again")
        << QStringList{A, "{-x3, x4}, {x3}", "{x4}", "leer", "erfüllbar"}
        << "Schritt 1: falsch: skipped_step / Schritt 3: richtig / Schritt 4: richtig / Schritt 5: richtig" << false;
    // Unlike a skipped resolution, removing tautologies may share a line with a neighbouring step:
    // "leer" covers the removal and the pure X2, and the attempt stays right.
    QTest::newRow("tautologies removed with the next step") << QStringList{T, "{x2, x3}, {x2, -x2}", "leer", "erfüllbar"}
                                                            << "Schritt 1: richtig / Schritte 2 und 3: richtig: two_steps / Schritt 4: richtig"
                                                            << true;
    QTest::newRow("a tautological resolvent left out") << QStringList{T, "{x3, x2}", "leer", "erfüllbar"}
                                                       << "Schritte 1 und 2: richtig: two_steps / Schritt 3: richtig / Schritt 4: richtig"
                                                       << true;
    QTest::newRow("a wrong verdict") << QStringList{T, "{x3, x2}", "leer", "unerfüllbar"}
                                     << "Schritte 1 und 2: richtig: two_steps / Schritt 3: richtig / Schritt 4: falsch: wrong_verdict"
                                     << false;
    QTest::newRow("a missing verdict") << QStringList{T, "{x3, x2}", "leer"}
                                       << "Schritte 1 und 2: richtig: two_steps / Schritt 3: richtig / Schritt 4: falsch: missing_verdict"
                                       << false;
    QTest::newRow("the verdict too early") << QStringList{A, "erfüllbar"} << "Schritt 1: falsch: verdict_too_early" << false;
    // {{}} holds the empty clause and leads to "unerfüllbar"; "leer" is the set without clauses
    // and leads to "erfüllbar".
    QTest::newRow("unsatisfiable, the empty clause") << QStringList{"{x1}, {-x1, x2}, {-x2}", "{x2}, {-x2}", "{{}}", "unerfüllbar"}
                                                     << "Schritt 1: richtig / Schritt 2: richtig / Schritt 3: richtig" << true;
    QTest::newRow("a line with an input warning") << QStringList{A, "{x3, x2}, {-x2}, {x4, -x3"}
                                                  << "Schritt 1: richtig: input_warning / Schritt 2: falsch: missing_steps" << false;
    QTest::newRow("a line that cannot be read") << QStringList{A, "{x40000}"}
                                                << "Schritt 1: falsch: unreadable" << false;
    QTest::newRow("a set the procedure leaves undecided") << QStringList{"{x100}, {x1}", "{x100}", "erfüllbar"}
                                                          << "Schritt 1: richtig: input_warning, input_warning / Schritt 2: falsch: not_checked" << false;
    // No line is left to number, so the entry is for the attempt as a whole.
    QTest::newRow("an empty attempt") << QStringList{"", " "} << "Versuch: falsch: unreadable" << false;
    QTest::newRow("a verdict first") << QStringList{"unerfüllbar"} << "Zeile 1: falsch: unreadable" << false;
  }
  void feedback() {
    QFETCH(QStringList, attempt);
    QFETCH(QString, summary);
    QFETCH(bool, right);
    AttemptChecker checker;
    const AttemptCheck check = checker.Check(attempt);
    QCOMPARE(Summary(check), summary);
    // Compared apart from the summary, because an attempt can be right and still carry feedback
    // such as two_steps.
    QCOMPARE(check.right, right);
  }

  // The texts name the clauses and the step due.
  void texts() {
    AttemptChecker checker;
    const AttemptCheck check = checker.Check({"{x1, x2}, {x1, x4}, {-x1, x3}, {-x2}, {-x3, -x4}", "{-x2}, {-x3, -x4}, {x2, x3}"});
    // The resolvent lists the rest of the first parent, x4, before that of the second, x3.
    QCOMPARE(check.steps.front().feedback.front().text, QStringLiteral("Es fehlt die Resolvente {x4, x3} von {x1, x4} und {-x1, x3}."));
    QCOMPARE(check.steps.back().feedback.front().text, QStringLiteral("Der Versuch endet zu früh: fällig ist die Resolution nach X2."));
    const AttemptCheck other = checker.Check({A, "{x1, x2}, {-x2}, {-x1, x4}"});
    QCOMPARE(other.steps.front().feedback.front().text,
             QStringLiteral("Fällig war die Resolution nach X1, nicht die Resolution nach X3."));
    const AttemptCheck two = checker.Check({T, "{x3, x2}"});
    QCOMPARE(two.steps.front().feedback.front().text,
             QStringLiteral("Das Verfahren schreibt das als zwei Schritte: die Resolution nach X1, dann das Entfernen der Tautologien."));
  }

  void ownStepsAreRight_data() {
    QTest::addColumn<bool>("shuffled");
    QTest::newRow("as the procedure lists them") << false;
    QTest::newRow("other orders, each clause once") << true;
  }
  // Every exercise made, its own steps as the attempt: every step right.
  void ownStepsAreRight() {
    QFETCH(bool, shuffled);
    ExerciseMaker maker;
    AttemptChecker checker;
    for (int v = ExerciseRules::FewestVariables; v <= ExerciseRules::MostVariables; ++v) {
      for (std::uint32_t seed = 0; seed < 200; ++seed) {
        const Exercise e = maker.Make(seed, 1, v, ExerciseKind::Mixed);
        const AttemptCheck check = checker.Check(OwnSteps(e.procedure, e.line, shuffled));
        // The message carries the exercise's line and the judgement, enough to repeat the case by
        // hand.
        if (!check.right) QFAIL(qPrintable(e.line + QStringLiteral(": ") + Summary(check)));
        std::size_t ends = 0;
        for (const ProcedureStep& step : e.procedure.steps) ends += step.kind == StepKind::End ? 1 : 0;
        // One entry for each typed set and one for the verdict; End steps are taken off because
        // OwnSteps() does not type them. For A that is 4 + 1 = 5. Two steps merged into one entry
        // would make the count too small.
        QCOMPARE(check.steps.size(), e.procedure.steps.size() - ends + 1);
      }
    }
  }
};

QTEST_GUILESS_MAIN(TestAttemptCheck)
#include "tst_attempt_check.moc"
