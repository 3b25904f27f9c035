// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/node_text.h"

#include <algorithm>
#include <cstdlib>

#include "protocol/clause_set_text.h"

namespace Kalotrax {
namespace {

// Widths in points of the document's 10pt mathematics (Computer Modern),
// rounded up: X, a digit of its index, the negation, the separator ",\:"
// with its space, a brace, the box of the empty clause.
constexpr double VariableWidth = 8.4;
constexpr double DigitWidth = 4.1;
constexpr double NegationWidth = 6.7;
constexpr double SeparatorWidth = 6.7;
constexpr double BraceWidth = 5.0;
constexpr double BoxWidth = 7.8;
// A row of mathematics with braces, and the distance of two rows' baselines.
constexpr double RowHeight = 10.0;
constexpr double RowDistance = 12.0;
// TikZ's inner sep of the node on each side, and its frame.
constexpr double Frame = 2 * 2.0 + 0.8;

int Digits(int value) {
  int digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

double LiteralWidth(Literal l) {
  return (l < 0 ? NegationWidth : 0) + VariableWidth + DigitWidth * Digits(std::abs(int{l}));
}

}  // namespace

std::vector<std::string> NodeRows(std::span<const Literal> clause, const NamedLiterals* names) {
  if (clause.empty()) return {"$\\Box$"};
  std::vector<std::string> rows;
  std::string row = "$\\{";
  for (std::size_t i = 0; i < clause.size(); ++i) {
    row += LiteralText(clause[i], names);
    if (i + 1 == clause.size()) break;
    row += ",";
    if ((i + 1) % LiteralsPerNodeRow == 0) {
      rows.push_back(row + "$");
      row = "$";
    } else {
      row += "\\:";
    }
  }
  rows.push_back(row + "\\}$");
  return rows;
}

NodeSize NodeBoxSize(std::span<const Literal> clause) {
  if (clause.empty()) return {BoxWidth + Frame, RowHeight + Frame};
  double widest = 0;
  double row = BraceWidth;
  for (std::size_t i = 0; i < clause.size(); ++i) {
    row += LiteralWidth(clause[i]);
    const bool rowEnds = (i + 1) % LiteralsPerNodeRow == 0 || i + 1 == clause.size();
    row += rowEnds ? 0 : SeparatorWidth;
    if (i + 1 == clause.size()) row += BraceWidth;
    if (rowEnds) {
      widest = std::max(widest, row + (i + 1 == clause.size() ? 0 : SeparatorWidth));
      row = 0;
    }
  }
  const std::size_t rows = (clause.size() + LiteralsPerNodeRow - 1) / LiteralsPerNodeRow;
  return {widest + Frame, RowHeight + RowDistance * static_cast<double>(rows - 1) + Frame};
}

}  // namespace Kalotrax
