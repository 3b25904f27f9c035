// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// DIMACS CNF input: one formula becomes the clause-set line a user would
// type for it, and goes through the run like any typed line.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace Kalotrax {

struct DimacsFormula {
  // "{1, -2}, {3}"; a formula without clauses is a line of one blank, which
  // stays an empty set where an empty line between two others would vanish.
  QString line;
  QStringList warnings;  // German, each naming the file
  QString error;         // German, naming the file and line; empty when read
};

// `name` names the file in messages. Comment lines "c ...", one problem line
// "p cnf VARIABLES CLAUSES", then clauses as integers each closed by 0, over
// lines freely; a line "%" ends the formula.
DimacsFormula ReadDimacs(QByteArrayView bytes, const QString& name);

}  // namespace Kalotrax
