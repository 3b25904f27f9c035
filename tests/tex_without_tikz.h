// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A TeX search path with babel's German and nothing else, for TEXINPUTS:
// what the run's check needs is there, TikZ is not.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace TestUtil {

// Links babel.sty and german.ldf, as TeX finds them, into `folder`.
inline bool LinkGermanOnly(const QString& folder) {
  QProcess find;
  find.start(QStringLiteral("kpsewhich"),
             {QStringLiteral("-progname=pdflatex"), QStringLiteral("babel.sty"), QStringLiteral("german.ldf")});
  if (!find.waitForFinished(60000) || find.exitCode() != 0) return false;
  for (const QByteArray& path : find.readAllStandardOutput().trimmed().split('\n')) {
    const QString target = QString::fromLocal8Bit(path);
    if (!QFile::link(target, folder + QLatin1Char('/') + QFileInfo(target).fileName())) return false;
  }
  return true;
}

}  // namespace TestUtil
