// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A clause set in the notation it is typed in ("{x1, -x2}, {x3}"): the one
// writer of it, for the set as read of every outcome, whatever it was read
// from, and for the clauses the practice quotes.

#include <QString>
#include <cstdint>
#include <span>

#include "model/clause_list.h"
#include "model/clause_values.h"
#include "model/variable_names.h"

namespace Kalotrax {

// "{x1, -x2}"; with `names`, the variables as named: "{A, -B}".
void AppendClauseNotation(QString& text, std::span<const Literal> clause, const VariableNames* names = nullptr);
QString ClauseNotation(std::span<const Literal> clause, const VariableNames* names = nullptr);

// The first `count` clauses of the list: "{x1, -x2}, {x3}"; "" for none.
QString TypedNotation(const ClauseList& clauses, std::int16_t count, const VariableNames* names = nullptr);
// The same for clauses as values.
QString TypedNotation(const ClauseValues& clauses);

}  // namespace Kalotrax
