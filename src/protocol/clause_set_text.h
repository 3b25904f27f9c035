// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clause list as one line of LaTeX: inline mathematics, broken by
// "$\par $" so that long sets wrap. Ends in CR LF.

#include <string>
#include <string_view>

#include "model/clause_list.h"
#include "files/document.h"

namespace Kalotrax {

std::string ClauseSetText(const ClauseList& clauses);

// One literal as the set shows it: "X_{3}", "\neg X_{3}".
std::string LiteralText(Literal literal);

// Rendered straight into `document`; `after`, at most 16 characters, is put
// behind the text in the same room (the line end of the line the text is
// written as).
void ClauseSetText(const ClauseList& clauses, Document& document, std::string_view after = {});

}  // namespace Kalotrax
