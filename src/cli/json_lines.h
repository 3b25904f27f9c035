// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line's results as JSON Lines: one object per clause set as it
// ends, then one object for the run.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>

#include "engine/set_outcome.h"
#include "support/run_error.h"

namespace Kalotrax {

// One element of a "warnings" array: {"kind", "line", "column", "text"};
// a line or column of 0 is null.
struct JsonWarning {
  QString kind;  // "empty_clause", "clause_count", "variable_range", ...
  std::int64_t line = 0;
  std::int64_t column = 0;
  QString text;
  QString hint = {};  // the command line's advice ("hint"), apart from `text`; empty for none
};

// Which of a set's details (engine/set_details.h) its object shows.
struct JsonDetails {
  bool steps = false;     // "steps"
  bool solution = false;  // "proof" and "proofLength", or "assignment"
  bool omitted = false;   // neither, but "detailsOmitted": true (a set beyond --schritte-bis)
};

// {"set": 1, "verdict": "erfüllbar", "model": {"1": 1, "2": 0}}; "model" for
// a satisfiable set `withModel`, its variables in the order given, "reason"
// for a stopped set and for an undecided one that has a reason, "read" (the
// set as read) `withRead`, "warnings" when there are any: the outcome's,
// then `warnings`; then the `details` the outcome carries. Ends in LF.
QByteArray SetJsonLine(int set, const SetOutcome& outcome, bool withModel, bool withRead = false,
                       std::span<const JsonWarning> warnings = {}, const JsonDetails& details = {});

// {"pages": 12}: the pages typeset so far, from 0 as pdflatex begins.
// Ends in LF.
QByteArray PagesJsonLine(int pages);

// {"document": "NAME.TEX", "pdf": "NAME.PDF", "error": null}; an empty text
// is null, and beside an error its `kind` as "errorKind". A name that is no UTF-8 is shown with U+FFFD for its stray bytes
// and also given as "document_bytes" / "pdf_bytes", its bytes in base64.
// "warnings" (of the whole run) when there are any. Ends in LF.
QByteArray RunJsonLine(const QString& document, const QString& pdf, const QString& error, ErrorKind kind,
                       std::span<const JsonWarning> warnings = {});

class FormulaInputError;

// The run's object for a formula that cannot be read: as RunJsonLine without
// document (its "errorKind" "input_invalid"), plus "line" and "column" of the place (from 1), and "errors",
// every line that cannot be read ({"line", "column", "text"}). Ends in LF.
QByteArray FormulaErrorJsonLine(const FormulaInputError& error);

}  // namespace Kalotrax
