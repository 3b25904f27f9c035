// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options of kalotrax-cli, read from its arguments.

#include <QString>
#include <QStringList>
#include <optional>

#include "cli/practice_options.h"
#include "cli/usage_error.h"

namespace Kalotrax {

// One thread per core, at most SetsAhead::MaxThreads.
int DefaultThreads();

struct CliOptions {
  QString output;  // as given to -o; "-" for standard output
  bool pdf = false;
  bool dimacs = false;
  bool dimacsByName = false;  // without --dimacs, as every file named ends in .cnf (.gz, .xz)
  bool formulas = false;
  bool model = false;
  bool json = false;
  bool steps = false;     // --schritte: each set's steps in its JSON object
  // --schritte-bis: the sets whose objects carry the steps (and the worked
  // solution's values); those after say "detailsOmitted". The document has all.
  std::optional<int> stepSets;
  bool solution = false;  // --loesungsweg: the worked solution in the document (and the JSON)
  // The threads the sets are made on: one per core, at most
  // SetsAhead::MaxThreads, unless --threads says otherwise; 1 makes them in turn.
  int threads = DefaultThreads();
  QStringList files;  // at least one; "-" is standard input (none with --aufgaben)
  PracticeOptions practice;

  bool ToStandardOutput() const { return output == QLatin1String("-"); }
};


// The options of `arguments` (the program's name first); --help and
// --version are answered here and end the program. Throws UsageError.
CliOptions ParseCliOptions(const QStringList& arguments);

}  // namespace Kalotrax
