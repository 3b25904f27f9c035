// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every line of the protocol document, as ASCII bytes. Umlauts use babel's
// German shorthand: a double quote, then the plain vowel.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/document.h"

namespace Kalotrax {

// The file number of the protocol channel.
inline constexpr std::uint8_t ProtocolFile = 1;

}  // namespace Kalotrax

namespace Kalotrax::Protocol {

inline constexpr std::array<std::string_view, 9> Preamble = {
    "\\documentclass{article}",
    "\\usepackage[german]{babel}",
    "\\setlength{\\parindent}{0cm}",
    "\\setlength{\\oddsidemargin}{0cm}",
    "\\setlength{\\evensidemargin}{0cm}",
    "\\setlength{\\textwidth}{16cm}",
    "\\newcommand{\\schritt}{\\par\\vspace{5mm}\\addtocounter{countschritt}{1}$\\arabic{countschritt}$. "
    "Schritt\\par\\nopagebreak}",
    "\\newcounter{countschritt}",
    "\\begin{document}",
};

inline constexpr std::string_view Schritt = "\\schritt";
inline constexpr std::string_view SetSpacing = "\\vspace{1cm}";
// Between a formula's last conversion step and the set's introduction: the
// space that sets a step apart, so that the introduction is no part of it.
inline constexpr std::string_view IntroductionSpacing = "\\vspace{5mm}";
inline constexpr std::string_view ClosingLine = "\\end{document}";

// Two lines: the counter reset and the bold heading of set `set`.
void PutSetHeading(Document& document, int set);

// Variable `variable` as the document writes it: "X_{3}".
std::string VariableLatex(int variable);

std::string IntroductionHead();
std::string IntroductionTail();
// The tail of the introduction of a set of names, with the order in which
// they are eliminated: "... getestet. Die Variablen werden in der
// Reihenfolge $A$, $B$ eliminiert."
std::string IntroductionTail(const std::vector<std::string>& variables);
std::string TautologySentence();
std::string SatisfiableSentence();
std::string UnsatisfiableSentence();
// `variable` as VariableLatex writes it, or a name ("p_{1}").
std::string ResolutionSentence(std::string_view variable);
// `word` is "positiv" or "negativ", `value` the truth value 1 or 0.
std::string PureLiteralSentence(std::string_view variable, std::string_view word, int value);

// The conversion of a formula, before the introduction of the clause set it
// gives. Its steps have a numbering of their own, written out, so that the
// step counter of the test that follows is left as for a typed set.

// "\par\vspace{5mm}$n$. Umformung\par\nopagebreak", as the step macro would set it.
std::string ConversionHeading(int number);
std::string FormulaAsReadSentence();
std::string EquivalenceSentence();
std::string ImplicationSentence();
std::string NegationSentence();
std::string DistributionSentence();
std::string ReadOffSentence();
// The closing step of a formula whose conversion is stopped: `what` is
// "Klauseln" or "Literale", `count` how many there would be (0 when too
// many to tell), `limit` the most allowed. `subject` says of which formula.
std::string ConversionStopSentence(std::string_view subject, std::uint64_t count, std::uint64_t limit,
                                   std::string_view what);
// The subjects of that sentence.
std::string FormulaSubject();
std::string RewrittenSubject();
std::string NormalFormSubject();

// The questions of formula lines: the first conversion step says what is
// tested and why, and names the formulas; the answer follows the test.
// `premises` counts the premises of "F |= G" (F, or F_{1} to F_{n}); 0 asks
// whether F is valid.

// "Ob $G$ aus $F$ folgt, wird gepr"uft, indem $F \wedge \neg G$ auf
// Unerf"ullbarkeit getestet wird. Dabei ist $F$ die Formel", then an empty line.
std::string QuestionSentence(int premises);
// "$F_{2}$ die Formel" for the premise `premise` (from 1) after the first,
// and "und $G$ die Formel" (`premise` 0) for the conclusion; then an empty line.
std::string QuestionFormulaSentence(int premises, int premise);
// "\par\vspace{5mm}" and the answer: yes, or no with the counterexample
// (`assignment`, "$X_{1} = 1$, $X_{2} = 0$").
std::string AnswerParagraph(int premises, bool yes, std::string_view assignment);

// The closing steps of a set that no verdict paragraph ends: left undecided,
// or stopped at a limit of the clause model while reading or while
// resolving after `variable`.
std::string UndecidedSentence();
std::string TooManyClausesReadSentence();
std::string TooManyLiteralsReadSentence();
std::string TooManyResolventsSentence(std::string_view variable);
std::string TooLongResolventSentence(std::string_view variable);

}  // namespace Kalotrax::Protocol
