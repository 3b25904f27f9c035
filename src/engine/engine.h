// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The satisfiability procedure: reading a clause set and the steps that
// eliminate X1 to X99 one by one, each written as a protocol paragraph.

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/literal_marks.h"
#include "model/clause_list.h"
#include "protocol/protocol.h"
#include "run/window.h"

namespace Kalotrax {

class Engine {
 public:
  explicit Engine(Window& window) : window_(window) {}

  // Resets the list, makes the run state active, reads the line and writes
  // the introduction. `setNumber` only names the set in error messages.
  void ReadClauseSet(QString& line, int setNumber = 1);
  void RemoveTautologies();
  void CheckEnd();
  // True when it eliminated a variable; false when none of X1 to X99 is left.
  bool NextVariable();
  void ResolveVariable();
  void RemovePureLiteral();

  const ClauseList& Clauses() const { return clauses_; }
  ClauseList& Clauses() { return clauses_; }
  std::int16_t CurrentVar() const { return currentVar_; }
  void SetCurrentVar(std::int16_t v) { currentVar_ = v; }
  // The verdict written by CheckEnd for the current set, Stopped with its
  // reason after a limit of the clause model, Undecided otherwise.
  const SetOutcome& Outcome() const { return outcome_; }

 private:
  // Ends the set as a cancel would, for a limit of the clause model.
  void Stop(const QString& reason);
  // Writes the rendered clause list as one line of the protocol.
  void PutClauses();
  bool ReadClauses(QStringView text, bool asciiOnly, int setNumber);
  Literal ReadPiece(std::u16string_view piece, int setNumber);

  Window& window_;
  ClauseList clauses_;
  std::int16_t currentVar_ = 0;
  SetOutcome outcome_;
  LiteralMarks marks_;
  QString braceless_;  // a piece whose braces and x had to be taken out
  // The resolution step's marks per literal, all 0 between its calls, and
  // the resolvent it is building.
  std::vector<std::uint8_t> flags_ = std::vector<std::uint8_t>(65536);
  std::vector<Literal> resolvent_;
  std::vector<std::int16_t> sign_, positive_, negative_;  // per clause of a resolution step
  QString readable_;  // a line outside ASCII, lower case and without x
};

}  // namespace Kalotrax
