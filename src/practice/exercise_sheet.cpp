// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/exercise_sheet.h"

#include "protocol/clause_set_text.h"
#include "protocol/protocol.h"

namespace Kalotrax {
namespace {

// Renders finished exercises as text, either as a LaTeX document or as plain input lines.
// ExerciseSheet puts the preamble, the heading and one block per exercise through Line, which ends
// each with CR LF, while ExerciseLines uses a bare LF.
void Line(std::string& text, std::string_view line) {
  text += line;
  text += "\r\n";
}

// Keeps the order of clauses and literals; each clause is filled through its reference before the
// next is added.
ClauseList ListOf(const ClauseValues& clauses) {
  ClauseList list;
  for (const auto& clause : clauses) {
    Klausel& k = list.AddClause();
    for (const Literal l : clause) k.Add(l);
  }
  return list;
}

// "$X_{1}$, $X_{2}$, \ldots, $X_{4}$" as the protocol writes a variable.
std::string VariablesInOrder(int variables) {
  // Three variables give "$X_{1}$, $X_{2}$ und $X_{3}$"; a single one gets no separator.
  std::string text;
  for (int v = 1; v <= variables; ++v) {
    if (v > 1) text += v == variables ? " und " : ", ";
    text += "$X_{" + std::to_string(v) + "}$";
  }
  return text;
}

}  // namespace

QString ExerciseKindName(ExerciseKind kind) {
  switch (kind) {
    case ExerciseKind::Satisfiable:
      return QStringLiteral("erfuellbar");
    case ExerciseKind::Unsatisfiable:
      return QStringLiteral("unerfuellbar");
    case ExerciseKind::Mixed:
      // Mixed shares the return after the switch, so every path yields a word.
      break;
  }
  return QStringLiteral("gemischt");
}

std::string ExerciseSheet(const SheetHeading& heading, const std::vector<Exercise>& exercises) {
  std::string text;
  // The protocol's page, without its step counter.
  for (std::size_t i = 0; i < 6; ++i) Line(text, Protocol::Preamble[i]);
  Line(text, "\\begin{document}");
  Line(text, "\\section*{Aufgaben zur Resolution}");
  const std::string seed = std::to_string(heading.seed);
  // The printed command takes its count from the list and the rest from the heading, so the
  // heading must hold the values the exercises were made with.
  Line(text, "Startwert " + seed + ". Dieselben Aufgaben gibt \\texttt{kalotrax-cli --aufgaben " +
                 std::to_string(exercises.size()) + " --variablen " + std::to_string(heading.variables) +
                 " --art " + ExerciseKindName(heading.kind).toStdString() + " --seed " + seed + "}.");
  for (const Exercise& e : exercises) {
    Line(text, "\\subsection*{Aufgabe " + std::to_string(e.number) + "}");
    text += ClauseSetText(ListOf(e.clauses));
    // The C++ escape leaves a plain quote before the u, babel's German shorthand for the umlaut,
    // which keeps the text ASCII.
    Line(text, "\\par Ist diese Klauselmenge erf\"ullbar? Entscheiden Sie es, indem Sie " +
                   VariablesInOrder(heading.variables) + " der Reihe nach eliminieren.");
    Line(text, "\\par\\vspace{6cm}");
  }
  Line(text, Protocol::ClosingLine);
  return text;
}

std::string ExerciseLines(const std::vector<Exercise>& exercises) {
  std::string text;
  for (const Exercise& e : exercises) text += e.line.toStdString() + '\n';
  return text;
}

}  // namespace Kalotrax
