// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/protocol.h"

#include <algorithm>
#include <charconv>
#include <span>

#include "support/limits.h"

namespace Kalotrax::Protocol {
namespace {

// The double quote of the umlaut shorthand, made from its code.
const std::string Q(1, static_cast<char>(34));
// Sentences that end in this carry a line end of their own. Written out as a line that gets
// another one, they are followed by an empty line, which ends the paragraph in TeX. The verdicts,
// the stop sentences and ConversionHeading come without it.
const std::string CrLf = "\r\n";

// NumText of a whole number: its decimal digits, without any blank.
std::string Num(int value) {
  // The longest 32-bit value, "-2147483648", has 11 characters, so to_chars can't run out of room
  // here. It writes no terminating zero; the string is therefore built from the start and the
  // returned end.
  char digits[12];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

void PutSetHeading(Document& document, int set) {
  // The step macro adds 1 to countschritt before printing it, so the reset to 0 makes the first
  // step of each set number 1.
  constexpr std::string_view head = "\\par\\setcounter{countschritt}{0}\r\n\\textbf{";
  constexpr std::string_view tail = ". Klauselmenge}\\par\\nopagebreak\r\n";
  // Made in the document's own room: a run may have tens of thousands of sets.
  const std::span<char> room = document.Room(head.size() + 12 + tail.size());
  char* p = std::copy(head.begin(), head.end(), room.data());
  // 12 characters are what the room was asked for beyond the two fixed parts, and they hold any
  // 32-bit int.
  p = std::to_chars(p, p + 12, set).ptr;
  p = std::copy(tail.begin(), tail.end(), p);
  // The room was sized for the longest number, so only what was written may be committed: set 7
  // uses 1 of the 12 characters kept for digits, and the other 11 must not reach the document.
  document.Commit(static_cast<std::size_t>(p - room.data()));
}

// Without dollars, since the subscript needs math mode and the sentences that take a variable put
// their own "$" around it.
std::string VariableLatex(int variable) { return "X_{" + Num(variable) + "}"; }

std::string IntroductionHead() { return "Die Klauselmenge" + CrLf; }

std::string IntroductionTail() { return "wird mit Hilfe des Kalotrax' auf Erf" + Q + "ullbarkeit getestet." + CrLf; }

std::string IntroductionTail(const std::vector<std::string>& variables) {
  std::string order;
  // The still empty `order` marks the first name, which gets no comma: "A" and "B" give "$A$,
  // $B$". The names must come without dollars.
  for (const std::string& v : variables) order += (order.empty() ? "$" : ", $") + v + "$";
  const std::string sentence = variables.size() == 1 ? "Die Variable " + order + " wird eliminiert."
                                                     : "Die Variablen werden in der Reihenfolge " + order + " eliminiert.";
  return "wird mit Hilfe des Kalotrax' auf Erf" + Q + "ullbarkeit getestet. " + sentence + CrLf;
}

std::string TautologySentence() {
  return "Die Klauseln, in denen ein Literal und seine Negierung vorkommen, werden entfernt, da diese Klauseln "
         "immer erf" +
         Q + "ullt sind:" + CrLf;
}

std::string SatisfiableSentence() {
  return "Die Klauselmenge enth" + Q + "alt keine Klauseln mehr. Daher ist sie erf" + Q + "ullbar.";
}

std::string UnsatisfiableSentence() {
  return "Die Klauselmenge enth" + Q + "alt die leere Klausel (bzw. Menge). Daher ist sie unerf" + Q + "ullbar.";
}

std::string ResolutionSentence(std::string_view variable) {
  return "Das Literal $" + std::string(variable) +
         "$ kommt in einigen Klauseln positiv und in anderen negiert vor. Durch die Resolution folgt nun:" + CrLf;
}

// `word` and `value` are not checked against each other, so the caller has to pass a matching
// pair: "positiv" with 1, "negativ" with 0, the value that makes the literal true.
std::string PureLiteralSentence(std::string_view variable, std::string_view word, int value) {
  const std::string n(variable);
  const std::string w(word);
  const std::string t = Num(value);
  return "Das Literal $" + n + "$ kommt nur " + w + " vor. Daher muss die Variable $" + n +
         "$ nur auf den Wert " + t + " gesetzt werden, damit alle Klauseln, in der dieses Literal vorkommt, erf" +
         Q + "ullt sind. Diese Klauseln k" + Q + "onnen dann entfernt werden:" + CrLf;
}

std::string ConversionHeading(int number) {
  return "\\par\\vspace{5mm}$" + Num(number) + "$. Umformung\\par\\nopagebreak";
}

std::string FormulaAsReadSentence() {
  return "Die Formel wird zuerst in eine Klauselmenge umgeformt. Sie lautet:" + CrLf;
}

std::string EquivalenceSentence() {
  return "Jede " + Q + "Aquivalenz $A \\leftrightarrow B$ wird durch $(\\neg A \\vee B) \\wedge (A \\vee \\neg B)$ "
         "ersetzt:" + CrLf;
}

std::string ImplicationSentence() {
  return "Jede Implikation $A \\rightarrow B$ wird durch $\\neg A \\vee B$ ersetzt:" + CrLf;
}

// Belongs after the two replacements above: both put a negation before a whole subformula, A or B,
// which this step then moves inwards.
std::string NegationSentence() {
  return "Die Negationen werden nach innen gezogen, bis sie nur noch vor Variablen stehen: "
         "$\\neg (A \\wedge B)$ wird $\\neg A \\vee \\neg B$ und $\\neg (A \\vee B)$ wird "
         "$\\neg A \\wedge \\neg B$ (Regeln von De Morgan), $\\neg \\neg A$ wird $A$:" + CrLf;
}

std::string DistributionSentence() {
  return "Die Disjunktionen werden " + Q + "uber die Konjunktionen ausmultipliziert: "
         "$(A \\wedge B) \\vee C$ wird $(A \\vee C) \\wedge (B \\vee C)$. Das ergibt die konjunktive "
         "Normalform:" + CrLf;
}

std::string ReadOffSentence() {
  return "Jedes Glied der Konjunktion wird eine Klausel; ein Literal, das in einem Glied mehrfach vorkommt, "
         "steht in der Klausel nur einmal." + CrLf;
}

// Each subject ends in its verb and without a blank; ConversionStopSentence adds the blank itself.
std::string FormulaSubject() { return "Die Formel hat"; }
std::string RewrittenSubject() { return "Nach dem Ersetzen der " + Q + "Aquivalenzen h" + Q + "atte die Formel"; }
std::string NormalFormSubject() { return "Die konjunktive Normalform h" + Q + "atte"; }

std::string ConversionStopSentence(std::string_view subject, std::uint64_t count, std::uint64_t limit,
                                   std::string_view what) {
  // The largest 64-bit number has 20 digits. Num takes an int and would not hold such counts.
  char digits[24];
  const auto number = [&digits](std::uint64_t n) {
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
  };
  std::string text(subject);
  // With limit 1000 and "Klauseln", a count of 1500 reads "Die Formel hat 1500 Klauseln, mehr als
  // 1000", and a count of 0 "Die Formel hat mehr als 1000 Klauseln".
  text += count == 0 ? " mehr als " + number(limit) + " " + std::string(what)
                     : " " + number(count) + " " + std::string(what) + ", mehr als " + number(limit);
  return text + ". Daher wird die Umformung hier abgebrochen, und die Formel wird nicht getestet.";
}

namespace {

// F, or F_{i} of several premises.
std::string Premise(int premises, int i) { return premises == 1 ? "F" : "F_{" + Num(i) + "}"; }

// "$F$", or "$F_{1}$, $F_{2}$ und $F_{3}$".
std::string Premises(int premises) {
  std::string text;
  // Premises count from 1. Of three, the second is preceded by a comma and the last by "und"; a
  // single one gets neither. No premises would give an empty text, so both callers handle 0
  // beforehand.
  for (int i = 1; i <= premises; ++i) {
    if (i > 1) text += i == premises ? " und " : ", ";
    text += "$" + Premise(premises, i) + "$";
  }
  return text;
}

}  // namespace

std::string QuestionSentence(int premises) {
  // F is valid exactly when its negation is unsatisfiable, so this case needs neither a conclusion
  // G nor numbered names.
  if (premises == 0) {
    return "Ob $F$ allgemeing" + Q + "ultig ist, wird gepr" + Q + "uft, indem $\\neg F$ auf Unerf" + Q +
           "ullbarkeit getestet wird. Dabei ist $F$ die Formel" + CrLf;
  }
  std::string tested;
  // Every premise leaves a trailing "\wedge" for the negated conclusion to follow: two give "F_{1}
  // \wedge F_{2} \wedge \neg G". It is all one formula, hence Premise without dollars rather than
  // Premises.
  for (int i = 1; i <= premises; ++i) tested += Premise(premises, i) + " \\wedge ";
  return "Ob $G$ aus " + Premises(premises) + " folgt, wird gepr" + Q + "uft, indem $" + tested +
         "\\neg G$ auf Unerf" + Q + "ullbarkeit getestet wird. Dabei ist $" + Premise(premises, 1) +
         "$ die Formel" + CrLf;
}

std::string QuestionFormulaSentence(int premises, int premise) {
  // Tested first, because Premise would turn 0 into a name: "F" with one premise, "F_{0}" with
  // several.
  if (premise == 0) return "und $G$ die Formel" + CrLf;
  return "$" + Premise(premises, premise) + "$ die Formel" + CrLf;
}

// `yes` means that the tested negation turned out unsatisfiable. Otherwise an assignment
// satisfying it is the counterexample; `assignment` is used only then and brings its own dollars,
// as it lands in running text.
std::string AnswerParagraph(int premises, bool yes, std::string_view assignment) {
  const std::string a(assignment);
  std::string answer;
  if (premises == 0) {
    answer = yes ? "Daher ist $F$ allgemeing" + Q + "ultig."
                 : "$F$ ist nicht allgemeing" + Q + "ultig; sie ist falsch f" + Q + "ur " + a + ".";
  } else {
    answer = yes ? "Daher folgt $G$ aus " + Premises(premises) + "."
                 : "$G$ folgt nicht aus " + Premises(premises) + ". Ein Gegenbeispiel ist " + a + ".";
  }
  return "\\par\\vspace{5mm}" + answer;
}

std::string UndecidedSentence() {
  // The bound is printed from the constant, as MaxCount is in the sentences below, so the text
  // follows a change of the limit.
  return "Die Klauselmenge enth" + Q + "alt nur noch Literale, deren Nummer nicht zwischen 1 und " + Num(MaxVariable) +
         " liegt. Daher bleibt ihre Erf" + Q + "ullbarkeit unentschieden.";
}

std::string TooManyClausesReadSentence() {
  return "Die Klauselmenge hat mehr als " + Num(MaxCount) + " Klauseln. Daher wird ihr Test abgebrochen.";
}

std::string TooManyLiteralsReadSentence() {
  return "Eine Klausel der Klauselmenge hat mehr als " + Num(MaxCount) +
         " Literale. Daher wird der Test der Klauselmenge abgebrochen.";
}

std::string TooManyResolventsSentence(std::string_view variable) {
  return "Die Resolution nach $" + std::string(variable) + "$ br" + Q +
         "auchte mehr als " + Num(MaxCount) + " Klauseln. Daher wird der Test der Klauselmenge abgebrochen.";
}

std::string TooLongResolventSentence(std::string_view variable) {
  return "Die Resolution nach $" + std::string(variable) + "$ erg" + Q +
         "abe eine Klausel mit mehr als " + Num(MaxCount) + " Literalen. Daher wird der Test der Klauselmenge abgebrochen.";
}

}  // namespace Kalotrax::Protocol
