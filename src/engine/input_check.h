// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The input check of a clause-set line as typed. The check reads the line by
// the reader's own rules (clause_text.h, number_reader_fast.h) and never changes
// what the reader reads.

#include <QString>
#include <QStringView>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "model/clause_list.h"
#include "model/variable_names.h"
#include "engine/input_line.h"
#include "engine/set_outcome.h"

namespace Kalotrax {

// The most warnings a set gets; how many more there were is counted.
inline constexpr std::size_t MostWarnings = 50;

// The warnings of `typed`, whose line as normalised and read is `line`, for
// clause set `set`, appended to `warnings` (up to MostWarnings; the others
// are counted in `leftOut`), in the order of their columns.
// With `names`, a line whose literals are all names is checked as read with
// them, and one that mixes names with numbers is said to.
void CheckTypedLine(const InputLine& typed, QStringView line, int set, std::vector<InputWarning>& warnings,
                    std::int64_t& leftOut, bool names = false);

// Consecutive clause texts of a line read, from and to indices of the line.
struct ClauseTextRange {
  qsizetype from = 0;
  qsizetype to = 0;
};

// The same for a line of which the reader read every clause text in the
// plain form (which has nothing to warn of) but those of `ranges`, and
// `clauses` clauses in all: only those are read again. Not for a typed line
// with DigitsAcrossBlanks.
void CheckTypedLineParts(const InputLine& typed, QStringView line, int set, std::span<const ClauseTextRange> ranges,
                         int clauses, std::vector<InputWarning>& warnings, std::int64_t& leftOut, bool names = false);

// True when the typed text has two digits with nothing but blanks between
// them ("x1 2"): the one thing that the line as normalised no longer shows.
bool DigitsAcrossBlanks(const InputLine& typed);

}  // namespace Kalotrax
