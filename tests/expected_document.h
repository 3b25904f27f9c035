// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The protocol document as the tests expect it, written out here once and
// independently of the program's own texts: every paragraph with CR LF line
// ends, and whole documents made of them.

#include <QByteArray>

namespace Expected {

// Holds the exact bytes of the document's paragraphs, as constants where the text is fixed and as
// functions where a set number, a variable or a rendered set goes in. The pieces bring their own
// line ends, so a test joins them in document order with nothing between: preamble, introduction,
// steps, verdict, closing line. A step paragraph opens with \schritt, which the preamble defines
// to raise countschritt and print it, so step numbers follow from the order of the steps and no
// function takes one. Umlauts are spelt as LaTeX accents, which keeps the bytes ASCII.
inline const QByteArray Preamble =
    "\\documentclass{article}\r\n"
    "\\usepackage[german]{babel}\r\n"
    "\\setlength{\\parindent}{0cm}\r\n"
    "\\setlength{\\oddsidemargin}{0cm}\r\n"
    "\\setlength{\\evensidemargin}{0cm}\r\n"
    "\\setlength{\\textwidth}{16cm}\r\n"
    "\\newcommand{\\schritt}{\\par\\vspace{5mm}\\addtocounter{countschritt}{1}$\\arabic{countschritt}$. "
    "Schritt\\par\\nopagebreak}\r\n"
    "\\newcounter{countschritt}\r\n"
    "\\begin{document}\r\n";
inline const QByteArray SetSpacing = "\\vspace{1cm}\r\n";
inline const QByteArray ClosingLine = "\\end{document}\r\n";

// Setting the counter back to 0 makes the first step after the heading print 1 again, whatever
// number the set before it reached.
inline QByteArray Heading(int set) {
  return "\\par\\setcounter{countschritt}{0}\r\n\\textbf{" + QByteArray::number(set) +
         ". Klauselmenge}\\par\\nopagebreak\r\n";
}

// `formula` is the rendered set, "$\{...\}$".
inline QByteArray Introduction(const QByteArray& formula) {
  return "Die Klauselmenge\r\n\r\n" + formula + "\r\n\r\nwird mit Hilfe des Kalotrax' auf Erf\"ullbarkeit getestet.\r\n\r\n";
}
inline QByteArray Tautologies(const QByteArray& formula) {
  return "\\schritt\r\nDie Klauseln, in denen ein Literal und seine Negierung vorkommen, werden entfernt, da diese "
         "Klauseln immer erf\"ullt sind:\r\n\r\n" +
         formula + "\r\n\r\n";
}
inline QByteArray Resolution(int variable, const QByteArray& formula) {
  return "\\schritt\r\nDas Literal $X_{" + QByteArray::number(variable) +
         "}$ kommt in einigen Klauseln positiv und in anderen negiert vor. Durch die Resolution folgt nun:\r\n\r\n" +
         formula + "\r\n\r\n";
}
// `positive` decides the word and the value together: true gives "positiv" and 1, false gives
// "negativ" and 0.
inline QByteArray PureLiteral(int variable, bool positive, const QByteArray& formula) {
  const QByteArray k = QByteArray::number(variable);
  return "\\schritt\r\nDas Literal $X_{" + k + "}$ kommt nur " + (positive ? "positiv" : "negativ") +
         " vor. Daher muss die Variable $X_{" + k + "}$ nur auf den Wert " + (positive ? "1" : "0") +
         " gesetzt werden, damit alle Klauseln, in der dieses Literal vorkommt, erf\"ullt sind. Diese Klauseln "
         "k\"onnen dann entfernt werden:\r\n\r\n" +
         formula + "\r\n\r\n";
}
inline const QByteArray Satisfiable =
    "\\schritt\r\nDie Klauselmenge enth\"alt keine Klauseln mehr. Daher ist sie erf\"ullbar.\r\n";
inline const QByteArray Unsatisfiable =
    "\\schritt\r\nDie Klauselmenge enth\"alt die leere Klausel (bzw. Menge). Daher ist sie unerf\"ullbar.\r\n";
// The closing steps of a set that no verdict paragraph ends.
inline const QByteArray Undecided =
    "\\schritt\r\nDie Klauselmenge enth\"alt nur noch Literale, deren Nummer nicht zwischen 1 und 99 liegt. Daher "
    "bleibt ihre Erf\"ullbarkeit unentschieden.\r\n";
inline const QByteArray TooManyClausesRead =
    "\\schritt\r\nDie Klauselmenge hat mehr als 32767 Klauseln. Daher wird ihr Test abgebrochen.\r\n";
inline const QByteArray TooManyLiteralsRead =
    "\\schritt\r\nEine Klausel der Klauselmenge hat mehr als 32767 Literale. Daher wird der Test der Klauselmenge "
    "abgebrochen.\r\n";
inline QByteArray TooManyResolvents(int variable) {
  return "\\schritt\r\nDie Resolution nach $X_{" + QByteArray::number(variable) +
         "}$ br\"auchte mehr als 32767 Klauseln. Daher wird der Test der Klauselmenge abgebrochen.\r\n";
}
inline QByteArray TooLongResolvent(int variable) {
  return "\\schritt\r\nDie Resolution nach $X_{" + QByteArray::number(variable) +
         "}$ erg\"abe eine Klausel mit mehr als 32767 Literalen. Daher wird der Test der Klauselmenge abgebrochen.\r\n";
}

// The window's preset clause set, {x1, -x2, x3}, {-x4, x2}, {-x2, -x1}: two
// resolutions, a pure literal, satisfiable.
inline QByteArray DefaultInputDocument() {
  // Resolving {1, -2, 3} with {-2, -1} on X1 gives {-2, 3}, with the doubled -2 shown once and the
  // untouched clause {-4, 2} placed before it. Resolving those two on X2 leaves {-4, 3}. X3 and X4
  // are then both pure, and the lower number is expected first: X3 = 1 empties the set. The order
  // of clauses and literals counts, since the comparison is by bytes.
  return Preamble +
         Introduction("$\\{\\{X_{1},\\:\\neg X_{2},\\:X_{3}\\},\\:\\{\\neg X_{4},\\:X_{2}\\},"
                      "\\:\\{\\neg X_{2},\\:\\neg X_{1}\\}\\}$") +
         Resolution(1, "$\\{\\{\\neg X_{4},\\:X_{2}\\},\\:\\{\\neg X_{2},\\:X_{3}\\}\\}$") +
         Resolution(2, "$\\{\\{\\neg X_{4},\\:X_{3}\\}\\}$") + PureLiteral(3, true, "$\\{\\}$") + Satisfiable +
         ClosingLine;
}

}  // namespace Expected
