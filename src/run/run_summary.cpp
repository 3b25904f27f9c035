// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run_summary.h"

#include "engine/set_details.h"
#include "protocol/solution_text.h"

namespace Kalotrax {

// Counts each outcome under its verdict and, up to MaxRows, keeps a row that Put later numbers by
// position, so the order of the Add calls sets the numbering.
void RunSummary::Add(const SetOutcome& outcome) {
  ++sets_;
  ++counts_.at(static_cast<std::size_t>(outcome.verdict));
  if (sets_ > static_cast<std::int64_t>(MaxRows)) {
    rows_ = {};  // the counts only, and no room kept for rows
    return;
  }
  const SetDetails* details = outcome.details.get();
  // Tested in this order so that neither a null details nor a missing proof is dereferenced below.
  const bool proof = details != nullptr && details->proof && outcome.verdict == Verdict::Unsatisfiable;
  rows_.push_back(Row{details != nullptr ? details->stepCount : 0,
                      proof ? static_cast<std::int32_t>(details->proof->size()) : 0, outcome.verdict});
}

void RunSummary::Put(Document& document) const {
  if (sets_ == 0) return;
  document.PutLine(Protocol::SummaryHeading());
  document.PutLine(Protocol::SummaryCounts(sets_, counts_));
  // Same bound as in Add: set 10000 still has its row, set 10001 leaves none to print.
  if (sets_ > static_cast<std::int64_t>(MaxRows)) return;
  document.PutLine(Protocol::SummaryHead());
  int set = 0;
  for (const Row& row : rows_) {
    document.PutLine(Protocol::SummaryRow(++set, static_cast<std::size_t>(row.verdict), row.steps, static_cast<std::size_t>(row.proofLines)));
  }
}

}  // namespace Kalotrax
