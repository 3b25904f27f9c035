// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the run driver needs of a window: captions, the two fields and the
// event pump. Form1 implements it with widgets, the command line with values.

#include <QString>

#include "window/line_source.h"
#include "engine/set_outcome.h"
#include "support/run_error.h"

namespace Kalotrax {

class Window {
 public:
  virtual ~Window() = default;

  virtual QString Caption() const = 0;
  virtual void SetCaption(const QString& caption) = 0;
  virtual QString Command1Caption() const = 0;
  virtual void SetCommand1Caption(const QString& caption) = 0;
  // Text1 uses CR LF line ends in both directions.
  virtual QString Text1() const = 0;
  virtual void SetText1(const QString& text) = 0;
  virtual QString Text2() const = 0;
  virtual void SetText2(const QString& text) = 0;

  // Process all pending events; a cancel or a quit is handled here.
  // `stalled`: the step cycle just done found no variable to eliminate while
  // its set is still active, so the set can never change by itself again.
  virtual void DoEvents(bool stalled) = 0;
  // True when DoEvents ends a stalled set by itself, as nobody can cancel
  // there: such a set gets the closing step of an undecided set first.
  virtual bool EndsStalledSets() const { return false; }

  // The clause-set lines read as a stream, normalised line by line, instead
  // of the text of Text1 (the command line's input); null for Text1.
  virtual LineSource* Lines() { return nullptr; }

  // True when every line is a formula, converted into the clause set that
  // is tested (the command line's --formel); the lines come checked.
  virtual bool ReadsFormulas() const { return false; }

  // A descriptor to write the document to instead of the named file (the
  // command line's standard output); -1 for the named file.
  virtual int ProtocolDescriptor() const { return -1; }

  // True once the program has been ended inside DoEvents. In the real
  // program ending never returns; the flag only matters where it is faked.
  virtual bool Ended() const { return false; }

  // True when a satisfiable set's outcome shall carry a model; read at the
  // start of a run. Recording one costs a little for every step.
  virtual bool WantsModels() const { return false; }
  // True when each set's outcome shall carry the set as read; read at the
  // start of a run. Writing it out costs a little for every set.
  virtual bool WantsSetsAsRead() const { return false; }
  // True when a clause set whose variables are all names ("A", "p1") is read
  // with them (the command line's); the window reads X1 to X99 only. Read at
  // the start of a run.
  virtual bool ReadsNames() const { return false; }
  // True when each line as typed is checked for what the reading passes
  // over or reads otherwise than meant; read at the start of a run. Not
  // for lines that no one typed (made from DIMACS).
  virtual bool ChecksInput() const { return true; }

  // The threads the driver may make clause sets on, read at the start of a
  // run; 1 makes them in turn. More only for a window whose DoEvents is that
  // of ValueWindow (it ends a stalled set, nothing else), as the sets made
  // ahead get that one. SetDone still comes in the order of the sets, on
  // the driver's thread.
  virtual int Threads() const { return 1; }

  // The document is open and its preamble written: from here on a run cut
  // short leaves it without its closing line.
  virtual void DocumentOpened() {}
  // A write of the document failed: it ends at its last whole line written,
  // not after the last set reported.
  virtual void DocumentCut() {}

  // A clause set of the run is finished.
  virtual void SetDone(int set, const SetOutcome& outcome) { (void)set, (void)outcome; }

  // An error ended the run; its message is German and names file or input.
  virtual void ReportError(const RunError& error) = 0;
};

}  // namespace Kalotrax
