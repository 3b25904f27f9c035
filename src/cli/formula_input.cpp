// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/formula_input.h"

#include "cli/cli_window.h"
#include "formula/conversion.h"
#include "formula/formula.h"
#include "formula/formula_set.h"
#include "run/normalise.h"
#include "run/stream_lines.h"

namespace Kalotrax {

QStringList ReadFormulaLines(const QByteArray& bytes, const QString& name) {
  const QString text = ClauseTextFromBytes(bytes);
  QStringList formulas;
  qint64 number = 0;
  for (const QStringView line : QStringView(text).split(u"\r\n")) {
    ++number;
    if (IsBlankFormulaLine(line) || IsCommentLine(line)) continue;
    try {
      (void)CheckFormula(line, MaxFormulaLiterals);
    } catch (const FormulaSyntaxError& error) {
      throw FormulaInputError(FormulaErrorMessage(name, number, line, error), number, error.column());
    }
    formulas << line.toString();
  }
  return formulas;
}

}  // namespace Kalotrax
