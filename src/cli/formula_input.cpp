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
  // Every line is read: the first error is the message, and all of them are listed.
  QString first;
  std::vector<FormulaLineError> all;
  for (const QStringView line : QStringView(text).split(u"\r\n")) {
    ++number;
    if (IsBlankFormulaLine(line) || IsCommentLine(line)) continue;
    try {
      (void)CheckFormula(line, MaxFormulaLiterals);
    } catch (const FormulaSyntaxError& error) {
      if (all.empty()) {
        first = FormulaErrorMessage(name, number, line, error);
        if (error.LooksLikeClauseSet()) first += QStringLiteral("\n  Klauselmengen liest kalotrax-cli ohne --formel.");
      }
      all.push_back({number, error.column(), error.message()});
      continue;
    }
    formulas << line.toString();
  }
  if (!all.empty()) throw FormulaInputError(first, std::move(all));
  return formulas;
}

}  // namespace Kalotrax
