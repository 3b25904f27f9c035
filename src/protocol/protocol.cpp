// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/protocol.h"

#include <charconv>

namespace Kalotrax::Protocol {
namespace {

// The double quote of the umlaut shorthand, made from its code.
const std::string Q(1, static_cast<char>(34));
const std::string CrLf = "\r\n";

// NumText of a whole number: its decimal digits, without any blank.
std::string Num(int value) {
  char digits[12];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

void SetHeading(int set, std::string& text) {
  constexpr std::string_view head = "\\par\\setcounter{countschritt}{0}\r\n\\textbf{";
  constexpr std::string_view tail = ". Klauselmenge}\\par\\nopagebreak";
  char digits[12];
  const std::string_view number(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, set).ptr - digits));
  // The head stays from the set before; only what follows it is made anew.
  if (!std::string_view(text).starts_with(head)) text.assign(head);
  text.resize(head.size());
  text.append(number).append(tail);
}

std::string SetHeading(int set) {
  std::string text;
  SetHeading(set, text);
  return text;
}

std::string IntroductionHead() { return "Die Klauselmenge" + CrLf; }

std::string IntroductionTail() { return "wird mit Hilfe des Kalotrax' auf Erf" + Q + "ullbarkeit getestet." + CrLf; }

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

std::string ResolutionSentence(int variable) {
  return "Das Literal $X_{" + Num(variable) +
         "}$ kommt in einigen Klauseln positiv und in anderen negiert vor. Durch die Resolution folgt nun:" + CrLf;
}

std::string PureLiteralSentence(int variable, std::string_view word, int value) {
  const std::string n = Num(variable);
  const std::string w(word);
  const std::string t = Num(value);
  return "Das Literal $X_{" + n + "}$ kommt nur " + w + " vor. Daher muss die Variable $X_{" + n +
         "}$ nur auf den Wert " + t + " gesetzt werden, damit alle Klauseln, in der dieses Literal vorkommt, erf" +
         Q + "ullt sind. Diese Klauseln k" + Q + "onnen dann entfernt werden:" + CrLf;
}

}  // namespace Kalotrax::Protocol
