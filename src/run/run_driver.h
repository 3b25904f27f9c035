// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Click of Command1: a whole run with caption "&Start", a cancel with
// "&Abbrechen" or the empty caption. Runs nested inside its own event pump.

#include <QString>
#include <memory>
#include <string>

#include "run/line_source.h"
#include "run/window.h"

namespace Kalotrax {

class Engine;

class RunDriver {
 public:
  explicit RunDriver(Window& window);
  RunDriver(const RunDriver&) = delete;
  RunDriver& operator=(const RunDriver&) = delete;
  ~RunDriver();

  void Command1Click();

 private:
  void Run();
  // False when the program was ended inside the event pump.
  bool RunSets();
  // One clause set made here, then reported; false when the program was
  // ended inside the event pump.
  bool RunSetInTurn(const RawLine& raw, int set, bool several);

  Window& window_;
  std::unique_ptr<Engine> engine_;  // behind a pointer: the window needs no engine header
  QString line_;         // the clause-set line handed to the reader
  bool checksInput_ = true;  // of the run under way
  // The set heading, made anew for every set in the same room.
  // measured: 20,000 short sets take 110 M instructions instead of 120 M.
  std::string heading_;
};

// The German message for a failed allocation.
QString OutOfMemoryMessage();

// The four normalisation pairs applied to CR LF + Text1 + CR LF.
QString NormaliseClauseText(const QString& text1);
// The last three pairs, which act within a line, applied to one line.
QString NormaliseClauseLine(QString line);
// Text2 in upper case (only after the last "/", and only what reads as
// characters), with ".TEX" when missing.
QString OutputFileName(const QString& text2);
// Nothing but dots before ".TEX" in the last part of the name: the file
// would be hidden, or named like a folder ("..TEX" from ".", "...TEX" from "..").
bool NamesNoFile(const QString& name);

}  // namespace Kalotrax
