// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a clause set of a run ended, as the engine reports it: its verdict,
// what the input check said of its line, its model and its details.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Kalotrax {

struct SetDetails;  // engine/set_details.h
struct ConversionSteps;  // formula/conversion_steps.h

// How a clause set of a run ended.
enum class Verdict {
  Satisfiable,    // "erfüllbar"
  Unsatisfiable,  // "unerfüllbar"
  Undecided,      // cancelled, or nothing left that the steps could change
  Stopped,        // ended by a limit of the clause model
};

// Whether the set was decided; one that was not goes out at once, before
// the run goes on.
constexpr bool Decided(Verdict verdict) { return verdict == Verdict::Satisfiable || verdict == Verdict::Unsatisfiable; }

// Every verdict, in the order a summary of a run counts them.
inline constexpr std::array<Verdict, 4> Verdicts = {Verdict::Satisfiable, Verdict::Unsatisfiable,
                                                    Verdict::Undecided, Verdict::Stopped};

// The verdict in words: "erfüllbar", "unerfüllbar", "unentschieden", "abgebrochen".
inline QString VerdictWord(Verdict verdict) {
  switch (verdict) {
    case Verdict::Satisfiable:
      return QStringLiteral("erfüllbar");
    case Verdict::Unsatisfiable:
      return QStringLiteral("unerfüllbar");
    case Verdict::Undecided:
      return QStringLiteral("unentschieden");
    case Verdict::Stopped:
      break;
  }
  return QStringLiteral("abgebrochen");
}

// What a formula line asks: whether it is satisfiable, whether its
// conclusion follows from its premises ("F |= G"), whether it is valid
// ("|= F"). A question is answered yes when the formula tested is unsatisfiable.
enum class Question : std::uint8_t { None, Follows, Valid };

// The answer in fixed words: "folgt", "folgt nicht", "allgemeingültig",
// "nicht allgemeingültig".
inline QString AnswerWord(Question question, bool yes) {
  if (question == Question::Follows) return yes ? QStringLiteral("folgt") : QStringLiteral("folgt nicht");
  return yes ? QStringLiteral("allgemeingültig") : QStringLiteral("nicht allgemeingültig");
}

// The name of the question in the JSON: "folgt", "allgemeingültig".
inline QString QuestionName(Question question) {
  return question == Question::Follows ? QStringLiteral("folgt") : QStringLiteral("allgemeingültig");
}

// One variable of a satisfying assignment and its value.
struct Assignment {
  int variable = 0;  // X1 upward; 32768 is a variable too (read from -32768)
  bool value = false;
  bool operator==(const Assignment&) const = default;
};

// What the input check says of a line as typed.
enum class WarningKind : std::uint8_t {
  PassedOver,     // a character the reading passes over
  DigitsApart,    // the digits of one number stand apart
  NoNumber,       // a literal without a number, read as X0
  Fraction,       // a number with a fraction, rounded
  MissingComma,   // a sign after a number: the literal after it is not read
  VariableRange,  // a variable outside X1 to X99, never eliminated
  MissingBrace,   // a brace "{" or "}" is missing
  SurplusBrace,   // a "}" without its "{": an empty clause
  OutsideBraces,  // text outside the braces of a clause
  Dimacs,         // a line that looks like DIMACS
  EmptySet,       // an empty set from blank lines or blanks
  MixedNames,     // names and numbered variables in one set: the names are not read
  TooManyNames,   // more names than a set may have: they are not read
  Formula,        // a line that looks like a formula
};

// One warning of the input check.
struct InputWarning {
  WarningKind kind = WarningKind::PassedOver;
  int set = 0;              // the clause set, from 1
  std::int64_t line = 0;    // the input line, from 1; 0 for none
  std::int64_t column = 0;  // from 1, in characters of the line as typed; 0 for none
  QString text;             // German: what was read, and a hint where one fits
  QString excerpt;          // the line as typed around the column
  bool operator==(const InputWarning&) const = default;
};

// Why a set was stopped or stays undecided by itself, as a value beside its
// German reason: a limit of the clause model, or no variable left to eliminate.
enum class StopKind { None, Clauses, Literals, NoVariable };

// How a clause set ended, as the engine reports it.
struct SetOutcome {
  Verdict verdict = Verdict::Undecided;
  // Why the set was Stopped, or why it stays Undecided by itself ("keine
  // Variable zwischen X1 und X99 übrig"); empty otherwise.
  QString reason;
  // The variable whose resolution stopped the set; 0 when it stopped while reading.
  int variable = 0;
  // The set as read, in the notation it is typed in ("{x1}, {-x1}"); of a
  // set stopped while reading, the clauses read until then. Only for a
  // window that wants it.
  QString read = {};
  // What the input check says of the line as typed, in the order of the
  // columns, and how many more warnings it had than it keeps.
  std::vector<InputWarning> warnings = {};
  std::int64_t warningsLeftOut = 0;
  // A satisfying assignment of every variable of the set as read, in
  // increasing order; only for a Satisfiable set of a window that wants models.
  std::vector<Assignment> model = {};
  QString formula = {};  // for a set read off a formula: the formula as read
  // The names of the variables 1, 2, ... of a set read with names ("A",
  // "p1"); empty for a set of X1 to X99.
  std::vector<QString> names = {};
  // The question of a formula line and, for a decided set, its answer.
  Question question = Question::None;
  std::optional<bool> answer = {};
  // The steps as values and the worked solution, for a run that records
  // them; shared, as outcomes are copied from the threads that make sets.
  std::shared_ptr<const SetDetails> details = {};
  // A formula's conversion steps as values, for a run that records the steps.
  std::shared_ptr<const ConversionSteps> conversion = {};
  StopKind stop = StopKind::None;  // set together with `reason`
  bool operator==(const SetOutcome&) const = default;
};

// Variable `variable` as the results name it: its name, or "X13".
inline QString VariableName(const std::vector<QString>& names, int variable) {
  if (variable >= 1 && static_cast<std::size_t>(variable) <= names.size()) {
    return names[static_cast<std::size_t>(variable - 1)];
  }
  return QStringLiteral("X%1").arg(variable);
}

// The reason of an outcome with the variable whose resolution stopped the
// set: "mehr als 32767 Klauseln bei X13".
inline QString ReasonText(const SetOutcome& outcome) {
  if (outcome.verdict != Verdict::Stopped || outcome.variable == 0) return outcome.reason;
  return QStringLiteral("%1 bei %2").arg(outcome.reason, VariableName(outcome.names, outcome.variable));
}

}  // namespace Kalotrax
