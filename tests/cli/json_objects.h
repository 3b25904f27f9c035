// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The sets' objects of the command line's JSON Lines.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

// The JSON objects of the sets, in order.
inline QList<QJsonObject> SetObjects(const QByteArray& lines) {
  QList<QJsonObject> sets;
  for (const QByteArray& line : lines.split('\n')) {
    const QJsonObject o = QJsonDocument::fromJson(line).object();
    if (o.contains(QLatin1String("set"))) sets.push_back(o);
  }
  return sets;
}
