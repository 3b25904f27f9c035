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

// kpsewhich comes with pdflatex and finds files as TeX does: true when it
// finds every one of `files`.
bool TexFinds(const QStringList& files) {
  QProcess find;
  find.start(QStringLiteral("kpsewhich"), QStringList{QStringLiteral("-progname=pdflatex")} + files,
             QIODevice::ReadOnly);
  return find.waitForFinished(60000) && find.exitStatus() == QProcess::NormalExit &&
         find.readAllStandardOutput().count('\n') == files.size();
}

}  // namespace

QString TexPackagesHint() {
  return QStringLiteral("Unter Debian installieren: sudo apt-get install texlive-latex-base texlive-lang-german");
}

void CheckPdflatex() {
  if (QStandardPaths::findExecutable(QStringLiteral("pdflatex")).isEmpty()) {
    throw RunError(FileNotFound, QStringLiteral("pdflatex wurde nicht gefunden. %1.").arg(TexPackagesHint()));
  }
  QStringList files;
  for (const char* file : PreambleFiles) files << QString::fromLatin1(file);
  if (!TexFinds(files)) {
    throw RunError(FileNotFound, QStringLiteral("LaTeX fehlt die deutsche Sprache (babel mit german.ldf). %1.")
                                     .arg(TexPackagesHint()));
  }
}

bool TikzInstalled() { return TexFinds({QStringLiteral("tikz.sty")}); }

}  // namespace Kalotrax
