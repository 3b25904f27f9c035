// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_window.h"


namespace Kalotrax {

// Builds German texts for warnings, models and verdicts from the arguments alone, with no shared
// state. A warning passes through three steps: WarningLine puts set, line and column before the
// text of WarningText, which adds the advice of WarningHint if the kind has any.
QString WarningHint(const InputWarning& warning) {
  if (warning.kind == WarningKind::Formula) return QStringLiteral("Formeln liest kalotrax-cli mit --formel.");
  if (warning.kind == WarningKind::Dimacs) return QStringLiteral("Eine DIMACS-Datei liest kalotrax-cli mit --dimacs.");
  return QString();
}

QString WarningText(const InputWarning& warning) {
  const QString hint = WarningHint(warning);
  return hint.isEmpty() ? warning.text : warning.text + QLatin1Char(' ') + hint;
}

QString WarningLine(const InputWarning& warning) {
  const QString line = warning.line != warning.set && warning.line > 0
                           ? QStringLiteral(" (Zeile %1)").arg(warning.line)
                           : QString();
  // One arg() call fills all markers at once, so a "%1" in the warning's text stays.
  return QStringLiteral("Klauselmenge %1%2, Spalte %3: %4")
      .arg(QString::number(warning.set), line, QString::number(warning.column), WarningText(warning));
}

// An empty model gives an empty text.
QString ModelText(const std::vector<Assignment>& model, const std::vector<QString>& names) {
  QString text;
  for (const Assignment& a : model) {
    if (!text.isEmpty()) text += QLatin1String(", ");
    text += VariableName(names, a.variable) + QLatin1Char('=') + QLatin1Char(a.value ? '1' : '0');
  }
  return text;
}

QString VerdictText(const SetOutcome& outcome) {
  const QString word = VerdictWord(outcome.verdict);
  return outcome.verdict == Verdict::Stopped ? QStringLiteral("%1 (%2)").arg(word, outcome.reason) : word;
}

}  // namespace Kalotrax
