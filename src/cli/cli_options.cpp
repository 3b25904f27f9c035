// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <algorithm>
#include <array>
#include <thread>

#include "run/sets_ahead.h"
#include "programs/console.h"
#include "support/limits.h"

namespace Kalotrax {
namespace {

// Turns the program's arguments into one checked CliOptions. ParseCliOptions declares the options,
// has QCommandLineParser split the arguments, copies the switches and converts the numbers, then
// tests the combinations with CheckPractice and Check. A wrong value or combination found here
// throws UsageError with a German text for the user, so the caller gets options that passed these
// tests. The endings below serve a guess made on the way: when every file named has one of them,
// the input counts as DIMACS without --dimacs.
constexpr std::array<const char*, 3> DimacsEndings{".cnf", ".cnf.gz", ".cnf.xz"};

// The value of --threads: a whole number from 1 to SetsAhead::MaxThreads.
int ThreadCount(const QString& value) {
  bool ok = false;
  // toInt clears ok for an empty text, for "4x" and for a number too large for int.
  const int count = value.toInt(&ok);
  if (!ok || count < 1 || count > SetsAhead::MaxThreads) {
    // The user's value is filled in last, so a "%1" typed by the user stays as typed.
    throw UsageError{QStringLiteral("--threads braucht eine ganze Zahl von 1 bis %1, nicht \"%2\".")
                         .arg(SetsAhead::MaxThreads)
                         .arg(value)};
  }
  return count;
}

// The value of --schritte-bis: a whole number from 0.
int StepSetCount(const QString& value) {
  bool ok = false;
  // Here ok alone tells "abc" from "0": toInt returns 0 for both, and 0 is allowed. It means that
  // no set's object carries steps.
  const int count = value.toInt(&ok);
  if (!ok || count < 0) {
    throw UsageError{QStringLiteral("--schritte-bis braucht eine ganze Zahl ab 0, nicht \"%1\".").arg(value)};
  }
  return count;
}

// The text has one place marker, the %1 in "x%1", filled with MaxVariable so the help follows the
// limit. Another %1 added to the text would be filled with the same number.
void Describe(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Prüft Klauselmengen auf Erfüllbarkeit und schreibt den Test Schritt für Schritt als LaTeX-Dokument.\n"
      "Jede Zeile der Eingabe ist eine Klauselmenge, etwa: {x1, -x2, x3}, {-x4, x2}\n"
      "\n"
      "Mit --formel ist jede Zeile eine Formel, etwa: (x1 -> x2) & (x2 -> x3) & x1 & -x3\n"
      "  Variablen x1 bis x%1 (x oder X) oder Namen wie A, p1 (nicht gemischt), Negation - ¬ ! ~,\n"
      "  Konjunktion & ∧, Disjunktion | ∨,\n"
      "  Implikation -> →, Äquivalenz <-> ↔, Klammern ( ), Leerzeichen zwischen allem.\n"
      "  Es bindet am stärksten die Negation, dann Konjunktion, Disjunktion, Implikation\n"
      "  (nach rechts: a -> b -> c ist a -> (b -> c)) und zuletzt die Äquivalenz (nach links).\n"
      "  Höchstens 1000 Ebenen tief verschachtelt (Klammern, Negationen, Implikationen, Äquivalenzen).\n"
      "  F |= G (auch ⊨, Prämissen mit ; oder , getrennt) fragt, ob G aus F folgt, |= F, ob F\n"
      "  allgemeingültig ist; die Antwort steht im Dokument und hinter dem Ergebnis: (folgt).\n"
      "\n"
      "Beispiele:\n"
      "  kalotrax-cli -o bericht mengen.txt        schreibt BERICHT.TEX, je Klauselmenge eine Zeile\n"
      "                                            wie \"Klauselmenge 1: erfüllbar\"\n"
      "  kalotrax-cli --pdf mengen.txt             schreibt AUSGABE.TEX und AUSGABE.PDF\n"
      "  kalotrax-cli --dimacs a.cnf b.cnf         zwei DIMACS-Formeln als Klauselmengen 1 und 2\n"
      "  kalotrax-cli --formel formeln.txt         jede Formel umgeformt und als Klauselmenge getestet\n"
      "  kalotrax-cli --modell mengen.txt          \"Klauselmenge 1: erfüllbar mit X1=1, X2=0, X4=1\"\n"
      "  kalotrax-cli --json --modell mengen.txt   {\"set\":1,\"verdict\":\"erfüllbar\",\"model\":{...}} je Menge,\n"
      "                                            zuletzt {\"document\":...,\"pdf\":...,\"error\":...}\n"
      "  kalotrax-cli -o - < mengen.txt            das Dokument auf die Standardausgabe\n"
      "\n"
      "Exit-Status:\n"
      "  0 der Lauf ist vollständig, 1 ein Fehler hat ihn beendet, 2 falscher Aufruf,\n"
      "  128 + Nummer des Signals, wenn SIGINT, SIGTERM oder SIGHUP ihn beendet hat.")
                                      .arg(MaxVariable));
  // This only describes the argument for the help; the parser does not limit how many files are
  // given. Check does that.
  parser.addPositionalArgument(QStringLiteral("DATEI"),
                               QStringLiteral("Die Klauselmengen, eine je Zeile (ohne DATEI oder mit \"-\": "
                                              "die Standardeingabe); mit --dimacs eine Formel je DATEI. Eine mit "
                                              "gzip oder xz gepackte DATEI wird entpackt gelesen."),
                               QStringLiteral("[DATEI...]"));
}

// A file name that says DIMACS, as the page takes it: .cnf, also packed.
bool NamedLikeDimacs(const QString& file) {
  // Only the name counts, in either case of letters: "A.CNF.GZ" matches. "-" has no such ending,
  // so standard input is never taken for DIMACS by its name.
  return std::any_of(DimacsEndings.begin(), DimacsEndings.end(),
                     [&file](const char* ending) { return file.endsWith(QLatin1String(ending), Qt::CaseInsensitive); });
}

// The checks that need more than one option.
void CheckExercises(const CliOptions& options) {
  if (options.ToStandardOutput()) {
    throw UsageError{QStringLiteral("--aufgaben schreibt drei Dateien und braucht einen Namen; mit -o - gibt es keinen.")};
  }
  // Works because ParseCliOptions adds the default "-" only after the checks; until then an empty
  // list means that no file was named.
  if (!options.files.isEmpty()) throw UsageError{QStringLiteral("--aufgaben liest keine Eingabedatei.")};
  // With files already refused above, dimacs can only come from --dimacs here, not from a file's
  // name.
  if (options.dimacs || options.formulas || options.model) {
    throw UsageError{QStringLiteral("--aufgaben geht nicht mit --dimacs, --formel oder --modell.")};
  }
}

// dimacs means the option itself here too: ParseCliOptions does not go by file names under
// --pruefen, so an attempt called "a.cnf" is accepted.
void CheckAttempts(const CliOptions& options) {
  if (options.dimacs || options.formulas || options.model || options.pdf) {
    throw UsageError{QStringLiteral("--pruefen geht nicht mit --dimacs, --formel, --modell oder --pdf.")};
  }
  // A second read of standard input would start at its end and find nothing of the first attempt.
  if (options.files.count(QStringLiteral("-")) > 1) {
    throw UsageError{QStringLiteral("\"-\" (die Standardeingabe) ist mehrmals genannt; sie lässt sich nur einmal lesen.")};
  }
}

// The practice options against the others.
void CheckPractice(const CliOptions& options) {
  if (options.practice.exercises > 0) CheckExercises(options);
  if (options.practice.exercises == 0 && options.practice.check) CheckAttempts(options);
}

// The first rule broken is the one reported. --schritte-bis alone passes the test of --schritte
// with --json and then fails for want of --schritte.
void Check(const CliOptions& options) {
  // Two files ending in .cnf pass without --dimacs, as their names have already set dimacs; "a.cnf
  // b.txt" does not.
  if (options.files.size() > 1 && !options.dimacs && !options.practice.check) {
    throw UsageError{QStringLiteral("Es ist höchstens eine Eingabedatei erlaubt (mehrere nur mit --dimacs).")};
  }
  // Only an explicit --dimacs can clash: with --formel the file names are not considered.
  if (options.formulas && options.dimacs) throw UsageError{QStringLiteral("--formel und --dimacs schließen einander aus.")};
  if (options.files.count(QStringLiteral("-")) > 1) {
    throw UsageError{QStringLiteral("\"-\" (die Standardeingabe) ist mehrmals genannt; sie lässt sich nur einmal lesen.")};
  }
  if (options.steps && !options.json) throw UsageError{QStringLiteral("--schritte gilt nur zusammen mit --json.")};
  // Tests whether a count was given, so --schritte-bis 0 needs --schritte as well.
  if (options.stepSets && !options.steps) {
    throw UsageError{QStringLiteral("--schritte-bis gilt nur zusammen mit --schritte.")};
  }
  if (options.ToStandardOutput() && options.pdf) {
    throw UsageError{QStringLiteral("--pdf braucht eine Ausgabedatei; mit -o - gibt es keine.")};
  }
}

// The options of a run, in the order the help lists them.
QList<QCommandLineOption> RunCommandLineOptions() {
  // The default value makes parser.value("o") return AUSGABE when -o is absent, so ParseCliOptions
  // needs no test for it. Both names mean the same option.
  const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                  QStringLiteral("Name der Ausgabedatei (Vorgabe: AUSGABE, wird zu AUSGABE.TEX); "
                                                 "\"-\" schreibt das Dokument auf die Standardausgabe und die "
                                                 "Ergebnisse auf die Standardfehlerausgabe."),
                                  QStringLiteral("NAME"), QStringLiteral("AUSGABE"));
  // Without a value name an option is a plain switch, read with isSet. Those with "NAME" or "N"
  // take an argument.
  const QCommandLineOption pdf(QStringLiteral("pdf"),
                               QStringLiteral("Übersetzt das Dokument nach dem Lauf mit pdflatex in NAME.PDF neben "
                                              "NAME.TEX (braucht texlive-latex-base und texlive-lang-german; "
                                              "nicht mit -o -). Nach einem TeX-Fehler bleibt das Protokoll von TeX "
                                              "als NAME.LOG."));
  const QCommandLineOption dimacs(QStringLiteral("dimacs"),
                                  QStringLiteral("Jede DATEI ist eine Formel im DIMACS-CNF-Format (Kommentare \"c\", "
                                                 "Problemzeile \"p cnf VARIABLEN KLAUSELN\", Klauseln mit 0 "
                                                 "abgeschlossen) und wird eine Klauselmenge, in der Reihenfolge der "
                                                 "Dateien; höchstens %1 MiB je Datei.")
                                      .arg(MaxInputMebibytes));
  const QCommandLineOption model(QStringLiteral("modell"),
                                 QStringLiteral("Nennt für jede erfüllbare Klauselmenge eine erfüllende Belegung "
                                                "aller ihrer Variablen, etwa \"erfüllbar mit X1=1, X2=0\"; mit "
                                                "--dimacs jeder Variablen der Problemzeile."));
  const QCommandLineOption json(QStringLiteral("json"),
                                QStringLiteral("Gibt die Ergebnisse als JSON Lines aus: ein Objekt je Klauselmenge "
                                               "({\"set\", \"verdict\", \"read\", dazu \"model\", \"reason\", \"warnings\"}), zuletzt "
                                               "eines für den Lauf ({\"document\", \"pdf\", \"error\"})."));
  const QCommandLineOption formulas(QStringLiteral("formel"),
                                    QStringLiteral("Jede Zeile der Eingabe ist eine Formel (Schreibweise oben); sie "
                                                   "wird Schritt für Schritt in eine Klauselmenge umgeformt, die dann "
                                                   "getestet wird. Leere Zeilen werden übergangen. Eine Formel, die "
                                                   "sich nicht lesen lässt, beendet den Aufruf mit Status 1, bevor "
                                                   "etwas geschrieben wird."));
  // The default stands only in the help text, not in the option: CliOptions starts with
  // DefaultThreads(), and ParseCliOptions replaces it when --threads is set. The one arg() fills
  // both %1.
  const QCommandLineOption threads(QStringLiteral("threads"),
                                   QStringLiteral("Bearbeitet bis zu N Klauselmengen gleichzeitig (höchstens %1); 1 "
                                                  "bearbeitet sie nacheinander. Das Dokument ist dasselbe. Vorgabe: die "
                                                  "Zahl der Prozessorkerne, höchstens %1.")
                                       .arg(SetsAhead::MaxThreads),
                                   QStringLiteral("N"));
  const QCommandLineOption steps(QStringLiteral("schritte"),
                                 QStringLiteral("Nur mit --json: jedes Objekt einer Klauselmenge bekommt ihre Schritte "
                                                "(\"steps\": Art, Variable, die Klauseln danach, höchstens 500 je "
                                                "Schritt)."));
  // No default here either, so that an absent option leaves stepSets empty, which differs from 0.
  const QCommandLineOption stepSets(QStringLiteral("schritte-bis"),
                                    QStringLiteral("Nur mit --schritte: die Schritte (und mit --loesungsweg Beweis, "
                                                   "Bild und begründete Belegung) nur in den Objekten der ersten N "
                                                   "Klauselmengen; die späteren bekommen \"detailsOmitted\": true. "
                                                   "Das Dokument enthält alle."),
                                    QStringLiteral("N"));
  const QCommandLineOption solution(QStringLiteral("loesungsweg"),
                                    QStringLiteral("Schreibt den Lösungsweg ins Dokument: zu jeder Resolution die "
                                                   "Resolventen mit ihren Elternklauseln, nach jeder unerfüllbaren "
                                                   "Klauselmenge den Resolutionsbeweis der leeren Klausel, nach jeder "
                                                   "erfüllbaren die erfüllende Belegung mit Begründung, am Ende eine "
                                                   "Übersicht; mit --json auch \"proof\" und \"assignment\"."));
  // This list, not the order of the definitions above, sets the order in the help: formulas stands
  // before model although it is made after it. An option left out here would be unknown to the
  // parser.
  return {output, pdf, dimacs, formulas, model, json, steps, stepSets, solution, threads};
}

}  // namespace

// hardware_concurrency() may return 0 when the number of cores is unknown; the clamp turns that
// into 1. The bounds are unsigned because std::clamp needs all three arguments of one type.
int DefaultThreads() {
  return static_cast<int>(
      std::clamp(std::thread::hardware_concurrency(), 1U, static_cast<unsigned>(SetsAhead::MaxThreads)));
}

// The steps depend on each other: the guess by name needs the files and the switches, the checks
// need the result of the guess, and the default "-" must come after the checks.
CliOptions ParseCliOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  Describe(parser);
  parser.addOption(HelpOption());
  parser.addVersionOption();
  // Kept in a list of its own because it is needed twice: for the parser, and for the known names
  // in the text of a parse error.
  QList<QCommandLineOption> own = RunCommandLineOptions();
  for (const QCommandLineOption& option : PracticeCommandLineOptions()) own << option;
  parser.addOptions(own);
  // parse() only reports failure, where process() would print its own message and end the program.
  // As it is tested first, --help beside an unknown option is still a usage error.
  if (!parser.parse(arguments)) {
    // help and version are not in own, so their names are added by hand.
    QStringList known{QStringLiteral("help"), QStringLiteral("version")};
    for (const QCommandLineOption& option : own) known << option.names();
    throw UsageError{ParseErrorText(parser, arguments, true, known)};
  }
  // showHelp and showVersion do not return, so nothing below runs for them. With both given, the
  // help is shown.
  if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
  if (parser.isSet(QStringLiteral("version"))) parser.showVersion();

  CliOptions options;
  options.output = parser.value(QStringLiteral("o"));
  options.pdf = parser.isSet(QStringLiteral("pdf"));
  options.dimacs = parser.isSet(QStringLiteral("dimacs"));
  options.formulas = parser.isSet(QStringLiteral("formel"));
  options.model = parser.isSet(QStringLiteral("modell"));
  options.json = parser.isSet(QStringLiteral("json"));
  options.steps = parser.isSet(QStringLiteral("schritte"));
  options.solution = parser.isSet(QStringLiteral("loesungsweg"));
  // Without the isSet test an absent option would hand StepSetCount an empty text and be refused
  // as no number.
  if (parser.isSet(QStringLiteral("schritte-bis"))) options.stepSets = StepSetCount(parser.value(QStringLiteral("schritte-bis")));
  if (parser.isSet(QStringLiteral("threads"))) options.threads = ThreadCount(parser.value(QStringLiteral("threads")));
  options.files = parser.positionalArguments();
  // The test for an empty list is needed because std::all_of is true for one: without it, clause
  // sets on standard input would be read as DIMACS. "a.cnf b.cnf.gz" gives true, "a.cnf b.txt"
  // false.
  options.dimacsByName = !options.dimacs && !options.formulas && !options.files.isEmpty() &&
                         !parser.isSet(QStringLiteral("pruefen")) &&
                         std::all_of(options.files.begin(), options.files.end(), NamedLikeDimacs);
  // From here on dimacs alone says how to read the input; dimacsByName only keeps that the names
  // decided it.
  options.dimacs = options.dimacs || options.dimacsByName;
  options.practice = ReadPracticeOptions(parser);
  // Before Check, so that --aufgaben with two files is told that it reads no input file, not that
  // one file is the limit.
  CheckPractice(options);
  Check(options);
  // Last, since CheckExercises refuses any file. With --aufgaben the list stays empty.
  if (options.files.isEmpty() && options.practice.exercises == 0) options.files << QStringLiteral("-");
  return options;
}

}  // namespace Kalotrax
