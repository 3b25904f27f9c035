// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clause-set lines of a run, one after the other.

#include <functional>

#include "engine/input_line.h"

namespace Kalotrax {

class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line into `line`, whose room is reused; false after the last.
  virtual bool Next(InputLine& line) = 0;
  // `hook` is called before the source waits for more input (a terminal or
  // a pipe), so that what is made shows first; null for none. It throws
  // nothing; when it returns false the run cannot go on, and the lines end
  // there. A source that never waits ignores it.
  virtual void SetBeforeWait(const std::function<bool()>& /*hook*/) {}
};

}  // namespace Kalotrax
