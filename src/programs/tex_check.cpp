// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/tex_check.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <array>
#include <optional>

#include "programs/preamble_format.h"
#include "protocol/protocol.h"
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

QString FindPdflatex() {
  QString pdflatex = QStandardPaths::findExecutable(QStringLiteral("pdflatex"));
  if (pdflatex.isEmpty()) {
    throw RunError(FileNotFound, QStringLiteral("pdflatex wurde nicht gefunden. %1.").arg(TexPackagesHint()));
  }
  return pdflatex;
}

void CheckPdflatex() {
  FindPdflatex();
  // A current format of the document's preamble was made from babel's German,
  // and its stamp says that those files are still there, unchanged.
  if (const std::optional<FormatFolder> folder = RunFormatFolder();
      folder && FindFormat(*folder, PreambleText(Protocol::Preamble))) {
    return;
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
