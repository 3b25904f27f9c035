// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The protocol document compiled by pdflatex into NAME.PDF beside NAME.TEX.
// Every failure is a RunError with the German message.

#include <QString>
#include <cstdio>
#include <functional>

#include "support/run_error.h"

namespace Kalotrax {

// Where the pages typeset so far are told.
struct PdfProgress {
  std::FILE* terminal = nullptr;     // a line "pdflatex: Seite N", rewritten in place
  std::function<void(int)> pages;    // 0 as pdflatex begins, then each new count
};

struct PdfResult {
  QString pdf;      // the PDF written; empty when none
  int pages = 0;    // its pages, as TeX counted them
  QString warning;  // German, e.g. a document without pages
  bool interrupted = false;  // pdflatex was stopped on request
};

// NAME.TEX -> NAME.PDF (or another suffix for the log).
QString BesideDocument(const QString& texName, const QString& suffix);

// Deletes a former NAME.PDF and NAME.LOG, files or links (never followed),
// so that no PDF or log of an earlier run stays beside a new document.
void RemoveBesideDocument(const QString& texName);

// Runs pdflatex (found on PATH, never through a shell) in a temporary folder,
// with TeX's line buffer raised to the document's longest line, and moves
// the PDF next to the document; after a TeX error its log goes there as
// NAME.LOG. Leaves nothing else behind. `progress` is told the pages as TeX
// writes them. `interrupted` is asked while pdflatex runs; when it answers
// true, pdflatex is stopped and no PDF is written. The message of an error
// says that NAME.TEX is kept.
PdfResult CompileDocument(const QString& texName, const PdfProgress& progress, const std::function<bool()>& interrupted);

}  // namespace Kalotrax
