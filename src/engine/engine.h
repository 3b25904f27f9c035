#pragma once
// The satisfiability procedure: reading a clause set and the steps that
// eliminate X1 to X99 one by one, each written as a protocol paragraph.

#include <QString>
#include <cstdint>

#include "model/clause_list.h"
#include "ui/window.h"

namespace Kalotrax {

// Thrown when a set would take the clause model beyond its limits; the run
// driver ends the set as a cancel would and goes on with the next one.
struct LimitExceeded {
  QString reason;  // "mehr als 32767 Klauseln"
};

constexpr std::uint8_t ProtocolFile = 1;

class Engine {
 public:
  explicit Engine(Window& window) : window_(window) {}

  // Resets the list, makes the run state active, reads the line and writes
  // the introduction. `setNumber` only names the set in error messages.
  void ReadClauseSet(QString& line, int setNumber = 1);
  void RemoveTautologies();
  void CheckEnd();
  void NextVariable();
  void ResolveVariable();
  void RemovePureLiteral();

  const ClauseList& Clauses() const { return clauses_; }
  ClauseList& Clauses() { return clauses_; }
  std::int16_t CurrentVar() const { return currentVar_; }
  void SetCurrentVar(std::int16_t v) { currentVar_ = v; }
  // The verdict written by CheckEnd for the current set, if any.
  bool Decided() const { return decided_; }
  Verdict LastVerdict() const { return verdict_; }

 private:
  Window& window_;
  ClauseList clauses_;
  std::int16_t currentVar_ = 0;
  bool decided_ = false;
  Verdict verdict_ = Verdict::Undecided;
};

}  // namespace Kalotrax
