// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The check for TeX with the real TeX: a search path with babel's German
// and nothing else passes the run's check but not the picture's.

#include <QTemporaryDir>
#include <QtTest>

#include "programs/tex_check.h"
#include "tex_without_tikz.h"

using namespace Kalotrax;
using TestUtil::LinkGermanOnly;

class TestTexCheck : public QObject {
  Q_OBJECT

 private slots:
  void withoutTikz() {
    QVERIFY(TikzInstalled());
    // A TeX search path with babel's German and nothing else: the run's check
    // passes, the picture's does not.
    QTemporaryDir tree;
    QVERIFY(LinkGermanOnly(tree.path()));
    const QByteArray before = qgetenv("TEXINPUTS");
    qputenv("TEXINPUTS", tree.path().toLocal8Bit());
    bool tikz = true;
    bool checked = false;
    try {
      CheckPdflatex();
      checked = true;
      tikz = TikzInstalled();
    } catch (...) {
    }
    if (before.isNull()) {
      qunsetenv("TEXINPUTS");
    } else {
      qputenv("TEXINPUTS", before);
    }
    QVERIFY(checked);
    QVERIFY(!tikz);
  }
};

QTEST_GUILESS_MAIN(TestTexCheck)
#include "tst_tex_check.moc"
