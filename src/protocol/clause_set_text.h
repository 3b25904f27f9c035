// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clause list as one line of LaTeX: inline mathematics, broken by
// "$\par $" so that long sets wrap. Ends in CR LF.

#include <memory>
#include <string>
#include <string_view>

#include "model/clause_list.h"
#include "model/variable_names.h"
#include "files/document.h"

namespace Kalotrax {

// The literals of a set whose variables are names, as the rendering writes
// them ("A", "\neg p_{1}"): made once for the set.
class NamedLiterals {
 public:
  explicit NamedLiterals(const VariableNames& names);
  NamedLiterals(const NamedLiterals&) = delete;
  NamedLiterals& operator=(const NamedLiterals&) = delete;
  ~NamedLiterals();

  struct Table;
  const Table& Texts() const { return *table_; }

 private:
  std::unique_ptr<Table> table_;
};

// With `names`, the variables are written as their names.
std::string ClauseSetText(const ClauseList& clauses, const NamedLiterals* names = nullptr);

// One literal as the set shows it: "X_{3}", "\neg X_{3}"; with `names`, "\neg p_{1}".
std::string LiteralText(Literal literal, const NamedLiterals* names = nullptr);

// Rendered straight into `document`; `after`, at most 16 characters, is put
// behind the text in the same room (the line end of the line the text is
// written as).
void ClauseSetText(const ClauseList& clauses, Document& document, std::string_view after = {},
                   const NamedLiterals* names = nullptr);

}  // namespace Kalotrax
