// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lines of the worked solution, as ASCII bytes like every line of the
// protocol: the resolvents of a resolution step with their parents, the
// resolution proof, the assignment with its reasons, the run's summary.
// Every variable in them is written by VariableText, as its name where the
// set's variables are names.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/klausel.h"
#include "protocol/protocol.h"

namespace Kalotrax {
class NamedLiterals;
}

namespace Kalotrax::Protocol {

// The lines the preamble gets after babel's for the worked solution: the
// box of the empty clause (then, where TeX has it, TikZ for the picture of
// the proof: picture/proof_picture.h).
inline constexpr std::array<std::string_view, 1> SolutionPreamble = {
    "\\usepackage{latexsym}",
};

// The preamble of a document: the protocol's lines, with the worked
// solution's (and `pictureLine`, where it is not empty) after babel's.
// In the header: the web server, which writes no document, makes formats of them.
inline std::vector<std::string_view> DocumentPreamble(bool solution, std::string_view pictureLine = {}) {
  std::vector<std::string_view> lines;
  for (const std::string_view line : Preamble) {
    lines.push_back(line);
    if (!solution || line != Preamble[1]) continue;
    lines.insert(lines.end(), SolutionPreamble.begin(), SolutionPreamble.end());
    if (!pictureLine.empty()) lines.push_back(pictureLine);
  }
  return lines;
}

// A variable inside mathematics: "X_{3}", or its name with `names`. Every
// variable of these lines is written by AppendVariable; every `names` below
// is that of the set, null for X1 to X99.
void AppendVariable(std::string& text, int variable, const NamedLiterals* names = nullptr);
std::string VariableText(int variable, const NamedLiterals* names = nullptr);

// The most resolvents a step shows, and clauses a reason names.
inline constexpr std::size_t ShownResolvents = 30;
inline constexpr std::size_t ShownReasonClauses = 30;

// Appends "$\{X_{2},\:X_{3}\}$ aus $\{X_{1},\:X_{2}\}$ und $\{\neg X_{1},\:X_{3}\}$\par",
// " (tautologisch)" before the "\par" of a tautology.
void AppendResolventLine(std::string& text, std::span<const Literal> clause, std::span<const Literal> from1,
                         std::span<const Literal> from2, bool tautology, const NamedLiterals* names = nullptr);
// "Dazu kommen n weitere Resolventen.\par"
std::string MoreResolventsLine(std::int64_t more);
// After the resolvents, before the set that is left: ends in CR LF.
std::string ResolutionRemainsSentence(int variable, const NamedLiterals* names = nullptr);

// The headings open a paragraph of their own after the closing step.
std::string ProofHeading();
// "(3)~$\{X_{2}\}$ \hfill aus (1) und (2) nach $X_{1}$\par"; a given
// clause has `from1` 0, the empty clause is "$\Box$".
std::string ProofLineText(int line, std::span<const Literal> clause, int from1, int from2, int variable,
                          const NamedLiterals* names = nullptr);
std::string ProofTooLongSentence(std::size_t lines, std::size_t limit);

std::string AssignmentHeading();
std::string PureReasonLine(int variable, bool value, int step, const NamedLiterals* names = nullptr);
// `clauses` the first of those the value satisfies, `more` the rest.
std::string ResolutionReasonLine(int variable, bool value, int step, std::span<const std::vector<Literal>> clauses,
                                 std::int64_t more, const NamedLiterals* names = nullptr);
std::string FreeReasonLine(int variable, bool value, const NamedLiterals* names = nullptr);
// `formula`: the set was read off a formula, against which it was checked too.
std::string AssignmentCheckedSentence(bool formula);

std::string SummaryHeading();
// The column heads, then one row per set in the same columns; `proofLines`
// 0 for a set without a proof. A verdict is its place in the counts:
// satisfiable, unsatisfiable, undecided, stopped (0 to 3).
std::string SummaryHead();
std::string SummaryRow(int set, std::size_t verdict, int steps, std::size_t proofLines);
// "n Klauselmengen: a erf"ullbar, b unerf"ullbar, c unentschieden, d abgebrochen.\par"
std::string SummaryCounts(std::int64_t sets, std::span<const std::int64_t, 4> byVerdict);

}  // namespace Kalotrax::Protocol
