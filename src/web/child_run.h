// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of kalotrax-cli as a child process: started from an argument
// vector (never a shell) in a folder of its own, which is also its TMPDIR,
// with limits on address space, CPU time and file size, and ended with
// everything it started when its time is up, when the server stops, and
// when the server dies however it dies (the one starter of every run,
// run_starter.h, ends the groups once the server's end closes). The answer
// is read from the JSON Lines it prints.

#include <QJsonObject>
#include <QJsonArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/run_error.h"

namespace Kalotrax {

// The time and sizes come from the server's settings (WebOptions), which
// hold their defaults.
struct ChildLimits {
  std::chrono::milliseconds time{};
  std::uint64_t addressSpace = std::uint64_t{2} << 30;
  std::uint64_t fileSize = 0;  // each file the run writes
  std::uint64_t output = 0;    // what it may print
};

// The sets whose steps (and worked solution) a run's answer carries: those
// the page shows. The documents hold every set's; the steps of all sets would
// fill the results' room long before the documents fill theirs.
inline constexpr int StepSets = 200;

struct ChildRequest {
  std::string cli;     // absolute path of kalotrax-cli
  std::string folder;  // the run's own folder; input and documents live there
  std::string input;   // the clause sets' file name inside `folder`
  std::string name;    // the output name, a plain file name
  bool pdf = true;
  int stopFd = -1;     // readable once the server stops: the run ends as at its time limit
  int cancelFd = -1;   // readable once the run is cancelled (its client left, or asked)
  std::vector<std::string> mode;  // the options of the input mode, e.g. --dimacs
  bool solution = false;          // the worked solution (--loesungsweg)
  // When not empty: all of the child's options instead of those of a run
  // (--json, --modell, --schritte, the mode, --output), as for the page's practice;
  // the input, if any, follows them.
  std::vector<std::string> arguments = {};
};

// Each set as it ends, as the command line wrote it: {"set", "verdict", "model",
// "reason", "stop", ...}; of a practice run, each object with "steps" or "exercise".
using SetSink = std::function<void(const QJsonObject& set)>;
// The pages typeset so far: 0 as pdflatex begins, then each new count.
using PageSink = std::function<void(int pages)>;

struct ChildAnswer {
  int sets = 0;
  QString document;  // file names inside the folder, empty when there is none
  QString pdf;
  QString error;     // German, empty when the run went through
  ErrorKind errorKind = ErrorKind::Internal;  // beside an error: its cause
  int errorLine = 0;    // where the input cannot be read (a formula), from 1; 0 when nowhere
  int errorColumn = 0;  // in characters, from 1
  QJsonArray errors;    // every formula that cannot be read: {"line", "column", "text"}
  QJsonArray warnings;  // of the whole run, as the child gave them
  bool tooLarge = false;  // a file reached the size limit and the run was ended
};

// A run's files together beyond `limit` bytes, with what its .TEX and .PDF
// took (0: none): the run keeps its verdicts, no document.
QString DocumentTooLarge(std::uint64_t limit, std::uint64_t tex = 0, std::uint64_t pdf = 0);

// Throws RunError when the child cannot be started.
// When the time limit falls or a cancel comes while the PDF is typeset, every
// set is decided and the document whole: the answer keeps both, without a PDF.
ChildAnswer RunChild(const ChildRequest& request, const ChildLimits& limits, const SetSink& sink,
                     const PageSink& pages = {});

}  // namespace Kalotrax
