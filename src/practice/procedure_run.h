// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The procedure's steps as values: the real engine runs a clause-set line,
// and after each of its calls the list is taken as it stands. The exercises
// and the check of a student's attempt both stand on it.

#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

#include "engine/set_outcome.h"
#include "model/clause_values.h"

namespace Kalotrax {

enum class StepKind {
  Tautologies,  // the tautological clauses removed
  Resolution,   // X_k eliminated by resolution
  PureLiteral,  // X_k eliminated as a pure literal
  End,          // the verdict, or the set stopped or undecided
};

struct ProcedureStep {
  StepKind kind = StepKind::End;
  int variable = 0;       // X_k of an elimination, 0 otherwise
  ClauseValues clauses;   // the list after the step (empty for End)
  Verdict verdict = Verdict::Undecided;  // of an End step
  bool operator==(const ProcedureStep&) const = default;
};

struct ProcedureResult {
  ClauseValues given;  // the set as read
  std::vector<InputWarning> warnings;  // of the line as typed, when it was checked
  std::vector<ProcedureStep> steps;    // numbered from 1; the last one is End
  Verdict verdict = Verdict::Undecided;
  QString reason;  // of a set stopped or undecided
};

class ProcedureRun {
 public:
  ProcedureRun();
  ProcedureRun(const ProcedureRun&) = delete;
  ProcedureRun& operator=(const ProcedureRun&) = delete;
  ~ProcedureRun();

  // The set of `typed`, a clause-set line as typed, as read; with `check`,
  // the warnings of the input check.
  ProcedureResult Read(const QString& typed, bool check = false);
  // Read, then every step up to the end.
  ProcedureResult Run(const QString& typed, bool check = false);
  // The same for a set given as values.
  ProcedureResult Run(const ClauseValues& clauses);

 private:
  // Every step of the set read into `result`, up to the end.
  ProcedureResult Steps(ProcedureResult result);

  struct Parts;
  std::unique_ptr<Parts> parts_;  // the engine and its window, kept from set to set for their room
};

}  // namespace Kalotrax
