// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The satisfiability procedure: reading a clause set and the steps that
// eliminate X1 to X99 one by one, each written as a protocol paragraph.

#include <QString>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input_check.h"
#include "engine/model_trail.h"
#include "engine/recording.h"
#include "engine/set_details.h"
#include "engine/set_outcome.h"
#include "engine/step.h"
#include "engine/step_result.h"
#include "model/clause_list.h"
#include "model/clause_values.h"
#include "model/variable_names.h"
#include "protocol/clause_set_text.h"
#include "protocol/protocol.h"
#include "files/document.h"

namespace Kalotrax {

class Derivation;
class MarkedClause;
class NumberReader;

class Engine {
 public:
  // The paragraphs go to `document`.
  explicit Engine(Document& document);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // Resets the list, reads the line and writes the introduction; Decided
  // when a limit stopped the set while reading. `setNumber` names the set
  // in error messages and warnings. With `typed`, the line as it was typed,
  // the outcome gets the warnings of the input check.
  StepResult ReadClauseSet(QStringView line, int setNumber = 1, const InputLine* typed = nullptr);
  // The same for a set given as values (a DIMACS formula, a formula's
  // normal form, an exercise): each clause's literals in their order, a
  // repeat dropped, under the limits of the reading; the introduction and
  // the set as read as for a line.
  StepResult LoadClauseSet(const ClauseValues& clauses, int setNumber = 1);
  void RemoveTautologies();
  // Decided when it wrote the set's verdict.
  StepResult CheckEnd();
  // WentOn when it eliminated a variable, Decided when a limit stopped the
  // set in it, NothingLeft when none of X1 to X99 is left.
  StepResult NextVariable();

  Document& Output() { return document_; }
  const ClauseList& Clauses() const { return clauses_; }
  std::int16_t CurrentVar() const { return currentVar_; }
  // The verdict written by CheckEnd for the current set, Stopped with its
  // reason after a limit of the clause model, Undecided otherwise.
  const SetOutcome& Outcome() const { return outcome_; }
  SetOutcome& Outcome() { return outcome_; }
  // Stops the set for a limit: of the clause model, or of the conversion of
  // a formula before any set is read.
  void Stop(const QString& reason);
  // With models on, a Satisfiable outcome carries a satisfying assignment.
  void RecordModels(bool on) { trail_.SetOn(on || recording_.solution); }
  bool RecordsModels() const { return trail_.On(); }
  // With it on, every outcome carries the set as read.
  void RecordSetsAsRead(bool on) { setsAsRead_ = on; }
  // What the outcomes carry beyond that, in their details.
  void Record(const Recording& recording);
  const Recording& Recorded() const { return recording_; }
  // With it on, a line whose variables are all names is read with them
  // (line_names.h): they are numbered, and the document shows the names.
  void ReadNames(bool on) { readsNames_ = on; }
  // The names of the variables of the next set read, given by its reader
  // (a formula's): that set is read with them.
  void GiveNames(std::shared_ptr<const VariableNames> names) { givenNames_ = std::move(names); }

  // Ends the set at a limit of the clause model with its closing step: while
  // reading (`variable` 0) or in the resolution of X_variable.
  void StopAt(const LimitExceeded& limit, int variable);
  // Ends a set that no step can change any more, with its closing step.
  void EndUndecided();
  // With the worked solution recorded, the proof of an unsatisfiable set or
  // the assignment of a satisfiable one, after its closing step; the set
  // was read off a formula `fromFormula`, whose check of the model is done.
  void PutWorkedSolution(bool fromFormula);

 private:
  // Reading (reader.cpp)
  // A new set: the list empty, the outcome and the details fresh, the names
  // given for it taken.
  void BeginSet();
  // The set read whole: its model's trail and derivation begun, the introduction written.
  void Introduce(int setNumber);
  // Reads the clause text from `c` and returns where the next one begins.
  const char16_t* ReadClauseText(const char16_t* c, const char16_t* end, int setNumber);
  // The same for a clause text of names.
  const char16_t* ReadNamedClauseText(const char16_t* c, const char16_t* end);
  // Where the literals of `line` from `from` to `end` are all names: reads
  // the clause texts from `c` on with them and returns true.
  bool ReadRestAsNames(QStringView line, const char16_t*& c, const char16_t* from, const char16_t* end);
  // Adds the number read to the clause being read, unless it holds it.
  void AddLiteral(const NumberReader& number, int setNumber);
  void AddLiteral(Literal value);
  // The set as read into the outcome, when it is recorded; `count` the clauses read whole.
  void NoteSetAsRead(std::int16_t count);
  // The warnings of the input check into the outcome.
  void CheckWhatWasRead(QStringView line, int setNumber, const InputLine& typed, std::int16_t count);

  // The steps on X_|CurrentVar| that NextVariable chooses between.
  // Decided when a limit stopped the set instead.
  StepResult ResolveVariable();
  void RemovePureLiteral();

  // Resolution (steps.cpp)
  // The clauses that hold the variable, by sign; false when their
  // resolvents would not fit the list.
  bool FindPolarities();
  void MakeResolvents(int k);
  // The resolvents of clause `i`, marked as `a`, with each of its partners.
  // `plain`: clause i is no tautology.
  void AddResolvents(std::int16_t i, const MarkedClause& a, bool plain, std::span<const std::int16_t> partners);

  // Writes the rendered clause list as one line of the protocol.
  void PutClauses();
  // Writes the paragraph of `step`, headed by `head`, and keeps the step
  // in the details when they are recorded.
  void Report(const std::string& head, const Step& step);

  // The worked solution (solution.cpp)
  Derivation* Origins();  // null unless the worked solution is recorded
  // With the worked solution, the first resolvents of the step under way,
  // the list's clauses from `n` on; none without.
  std::span<const Resolvent> ShownResolvents(std::int16_t n);
  void PutResolvents(const Step& step);
  void PutProof(const ResolutionProof& proof);
  void PutAssignment(const std::vector<ReasonedValue>& assignment, bool fromFormula);
  // Variable `variable` as the document writes it: X_{k} or its name.
  std::string VariableText(int variable) const;
  // The names of the set read, its literals' texts and what the outcome says of them.
  void UseNames(std::shared_ptr<const VariableNames> names);

  Document& document_;
  ClauseList clauses_;
  std::int16_t currentVar_ = 0;
  SetOutcome outcome_;
  ModelTrail trail_;
  bool setsAsRead_ = false;
  Recording recording_;
  int stepNumber_ = 0;                    // the steps of the set so far, as the document numbers them
  std::shared_ptr<SetDetails> details_;  // of the set under way, when recorded
  bool readsNames_ = false;
  std::shared_ptr<const VariableNames> givenNames_;
  std::shared_ptr<const VariableNames> names_;     // of the set under way; null for X1 to X99
  std::unique_ptr<NamedLiterals> namedLiterals_;  // and the texts of its literals
  std::vector<ClauseTextRange> general_;  // the clause texts of the line not read in the plain form

  // Kept from set to set and step to step for their room: a run reads tens
  // of thousands of sets and makes tens of thousands of steps. What it
  // holds is the reader's and the steps' own business (engine_room.h).
  struct Room;
  std::unique_ptr<Room> room_;
};

}  // namespace Kalotrax
