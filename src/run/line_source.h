// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The normalised clause-set lines of a run, one after the other.

#include <QString>

namespace Kalotrax {

class LineSource {
 public:
  virtual ~LineSource() = default;
  // The next line into `line`, whose room is reused; false after the last.
  virtual bool Next(QString& line) = 0;
};

}  // namespace Kalotrax
