// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_lines.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "cli/cli_window.h"

namespace Kalotrax {
namespace {

QJsonValue TextOrNull(const QString& text) { return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text); }

QByteArray Line(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n'; }

}  // namespace

QByteArray SetJsonLine(int set, const SetOutcome& outcome, bool withModel) {
  QJsonObject object{{QStringLiteral("set"), set}, {QStringLiteral("verdict"), VerdictWord(outcome.verdict)}};
  if (outcome.verdict == Verdict::Stopped) object.insert(QStringLiteral("reason"), outcome.reason);
  if (outcome.verdict == Verdict::Satisfiable && withModel) {
    QJsonObject model;
    for (const Assignment& a : outcome.model) model.insert(QString::number(a.variable), a.value ? 1 : 0);
    object.insert(QStringLiteral("model"), model);
  }
  return Line(object);
}

QByteArray RunJsonLine(const QString& document, const QString& pdf, const QString& error) {
  return Line(QJsonObject{{QStringLiteral("document"), TextOrNull(document)},
                          {QStringLiteral("pdf"), TextOrNull(pdf)},
                          {QStringLiteral("error"), TextOrNull(error)}});
}

}  // namespace Kalotrax
