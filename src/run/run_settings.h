// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a run does beyond the window's fields, as one value handed to the
// run driver: where its lines come from and its document goes, what each
// set's outcome carries. The defaults are the window's, but for stalled sets.

#include "engine/recording.h"

namespace Kalotrax {

class LineSource;

struct RunSettings {
  // The clause-set lines read as a stream, normalised line by line, instead
  // of the text of Text1 (the command line's input); null for Text1.
  LineSource* lines = nullptr;
  // Every line is a formula, converted into the clause set that is tested
  // (the command line's --formel); the lines come checked.
  bool formulas = false;
  // A descriptor to write the document to instead of the file named by
  // Text2 (the command line's standard output); -1 for the named file.
  int protocolDescriptor = -1;
  // A satisfiable set's outcome carries a model; recording one costs a
  // little for every step.
  bool models = false;
  // Each set's outcome carries the set as read; writing it out costs a
  // little for every set.
  bool setsAsRead = false;
  // A clause set whose variables are all names ("A", "p1") is read with
  // them (the command line's); the window reads X1 to X99 only.
  bool names = false;
  // Each line as typed is checked for what the reading passes over or reads
  // otherwise than meant; not for lines that no one typed (made from DIMACS).
  bool checksInput = true;
  // The threads the driver may make clause sets on; 1 makes them in turn.
  // More only for a window whose event pump does nothing but what
  // ValueWindow's does, as the sets made ahead get that one.
  int threads = 1;
  // A set that no step can change any more gets the closing step of an
  // undecided set and ends. Off for the window only, where Abbrechen ends it.
  bool endsStalledSets = true;
  // What the outcomes and the document carry beyond that: the steps as
  // values, the worked solution.
  Recording recording = {};
};

}  // namespace Kalotrax
