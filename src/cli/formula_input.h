// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// --formel: an input of formulas, one a line, read whole and checked before
// the run begins, then handed to the run line by line.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "run/formula_lines.h"  // FormulaLines, what the formulas read become
#include "support/run_error.h"

namespace Kalotrax {

// A formula of the input that cannot be read: the message names the input,
// the line and the column and shows the line with a mark under the place.
// One line that cannot be read: where, and why in one sentence.
struct FormulaLineError {
  qint64 line = 0;
  qsizetype column = 0;
  QString text;
};

class FormulaInputError : public RunError {
 public:
  // `all`: every line that cannot be read, the first one first.
  FormulaInputError(QString message, std::vector<FormulaLineError> all)
      : RunError(ErrorKind::InputInvalid, InvalidArgument, std::move(message)), all_(std::move(all)) {}
  qint64 line() const { return all_.front().line; }        // from 1, as the input counts its lines
  qsizetype column() const { return all_.front().column; } // in characters, from 1
  const std::vector<FormulaLineError>& All() const { return all_; }

 private:
  std::vector<FormulaLineError> all_;
};

// The formulas of `bytes` (UTF-8, Unix or Windows line ends), blank lines
// and comment lines left out; `name` names the input in messages. Throws FormulaInputError.
QStringList ReadFormulaLines(const QByteArray& bytes, const QString& name);

}  // namespace Kalotrax
