// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The summary at the end of a document with the worked solution: a line per
// set with its verdict, its steps and the length of its proof, from one
// small record per set kept as the sets end; past MaxRows sets the counts
// of the verdicts only.

#include <array>
#include <cstdint>
#include <vector>

#include "files/document.h"
#include "engine/set_outcome.h"

namespace Kalotrax {

class RunSummary {
 public:
  static constexpr std::size_t MaxRows = 10000;

  // Set `set` ended; the sets come in order, from 1.
  void Add(const SetOutcome& outcome);
  // The summary's paragraph; nothing for a run without sets.
  void Put(Document& document) const;

 private:
  struct Row {
    std::int32_t steps;
    std::int32_t proofLines;  // 0 without a proof
    Verdict verdict;
  };

  std::vector<Row> rows_;  // of the first MaxRows sets, dropped beyond them
  std::int64_t sets_ = 0;
  std::array<std::int64_t, 4> counts_{};  // by verdict, in the order of Verdicts
};

}  // namespace Kalotrax
