// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_exercises.h"

#include <unistd.h>

#include <QRandomGenerator>

#include "cli/cli_options.h"
#include "cli/cli_window.h"
#include "cli/pdf.h"
#include "files/file_channel.h"
#include "practice/exercise_sheet.h"
#include "programs/console.h"
#include "programs/tex_check.h"
#include "protocol/protocol.h"
#include "run/run_driver.h"
#include "support/json_writer.h"

namespace Kalotrax {
namespace {

// Makes numbered exercises from one seed and writes them as three files: the sets as text, the
// exercise sheet and the worked solution, the last two also compiled to PDF on request.
// RunExercises makes all exercises in memory, then writes the files in a fixed order; the first
// RunError ends the writing and gives exit status 1. The report is collected and printed once to
// standard output, while the seed, warnings and errors go to standard error.
void Say(const QString& line) { Print(STDERR_FILENO, QStringLiteral("kalotrax-cli: ") + line + QLatin1Char('\n')); }

// NAME.TEX, NAME-LOESUNG.TEX and NAME.TXT from the output name.
struct SheetFiles {
  QString sheet;
  QString solution;
  QString sets;
};

// Dropping four characters relies on OutputFileName ending the name in ".TEX": AUSGABE becomes
// AUSGABE.TEX, its stem AUSGABE, and the others AUSGABE-LOESUNG.TEX and AUSGABE.TXT.
SheetFiles FilesOf(const QString& output) {
  const QString sheet = OutputFileName(output);
  const QString stem = sheet.chopped(4);
  return {sheet, stem + QStringLiteral("-LOESUNG.TEX"), stem + QStringLiteral(".TXT")};
}

// A file written whole through the document's channel, with its rules for
// links and locks.
void WriteFile(const QString& name, const std::string& bytes) {
  STD::OpenFile(name, ProtocolFile, QStringLiteral("Random"), 1);
  DocumentOf(ProtocolFile).Put(bytes);
  CloseAllFiles();
}

// The protocol document of the sets with the worked solution, made by the
// run driver as for any input with --loesungsweg.
void WriteSolution(const QString& name, const std::vector<Exercise>& exercises) {
  QStringList lines;
  // One set per line in the order of the exercises, so the solution follows the sheet.
  for (const Exercise& e : exercises) lines << e.line;
  CliWindow window(lines.join(QStringLiteral("\r\n")), name);
  RunSettings settings = CliSettings();
  settings.recording = Recording{false, true, TikzInstalled()};  // the worked solution, with its pictures
  RunDriver(window, window, settings).Command1Click();
  // The window collects errors instead of throwing them. The first is thrown here, so that
  // RunExercises handles it like a failed write.
  if (!window.Errors().empty()) throw RunError(window.FirstErrorKind(), FileNotFound, window.Errors().front());
}

QByteArray ExerciseJsonLine(const Exercise& e, std::uint32_t seed, int variables) {
  JsonWriter json;
  json.BeginObject().Key("exercise").Int(e.number).Key("seed").Int(seed).Key("variables").Int(variables);
  json.Key("verdict").String(VerdictWord(e.procedure.verdict)).Key("set").String(e.line).Key("clauses").BeginArray();
  for (const auto& clause : e.clauses) {
    json.BeginArray();
    for (const Literal l : clause) json.Int(l);
    json.EndArray();
  }
  json.EndArray().EndObject();
  return json.Take() + '\n';
}

QByteArray LastJsonLine(const SheetFiles& files, const QStringList& pdfs, const QString& error) {
  JsonWriter json;
  json.BeginObject().Key("document").String(files.sheet).Key("solution").String(files.solution);
  json.Key("sets").String(files.sets);
  // value() gives a null string for a missing index, so an empty list, as without --pdf or after
  // an error, needs no test of its own.
  json.Key("pdf").TextOrNull(pdfs.value(0)).Key("solutionPdf").TextOrNull(pdfs.value(1));
  json.Key("error").TextOrNull(error).EndObject();
  return json.Take() + '\n';
}

// Both documents compiled; the PDFs' names.
QStringList Typeset(const SheetFiles& files) {
  QStringList pdfs;
  // The sheet comes first: LastJsonLine takes index 0 for its PDF and index 1 for the solution's.
  for (const QString& tex : {files.sheet, files.solution}) {
    const PdfResult result = CompileDocument(tex, {::isatty(STDERR_FILENO) ? stderr : nullptr, {}}, [] { return false; });
    if (!result.warning.isEmpty()) Say(QStringLiteral("Warnung: ") + result.warning);
    pdfs << result.pdf;
  }
  return pdfs;
}

}  // namespace

int RunExercises(const CliOptions& options) {
  const PracticeOptions& practice = options.practice;
  // The test is whether a seed was given, not its value, so a given 0 is used as it stands.
  const std::uint32_t seed = practice.seed ? *practice.seed : QRandomGenerator::system()->generate();
  // Said before any work, so a run with a random seed can be repeated even if it fails later.
  Say(QStringLiteral("Startwert %1").arg(seed));
  ExerciseMaker maker;
  std::vector<Exercise> exercises;
  for (int n = 1; n <= practice.exercises; ++n) exercises.push_back(maker.Make(seed, n, practice.variables, practice.kind));
  const SheetFiles files = FilesOf(options.output);
  QByteArray report;
  for (const Exercise& e : exercises) {
    report += options.json ? ExerciseJsonLine(e, seed, practice.variables)
                           : QStringLiteral("Aufgabe %1: %2\n").arg(e.number).arg(VerdictWord(e.procedure.verdict)).toUtf8();
  }
  QStringList pdfs;
  QString error;
  try {
    // Checked before the first file is touched, so a failed check leaves the files of an earlier
    // run as they were.
    if (options.pdf) CheckPdflatex();
    const KeptLocks kept;  // the documents stay locked until their PDFs are written
    if (options.pdf) {
      RemoveBesideDocument(files.sheet);
      RemoveBesideDocument(files.solution);
    }
    // An error skips the files after it; nothing here removes those already written.
    WriteFile(files.sets, ExerciseLines(exercises));
    WriteFile(files.sheet, ExerciseSheet({seed, practice.variables, practice.kind}, exercises));
    WriteSolution(files.solution, exercises);
    // Set only once both documents are compiled.
    if (options.pdf) pdfs = Typeset(files);
  } catch (const RunError& e) {
    error = e.message();
  }
  // Added after the catch, so a failed run also ends with this object, its "error" filled.
  if (options.json) report += LastJsonLine(files, pdfs, error);
  Print(STDOUT_FILENO, QString::fromUtf8(report));
  if (error.isEmpty()) return 0;
  Say(error);
  return 1;
}

}  // namespace Kalotrax
