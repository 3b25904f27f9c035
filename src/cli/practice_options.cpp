// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/practice_options.h"

#include "cli/usage_error.h"
#include "support/visible_text.h"

namespace Kalotrax {
namespace {

// The whole text must be one decimal number: toInt clears `ok` for an empty text, for "3a" and for
// a number beyond int. It returns 0 then, so `ok` is asked before the range. Both bounds belong to
// the range.
int WholeNumber(const QString& option, const QString& value, int least, int most) {
  bool ok = false;
  const int number = value.toInt(&ok);
  if (!ok || number < least || number > most) {
    // The user's text goes in last: a "%2" typed in it would otherwise be taken for a place of the
    // next arg().
    throw UsageError{QStringLiteral("%1 braucht eine ganze Zahl von %2 bis %3, nicht \"%4\".")
                         .arg(option)
                         .arg(least)
                         .arg(most)
                         .arg(VisibleText(value))};
  }
  return number;
}

// toUInt itself keeps the range: "4294967295" passes, while "4294967296" and "-1" clear `ok`, so
// no bounds are compared here.
std::uint32_t Seed(const QString& value) {
  bool ok = false;
  const std::uint32_t seed = value.toUInt(&ok);
  if (!ok) throw UsageError{QStringLiteral("--seed braucht eine ganze Zahl von 0 bis 4294967295, nicht \"%1\".").arg(VisibleText(value))};
  return seed;
}

}  // namespace

// An option with a value name as its last part takes a value; "pruefen" has none and is a mere
// switch. ReadPracticeOptions asks for the same names as literals, so a name changed here must
// change there too: the parser answers false for an option it does not know.
std::vector<QCommandLineOption> PracticeCommandLineOptions() {
  return {
      {QStringLiteral("aufgaben"),
       QStringLiteral("Macht N Übungsaufgaben (1 bis %1): NAME.TEX das Aufgabenblatt, NAME-LOESUNG.TEX die Lösung, "
                      "NAME.TXT die Klauselmengen; mit --pdf auch beide PDFs. Der Startwert steht auf dem Blatt und "
                      "auf der Standardfehlerausgabe.")
           .arg(ExerciseRules::MostExercises),
       QStringLiteral("N")},
      {QStringLiteral("variablen"),
       QStringLiteral("Mit --aufgaben: die Variablen X1 bis XV jeder Aufgabe (%1 bis %2, Vorgabe %3).")
           .arg(ExerciseRules::FewestVariables)
           .arg(ExerciseRules::MostVariables)
           .arg(ExerciseRules::DefaultVariables),
       QStringLiteral("V")},
      {QStringLiteral("art"),
       QStringLiteral("Mit --aufgaben: erfuellbar, unerfuellbar oder gemischt (Vorgabe; jede Aufgabe zur Hälfte "
                      "das eine oder das andere)."),
       QStringLiteral("ART")},
      {QStringLiteral("seed"),
       QStringLiteral("Mit --aufgaben: der Startwert (0 bis 4294967295); derselbe gibt dieselben Aufgaben. "
                      "Vorgabe: ein neuer."),
       QStringLiteral("S")},
      {QStringLiteral("pruefen"),
       QStringLiteral("Prüft jede DATEI als Lösungsversuch: die erste Zeile die Klauselmenge, jede weitere die Menge "
                      "nach dem nächsten Schritt (\"leer\" oder ∅ ist die leere Menge), zuletzt das Urteil "
                      "\"erfüllbar\" oder \"unerfüllbar\". Exit-Status 0 wenn alles richtig ist, 1 bei einem "
                      "Fehler im Versuch, 2 bei falschem Aufruf oder einer Datei, die sich nicht lesen lässt.")},
  };
}

PracticeOptions ReadPracticeOptions(const QCommandLineParser& parser) {
  PracticeOptions practice;
  const bool exercises = parser.isSet(QStringLiteral("aufgaben"));
  practice.check = parser.isSet(QStringLiteral("pruefen"));
  if (!exercises) {
    // Without --aufgaben these would have no effect, so they are refused rather than ignored;
    // "--pruefen --seed 5" ends here as well.
    for (const char* option : {"variablen", "art", "seed"}) {
      if (parser.isSet(QString::fromLatin1(option))) {
        throw UsageError{QStringLiteral("--%1 gehört zu --aufgaben.").arg(QString::fromLatin1(option))};
      }
    }
    return practice;
  }
  if (practice.check) throw UsageError{QStringLiteral("--aufgaben und --pruefen schließen einander aus.")};
  // The least is 1, so that 0 exercises can only mean that --aufgaben was not given. Of an option
  // given twice, value() returns the last.
  practice.exercises =
      WholeNumber(QStringLiteral("--aufgaben"), parser.value(QStringLiteral("aufgaben")), 1, ExerciseRules::MostExercises);
  // Asked first, because value() of an option not given is an empty text, which WholeNumber
  // refuses; the default of PracticeOptions stays instead.
  if (parser.isSet(QStringLiteral("variablen"))) {
    practice.variables = WholeNumber(QStringLiteral("--variablen"), parser.value(QStringLiteral("variablen")),
                                     ExerciseRules::FewestVariables, ExerciseRules::MostVariables);
  }
  if (parser.isSet(QStringLiteral("art"))) {
    const QString art = parser.value(QStringLiteral("art"));
    const std::optional<ExerciseKind> kind = ExerciseKindFromName(art);
    if (!kind) throw UsageError{QStringLiteral("--art ist erfuellbar, unerfuellbar oder gemischt, nicht \"%1\".").arg(VisibleText(art))};
    practice.kind = *kind;
  }
  // Left empty when not given, so that "--seed 0" stays a seed of its own.
  if (parser.isSet(QStringLiteral("seed"))) practice.seed = Seed(parser.value(QStringLiteral("seed")));
  return practice;
}

}  // namespace Kalotrax
