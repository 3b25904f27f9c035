// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of a proof line's node in the document, and the size of its box
// as TeX will set it, which the layout needs before TeX ever sees it.

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "model/klausel.h"  // Literal
#include "protocol/clause_set_text.h"  // NamedLiterals

namespace Kalotrax {

// The clause of a proof line as its node shows it: inline mathematics, a
// row of at most this many literals per line of the node.
inline constexpr std::size_t LiteralsPerNodeRow = 6;

// A clause in rows of at most LiteralsPerNodeRow literals, each row inline
// mathematics ("$\{X_{1},\:\neg X_{2}\}$"); the empty clause is "$\Box$".
// With `names`, the set's names for its variables.
std::vector<std::string> NodeRows(std::span<const Literal> clause, const NamedLiterals* names = nullptr);

struct NodeSize {
  double width = 0;  // in points, the frame included
  double height = 0;
};
NodeSize NodeBoxSize(std::span<const Literal> clause);

// The font size, in points, of the variables beside the edges.
inline constexpr double EdgeLabelSize = 7;

}  // namespace Kalotrax
