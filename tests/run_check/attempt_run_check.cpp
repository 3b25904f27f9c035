// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QJsonDocument>

#include "practice/attempt_json.h"
#include "run/normalise.h"
#include "run_check/run_check.h"

namespace Kalotrax::Fuzz {

QString CheckAttemptRun(const QByteArray& bytes) {
  // Every line is run by the procedure again; a long input is the run's business.
  if (bytes.size() > 4096) return {};
  AttemptChecker checker;
  const AttemptCheck check = checker.Check(ClauseTextFromBytes(bytes).split(QStringLiteral("\r\n")));
  if (check.steps.empty()) return QStringLiteral("Versuch ohne Bericht");
  int last = 0;
  bool right = true;
  for (const StepCheck& step : check.steps) {
    if (step.text.isEmpty()) return QStringLiteral("Schritt ohne Text");
    if (!step.right && step.feedback.empty()) return QStringLiteral("falscher Schritt ohne Grund: ") + step.text;
    // Lines after the end, where only the verdict was due, share its number.
    if (step.first > step.last || step.first < last) {
      return QStringLiteral("Schrittnummern durcheinander: ") + step.text;
    }
    last = std::max(last, step.first);
    right = right && step.right;
    JsonWriter json;
    json.BeginObject();
    WriteStepCheck(json, step);
    json.EndObject();
    QJsonParseError error{};
    QJsonDocument::fromJson(json.Text(), &error);
    if (error.error != QJsonParseError::NoError) return QStringLiteral("JSON eines Schritts: ") + error.errorString();
  }
  if (right != check.right) return QStringLiteral("Gesamturteil des Versuchs widerspricht den Schritten");
  return {};
}

}  // namespace Kalotrax::Fuzz
