// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clause list as one line of LaTeX: inline mathematics, broken by
// "$\par $" so that long sets wrap. Ends in CR LF.

#include <span>
#include <string>
#include <string_view>

#include "model/clause_list.h"

namespace Kalotrax {

std::string ClauseSetText(const ClauseList& clauses);

// Where the text is rendered straight into: Room gives space for at least
// `size` characters, Commit keeps the first `used` of the last room given.
class TextSink {
 public:
  virtual ~TextSink() = default;
  virtual std::span<char> Room(std::size_t size) = 0;
  virtual void Commit(std::size_t used) = 0;
};
// `after`, at most 16 characters, is put behind the text in the same room (the
// line end of the line the text is written as).
void ClauseSetText(const ClauseList& clauses, TextSink& sink, std::string_view after = {});

}  // namespace Kalotrax
