// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options of kalotrax-cli that make exercises (--aufgaben) and check a
// student's attempts (--pruefen).

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <cstdint>
#include <optional>
#include <vector>

#include "practice/exercise.h"

namespace Kalotrax {

struct PracticeOptions {
  int exercises = 0;  // --aufgaben N; 0 without it
  int variables = ExerciseRules::DefaultVariables;
  ExerciseKind kind = ExerciseKind::Mixed;
  std::optional<std::uint32_t> seed;  // a fresh one when not given
  bool check = false;                 // --pruefen: every DATEI is an attempt
};

std::vector<QCommandLineOption> PracticeCommandLineOptions();

// The practice options of `parser`, checked among themselves (their checks
// against the other options are the command line's); throws UsageError.
PracticeOptions ReadPracticeOptions(const QCommandLineParser& parser);

}  // namespace Kalotrax
