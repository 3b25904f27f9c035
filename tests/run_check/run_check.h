// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One whole run of the command line's window on arbitrary bytes, with every
// property that must hold afterwards checked. Shared by the fuzz target and
// the regression test of the inputs it found.

#include <QByteArray>
#include <QString>

namespace Kalotrax::Fuzz {

// Runs `bytes` as the clause-set text with Text2 set to `outputBase` (an
// absolute path; the document is outputBase + ".TEX" with the last part
// upper-cased). Sets are cancelled once the document has passed 4 MB. Every
// satisfiable set's model is checked against the set as read. The bytes
// are also run as formulas, one a line, and checked against their truth tables.
// Returns what went wrong, or an empty text.
QString CheckRun(const QByteArray& bytes, const QString& outputBase);

// The bytes as a student's attempt, one set a line: every step reported,
// a wrong one with its reason, the numbers in order, the JSON well formed.
QString CheckAttemptRun(const QByteArray& bytes);

}  // namespace Kalotrax::Fuzz
