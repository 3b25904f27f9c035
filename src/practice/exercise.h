// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Exercises worth doing by hand: clause sets over X1 to XV drawn from a
// seed, each kept only when its procedure stays small. The same seed gives
// the same sets on every machine.

#include <QString>
#include <cstdint>
#include <optional>

#include "practice/procedure_run.h"

namespace Kalotrax {

enum class ExerciseKind { Satisfiable, Unsatisfiable, Mixed };

struct ExerciseRules {
  static constexpr int FewestVariables = 3;
  static constexpr int MostVariables = 8;
  static constexpr int DefaultVariables = 4;
  static constexpr std::size_t MostClauses = 12;  // in the set after any step
  static constexpr std::size_t MostLiterals = 3;  // in a clause of the set as given
  static constexpr int MostExercises = 1000;
};

// "erfuellbar", "unerfuellbar", "gemischt", as the options and the page name them.
std::optional<ExerciseKind> ExerciseKindFromName(QStringView name);

struct Exercise {
  int number = 1;
  ClauseValues clauses;  // the set as given
  QString line;          // the set in the input notation
  ProcedureResult procedure;
};

class ExerciseMaker {
 public:
  // Exercise `number` (from 1) of the sheet with `seed`. Exercise 1 of a seed
  // is the one the web page makes with it.
  Exercise Make(std::uint32_t seed, int number, int variables, ExerciseKind kind);

 private:
  ProcedureRun run_;
};

}  // namespace Kalotrax
