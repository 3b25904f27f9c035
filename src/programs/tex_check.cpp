// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/tex_check.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <array>

#include "support/run_error.h"

namespace Kalotrax {
namespace {

// What TeX needs besides pdflatex for the document's preamble.
constexpr std::array<const char*, 2> PreambleFiles{"babel.sty", "german.ldf"};

}  // namespace

QString TexPackagesHint() {
  return QStringLiteral("Unter Debian installieren: sudo apt-get install texlive-latex-base texlive-lang-german");
}

void CheckPdflatex() {
  if (QStandardPaths::findExecutable(QStringLiteral("pdflatex")).isEmpty()) {
    throw RunError(FileNotFound, QStringLiteral("pdflatex wurde nicht gefunden. %1.").arg(TexPackagesHint()));
  }
  // kpsewhich comes with pdflatex and finds files as TeX does.
  QStringList arguments{QStringLiteral("-progname=pdflatex")};
  for (const char* file : PreambleFiles) arguments << QString::fromLatin1(file);
  QProcess find;
  find.start(QStringLiteral("kpsewhich"), arguments, QIODevice::ReadOnly);
  const bool found = find.waitForFinished(60000) && find.exitStatus() == QProcess::NormalExit &&
                     find.readAllStandardOutput().count('\n') == qsizetype{PreambleFiles.size()};
  if (!found) {
    throw RunError(FileNotFound, QStringLiteral("LaTeX fehlt die deutsche Sprache (babel mit german.ldf). %1.")
                                     .arg(TexPackagesHint()));
  }
}

}  // namespace Kalotrax
