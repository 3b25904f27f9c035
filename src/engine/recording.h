// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a run records beyond the document, as its front end asks: off, the
// engine does nothing for it and every document is the plain one.

namespace Kalotrax {

struct Recording {
  // Each step as a value in the set's details (the command line's --json --schritte).
  bool steps = false;
  // The worked solution (--loesungsweg): the resolvents with their parents in
  // each resolution step, the resolution proof of an unsatisfiable set, the
  // reasons of a satisfiable set's assignment, the summary of the run.
  bool solution = false;
  // With the worked solution: TeX has TikZ, so the proof's picture is drawn
  // and the preamble loads it; without, a sentence stands in its place.
  bool tikz = false;

  bool Any() const { return steps || solution; }
};

}  // namespace Kalotrax
