// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Formulas as a run's lines (RunSettings::formulas), read and checked before
// the run begins.

#include <QString>
#include <QStringList>
#include <utility>

#include "run/line_source.h"

namespace Kalotrax {

// The formulas as the run's lines, each as it stands.
class FormulaLines : public LineSource {
 public:
  explicit FormulaLines(QStringList lines) : lines_(std::move(lines)) {}
  bool Next(InputLine& line) override {
    if (next_ >= lines_.size()) return false;
    line.text = lines_[next_++];
    line.normalised = true;  // a formula is read as it stands
    return true;
  }

 private:
  QStringList lines_;
  qsizetype next_ = 0;
};

}  // namespace Kalotrax
