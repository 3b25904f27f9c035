// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's input of formulas (--formel): read whole and checked
// before the run begins.

#include <QtTest>

#include "cli/formula_input.h"

using namespace Kalotrax;

class TestFormulaInput : public QObject {
  Q_OBJECT

 private slots:
  // The whole input is checked: the message names the line as counted with
  // its blank lines and marks the place under the line as shown.
  void inputError() {
    try {
      (void)ReadFormulaLines("x1\n\n\tx2 & \x02 x3\n", QStringLiteral("f.txt"));
      QFAIL("read without error");
    } catch (const FormulaInputError& error) {
      QCOMPARE(error.line(), 3);
      QCOMPARE(error.column(), 7);
      QCOMPARE(error.message(), QStringLiteral("f.txt, Zeile 3, Spalte 7: Das Zeichen „U+0002“ gehört nicht zur "
                                               "Schreibweise der Formeln.\n"
                                               "  U+0009x2 & U+0002 x3\n"
                                               "             ^"));
    }
    QCOMPARE(ReadFormulaLines("\xEF\xBB\xBFx1\r\n  \r\n-x2\n\n", QStringLiteral("f.txt")),
             QStringList({"x1", "-x2"}));
  }
};

QTEST_GUILESS_MAIN(TestFormulaInput)
#include "tst_formula_input.moc"
