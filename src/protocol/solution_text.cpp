// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/solution_text.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "protocol/clause_set_text.h"
#include "support/limits.h"

namespace Kalotrax::Protocol {
namespace {

// The double quote of the umlaut shorthand, made from its code.
const std::string Q(1, static_cast<char>(34));
// Of the texts made here, ResolutionRemainsSentence alone carries line ends of its own; the others
// come back without one.
const std::string CrLf = "\r\n";

// Plain decimal digits whatever the locale, without grouping: the same bytes on every machine.
template <class N>
std::string Num(N value) {
  // A 64-bit value needs at most 20 characters, sign included, so to_chars can't run out of room
  // and its error code is not looked at.
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// The literals -99 to 99 as a clause shows them, each with the separator
// that follows it but after the last ("\neg X_{12},\:"), made once: the
// worked solution writes millions of them, each now one copy.
class PlainLiteralTexts {
 public:
  static constexpr std::string_view Separator = ",\\:";
  // To be asked before Of, which indexes the table unchecked. Zero is no literal and is refused,
  // though the table has a slot for it.
  static bool Has(Literal l) { return l != 0 && std::abs(int{l}) <= MaxVariable; }
  // The view points into the table, which lives to the end of the program, so it may be kept. With
  // MaxVariable 99, literal -12 is at index 87; as the last of its clause it loses the three
  // characters of the separator and reads "\neg X_{12}".
  static std::string_view Of(Literal l, bool last) {
    const int at = l + MaxVariable;
    const std::string_view text = Made()[static_cast<std::size_t>(at)];
    return last ? text.substr(0, text.size() - Separator.size()) : text;
  }

 private:
  using Texts = std::array<std::string, 2 * MaxVariable + 1>;
  static const Texts& Made() {
    // Filled at the first use; the language lets one thread do it while others wait, and from then
    // on the table is only read, so it needs no lock.
    static const Texts made = [] {
      Texts texts;
      for (int l = -MaxVariable; l <= MaxVariable; ++l) {
        const int at = l + MaxVariable;
        std::string& text = texts[static_cast<std::size_t>(at)];
        if (l < 0) text = "\\neg ";
        // The slot of 0 gets the separator alone. It is there so that the index stays a plain
        // offset. The null names make this a table of numbered variables only.
        if (l != 0) AppendVariable(text, std::abs(l), nullptr);
        text += Separator;
      }
      return texts;
    }();
    return made;
  }
};

// Appends a clause in mathematics, "$\{X_{1},\:\neg X_{2}\}$". Its literals
// break as in the rendered sets: "$\par $" after the sixteenth since the
// last break, never after the last of the clause; between the clauses of a
// line TeX breaks at the blanks of the words.
void AppendClause(std::string& text, std::span<const Literal> clause, const NamedLiterals* names) {
  // An empty clause passes the loop untouched and gives "$\{\}$"; the box is chosen in
  // ProofLineText.
  text += "$\\{";
  int counter = 0;
  for (std::size_t i = 0; i < clause.size(); ++i) {
    const bool last = i + 1 == clause.size();
    // Names belong to one set, so a named literal can't come from the shared table and is put
    // together each time, as is one beyond MaxVariable.
    if (names == nullptr && PlainLiteralTexts::Has(clause[i])) {
      text += PlainLiteralTexts::Of(clause[i], last);
    } else {
      if (clause[i] < 0) text += "\\neg ";
      AppendVariable(text, std::abs(int{clause[i]}), names);
      if (!last) text += PlainLiteralTexts::Separator;
    }
    // Leaving before the count keeps a break from standing in front of the closing brace: 16
    // literals give no break, 17 give one, after the sixteenth.
    if (last) break;
    if (++counter > 15) {
      // The "$" on either side close and reopen mathematics, since a paragraph can't end inside
      // it.
      text += "$\\par $";
      counter = 0;
    }
  }
  text += "\\}$";
}

std::string ClauseText(std::span<const Literal> clause, const NamedLiterals* names) {
  std::string text;
  AppendClause(text, clause, names);
  return text;
}

// Ends in a colon and a blank, so that the reason follows directly: variable 3 and true give
// "$X_{3} = 1$: ".
std::string Equation(int variable, bool value, const NamedLiterals* names) {
  return "$" + VariableText(variable, names) + " = " + (value ? "1" : "0") + "$: ";
}

// The order of the words is that of the counts in SummaryCounts; a verdict above 3 throws
// std::out_of_range.
const std::string& VerdictText(std::size_t verdict) {
  static const std::array<std::string, 4> words = {"erf" + Q + "ullbar", "unerf" + Q + "ullbar", "unentschieden",
                                                   "abgebrochen"};
  return words.at(verdict);
}

// Columns of fixed width, so that the rows of the summary line up.
std::string Columns(const std::string& set, const std::string& verdict, const std::string& steps,
                    const std::string& proof) {
  // Head and rows both pass through here, so a changed width moves them together. An empty cell
  // still takes its full width.
  return "\\makebox[3cm][r]{" + set + "}\\makebox[4cm][l]{\\quad " + verdict + "}\\makebox[2.5cm][r]{" + steps +
         "}\\makebox[4cm][r]{" + proof + "}\\par";
}

}  // namespace

void AppendVariable(std::string& text, int variable, const NamedLiterals* names) {
  if (names != nullptr) {
    // The variable goes in as a positive literal: the sign is the caller's to write before it, as
    // AppendClause does.
    text += LiteralText(static_cast<Literal>(variable), names);
    return;
  }
  // Room for any 32-bit int, which has at most 11 characters; written straight into the text,
  // without the string Num would make.
  char digits[12];
  text += "X_{";
  text.append(digits, std::to_chars(digits, digits + sizeof digits, variable).ptr);
  text += '}';
}

std::string VariableText(int variable, const NamedLiterals* names) {
  std::string text;
  AppendVariable(text, variable, names);
  return text;
}

void AppendResolventLine(std::string& text, std::span<const Literal> clause, std::span<const Literal> from1,
                         std::span<const Literal> from2, bool tautology, const NamedLiterals* names) {
  // All three clauses go straight into `text`, behind what it already holds, with no string made
  // for each.
  AppendClause(text, clause, names);
  text += " aus ";
  AppendClause(text, from1, names);
  text += " und ";
  AppendClause(text, from2, names);
  if (tautology) text += " (tautologisch)";
  text += "\\par";
}

std::string MoreResolventsLine(std::int64_t more) {
  // Only 1 takes the singular; 0 would read "0 weitere Resolventen".
  return "Dazu kommen " + Num(more) + (more == 1 ? " weitere Resolvente." : " weitere Resolventen.") + "\\par";
}

std::string ResolutionRemainsSentence(int variable, const NamedLiterals* names) {
  return CrLf + "Die Klauseln mit $" + VariableText(variable, names) + "$ entfallen; es bleibt:" + CrLf;
}

std::string ProofHeading() { return "\\par\\vspace{5mm}\\textbf{Resolutionsbeweis}\\par\\nopagebreak"; }

std::string ProofLineText(int line, std::span<const Literal> clause, int from1, int from2, int variable,
                          const NamedLiterals* names) {
  const std::string shown = clause.empty() ? std::string("$\\Box$") : ClauseText(clause, names);
  // For a given clause `from2` and `variable` are not read.
  const std::string origin = from1 == 0 ? std::string("gegeben")
                                        : "aus (" + Num(from1) + ") und (" + Num(from2) + ") nach $" +
                                              VariableText(variable, names) + "$";
  return "(" + Num(line) + ")~" + shown + " \\hfill " + origin + "\\par";
}

std::string ProofTooLongSentence(std::size_t lines, std::size_t limit) {
  return "Der Resolutionsbeweis der leeren Klausel h" + Q + "atte " + Num(lines) + " Zeilen, mehr als " + Num(limit) +
         "; er wird daher nicht ausgeschrieben.\\par";
}

std::string AssignmentHeading() { return "\\par\\vspace{5mm}\\textbf{Erf" + Q + "ullende Belegung}\\par\\nopagebreak"; }

std::string PureReasonLine(int variable, bool value, int step, const NamedLiterals* names) {
  return Equation(variable, value, names) + "reines Literal im " + Num(step) + ". Schritt\\par";
}

std::string ResolutionReasonLine(int variable, bool value, int step, std::span<const std::vector<Literal>> clauses,
                                 std::int64_t more, const NamedLiterals* names) {
  // Singular only if one clause was removed in all: one shown with four more is plural.
  const bool one = clauses.size() == 1 && more == 0;
  std::string text = Equation(variable, value, names) + (one ? "so ist die im " : "so sind die im ") + Num(step) +
                     ". Schritt durch Resolution entfernte" + (one ? " Klausel " : "n Klauseln ");
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    // "und" comes once, before the final item: two clauses and no more give "A und B", three and
    // five more "A, B, C und 5 weitere".
    if (i > 0) text += i + 1 == clauses.size() && more == 0 ? " und " : ", ";
    text += ClauseText(clauses[i], names);
  }
  if (more > 0) text += " und " + Num(more) + " weitere";
  return text + " erf" + Q + "ullt\\par";
}

std::string FreeReasonLine(int variable, bool value, const NamedLiterals* names) {
  return Equation(variable, value, names) + "frei w" + Q + "ahlbar\\par";
}

std::string AssignmentCheckedSentence(bool formula) {
  return formula ? "Die Belegung erf" + Q + "ullt die Formel und jede Klausel der aus ihr gewonnenen Klauselmenge; "
                       "beides wurde nachgepr" + Q + "uft.\\par"
                 : "Die Belegung erf" + Q + "ullt jede Klausel der Klauselmenge, wie sie gelesen wurde; das wurde "
                       "nachgepr" + Q + "uft.\\par";
}

std::string SummaryHeading() { return "\\par\\vspace{1cm}\\textbf{Zusammenfassung}\\par\\nopagebreak"; }

std::string SummaryHead() { return Columns("Klauselmenge", "Ergebnis", "Schritte", "Beweis (Zeilen)"); }

std::string SummaryRow(int set, std::size_t verdict, int steps, std::size_t proofLines) {
  // A set without a proof gets an empty cell, not a 0.
  return Columns(Num(set), VerdictText(verdict), Num(steps), proofLines == 0 ? std::string() : Num(proofLines));
}

std::string SummaryCounts(std::int64_t sets, std::span<const std::int64_t, 4> byVerdict) {
  std::string text = Num(sets) + (sets == 1 ? " Klauselmenge: " : " Klauselmengen: ");
  for (std::size_t i = 0; i < byVerdict.size(); ++i) {
    if (i > 0) text += ", ";
    // All four verdicts are written, also those counted 0. The counts are taken as given, not
    // compared with `sets`.
    text += Num(byVerdict[i]) + " " + VerdictText(i);
  }
  return text + ".\\par";
}

}  // namespace Kalotrax::Protocol
