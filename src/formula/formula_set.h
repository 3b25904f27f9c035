// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A formula as a clause set of the run: its conversion written as steps of
// their own before the set's introduction, then the clause set read off it
// tested as if it had been typed.

#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

#include "formula/formula.h"
#include "engine/set_outcome.h"
#include "engine/step_result.h"

namespace Kalotrax {

class Document;
class Engine;
struct ConversionSteps;
struct ConversionStep;

class FormulaSet {
 public:
  // Reads formula `line`, the run's set `set`, writes its conversion to the
  // engine's channel and loads the clauses it gives into `engine`; when
  // the normal form would be too large, the set is stopped instead, with a
  // closing step that says so.
  FormulaSet(Engine& engine, QStringView line, int set);

  // How the reading ended: Decided when the set was stopped.
  StepResult Reading() const { return reading_; }

  // After the test: notes the formula in `outcome` and checks its model
  // against the formula itself (a failed check is an internal error). A
  // question gets its answer, in `outcome` and, after the closing step, in
  // the document.
  void Finish(SetOutcome& outcome);

 private:
  // How much of a formula too long to be built the results show.
  static constexpr qsizetype ShownCharacters = 200;

  // The first conversion step of a question: what is tested, and why.
  void PutQuestion(Document& document) const;
  // The answer of a decided question, its counterexample checked.
  void Answer(SetOutcome& outcome) const;
  // A model must make the formula tested true.
  void CheckModel(const SetOutcome& outcome) const;
  // The line as read in plain text: "X1; X2 ⊨ X3".
  QString PlainText() const;
  // Keeps a conversion step for the set's outcome, when the run records the steps.
  void Keep(ConversionStep step);

  Engine& engine_;
  Formula formula_;  // the formula tested
  Question question_ = Question::None;
  std::vector<Formula> premises_;
  std::optional<Formula> conclusion_;
  std::shared_ptr<const VariableNames> names_;  // of a formula of names
  bool modelsAsked_ = false;  // the run wants models; a question records them anyway
  QString shown_;  // of a formula too long to be built: its beginning as typed
  int set_;
  StepResult reading_ = StepResult::Decided;
  std::shared_ptr<ConversionSteps> steps_;  // null unless the run records the steps
};

// The message of a syntax error in line `lineNumber` of `input` (a file name
// or "Standardeingabe"): where, why, and the line with a mark under the place.
QString FormulaErrorMessage(const QString& input, qint64 lineNumber, QStringView line,
                            const FormulaSyntaxError& error);

}  // namespace Kalotrax
