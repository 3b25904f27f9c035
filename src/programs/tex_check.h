// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the TeX that compiles the protocol document is installed.

#include <QString>

#include "programs/preamble_format.h"

namespace Kalotrax {

// "Unter Debian installieren: sudo apt-get install ..." (without a full stop).
QString TexPackagesHint();

// The path of pdflatex; throws a RunError naming the Debian packages when it is missing.
QString FindPdflatex();

// Throws a RunError naming the Debian packages when pdflatex, or what the
// document's preamble needs from TeX (babel's German), is missing.
void CheckPdflatex();

// Whether TeX finds TikZ (tikz.sty, Debian's texlive-pictures), which the
// picture of a resolution proof needs; the document goes without it.
bool TikzInstalled();
// The same, its answer kept in the formats' `folder` (the web server's, for its runs).
bool TikzInstalled(const FormatFolder& folder);

}  // namespace Kalotrax
