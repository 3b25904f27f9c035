// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clause-set lines of a run, one after the other.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Kalotrax {

// A clause-set line as its source has it: a text as the set reads it (the
// source normalised it already, or it is read as it stands), or the bytes of
// the input, normalised where the set is made (NormaliseLine), which may be
// another thread.
struct InputLine {
  QString text;             // the line as the set reads it, when `normalised`
  bool normalised = false;
  QString typed;            // and then the line as it was typed, when the source has it
  std::string bytes;        // else its bytes, without the line break, as typed
  bool ended = false;       // and whether a line break ended it
  std::int64_t number = 0;  // the input line, from 1; 0 when the source does not count them
  std::int64_t column = 0;  // characters of the input line before this one (a line cut in two)

  // The length of the line as it came: characters of `text`, or bytes.
  std::size_t Size() const { return normalised ? static_cast<std::size_t>(text.size()) : bytes.size(); }
};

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
