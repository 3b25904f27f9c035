// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DIMACS CNF input: one formula becomes one clause set of the run, handed
// to the engine as its clauses.

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/clause_values.h"
#include "run/line_source.h"

namespace Kalotrax {

class InputBytes;

// A file holds at most MaxInputBytes, counted decompressed, as much as a
// typed line may.
// The most variables of a problem line: a clause holds literals of 16 bits.
inline constexpr std::int64_t MaxDimacsVariables = std::numeric_limits<std::int16_t>::max();

enum class DimacsWarningKind { ClauseCount, VariableRange, EmptyClause };

struct DimacsWarning {
  DimacsWarningKind kind = DimacsWarningKind::ClauseCount;
  std::int64_t line = 0;    // the file's line, from 1
  std::int64_t column = 0;  // 1-based, in characters; 0 when it names none
  QString text;             // German, naming the file
};

struct DimacsFormula {
  ClauseValues clauses;  // in the file's order, a literal that repeats kept
  std::int64_t variables = 0;  // as the problem line declares them
  std::vector<DimacsWarning> warnings;
};

// Comment lines "c ...", one problem line "p cnf VARIABLES CLAUSES", then
// clauses as integers each closed by 0, over lines freely; a line "%" ends
// the formula. Fed one line at a time; a malformed line throws RunError
// naming the file (`name`) and the line.
class DimacsReader {
 public:
  explicit DimacsReader(QString name);
  // One line without its line break; false once the formula has ended.
  bool Read(std::string_view line);
  // The formula, after the last line.
  DimacsFormula Finish();

 private:
  struct Token {
    std::string_view text;
    std::int64_t column;
  };
  void Problem(const std::vector<Token>& tokens);
  void Clauses(const std::vector<Token>& tokens);
  void Literal(std::int64_t literal);
  [[noreturn]] void Fail(std::int64_t line, const QString& what) const;
  QString File() const;

  enum class State { BeforeProblem, Clauses, Ended };
  QString name_;
  State state_ = State::BeforeProblem;
  std::int64_t lineNumber_ = 0;
  ClauseValues set_;  // the clauses so far
  std::int64_t variables_ = 0;
  std::int64_t declaredClauses_ = 0;
  std::int64_t problemLine_ = 0;
  std::int64_t clauses_ = 0;
  bool open_ = false;           // a clause has begun and waits for its 0
  std::int64_t openLine_ = 0;   // the line of its last literal
  std::int64_t beyondMaxVariable_ = 0;  // the first variable beyond MaxVariable
  std::int64_t aboveLine_ = 0;
  std::int64_t emptyClauses_ = 0;
  std::int64_t firstEmptyLine_ = 0;
  std::int64_t firstEmptyColumn_ = 0;
};

// The formulas of a run as its clause sets, one after the other, each
// loaded as its clauses.
class DimacsSets : public LineSource {
 public:
  void Add(ClauseValues clauses) { sets_.push_back(std::move(clauses)); }
  bool Next(InputLine& line) override {
    if (next_ >= sets_.size()) return false;
    line.clauses = std::move(sets_[next_++]);
    return true;
  }

 private:
  std::vector<ClauseValues> sets_;
  std::size_t next_ = 0;
};

// The formula of a whole text.
DimacsFormula ReadDimacs(QByteArrayView bytes, const QString& name);
// The formula of all of `input`, at most MaxInputBytes; nothing when a
// signal came and `goOn` said to stop.
std::optional<DimacsFormula> ReadDimacs(InputBytes& input, const QString& name, const std::function<bool()>& goOn);

}  // namespace Kalotrax
