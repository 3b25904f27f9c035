// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exercise sheet: a LaTeX document with the seed in its heading, then
// each exercise's clause set, the question, and room to write.

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "practice/exercise.h"

namespace Kalotrax {

struct SheetHeading {
  std::uint32_t seed = 0;
  int variables = ExerciseRules::DefaultVariables;
  ExerciseKind kind = ExerciseKind::Mixed;
};

// The option's word of a kind: "erfuellbar", "unerfuellbar", "gemischt".
QString ExerciseKindName(ExerciseKind kind);

// The whole document, ASCII with CR LF line ends.
std::string ExerciseSheet(const SheetHeading& heading, const std::vector<Exercise>& exercises);

// The sets as input lines, one per exercise, LF line ends.
std::string ExerciseLines(const std::vector<Exercise>& exercises);

}  // namespace Kalotrax
