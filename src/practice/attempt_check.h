// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A student's attempt checked step by step against the procedure's own
// steps: the first line the clause set, each next line the set after the
// next step, last the verdict word. Sets are compared as sets.

#include <QString>
#include <QStringList>
#include <vector>

#include "practice/procedure_run.h"

namespace Kalotrax {

enum class FeedbackKind {
  TwoSteps,          // right: the procedure writes the line's work as two (or three) steps
  DueStep,           // another step was done than the one due
  SkippedStep,       // the set is that of a later step
  MissingResolvent,  // `clause`, the resolvent of `from`
  MissingClause,     // `clause` stays in this step
  HoldsVariable,     // `clause` holds X_variable and goes in this step
  KeptTautology,     // `clause` is a tautology whose removal was due
  NoResolvent,       // `clause` comes from nowhere: no resolvent, not in the set before
  DroppedEarlier,    // `clause` went in step `step` already
  WrongVerdict,
  MissingVerdict,
  VerdictTooEarly,
  MissingSteps,      // the attempt ends before the procedure does
  SetAfterEnd,       // a set where only the verdict was due
  LineAfterVerdict,
  Unreadable,        // the line cannot be read
  InputWarning,      // the reading of the line passes over something
  NotChecked,        // the rest of the attempt is not checked
};

struct Feedback {
  FeedbackKind kind = FeedbackKind::DueStep;
  std::vector<Literal> clause;
  ClauseValues from;  // the two clauses of a missing resolvent
  int step = 0;       // of DroppedEarlier and SkippedStep: the step meant
  int variable = 0;
  QString text;       // German
};

// What the procedure does in a step: its kind and variable.
struct StepName {
  StepKind kind = StepKind::End;
  int variable = 0;
  bool operator==(const StepName&) const = default;
};

struct StepCheck {
  int first = 0;  // the procedure's numbers of the steps the line stands for
  int last = 0;
  int line = 0;   // of the attempt, from 1
  StepName due;   // the first of them
  ClauseValues before;    // the list before the step due, as the procedure has it
  ClauseValues expected;  // the list after it
  Verdict verdict = Verdict::Undecided;  // of a due End step
  bool right = false;
  std::vector<Feedback> feedback;
  QString text;  // "Schritt 2: richtig", "Schritte 2 und 3: richtig", "Schritt 4: falsch"
};

struct AttemptCheck {
  std::vector<StepCheck> steps;
  bool right = false;  // every step and the verdict
};

// The JSON names: "two_steps", "due_step", "missing_resolvent", ...
QString FeedbackKindName(FeedbackKind kind);
// "tautologie", "resolution", "rein", "ende"
QString StepKindName(StepKind kind);

// "das Entfernen der Tautologien", "die Resolution nach X2", ...
QString StepDescription(const StepName& step);

class AttemptChecker {
 public:
  // The lines of an attempt, as typed; blank lines are skipped.
  AttemptCheck Check(const QStringList& lines);
  // The step due after `before` (a set in the input notation), and the
  // sets it and the steps it may be written with lead to.
  ProcedureResult Procedure(const QString& before);

 private:
  ProcedureRun run_;
};

}  // namespace Kalotrax
