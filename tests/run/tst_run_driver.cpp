// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include "run/normalise.h"
#include "test_util.h"

using Kalotrax::Verdict;
using TestUtil::Crlf;
using TestUtil::CrlfText;
using TestUtil::Run;

namespace {

// Lists the verdicts in the order of the window's results, one for each set, so that a test can
// compare the outcome of a whole run in one go.
QList<Verdict> Verdicts(const TestUtil::RunWindow& w) {
  QList<Verdict> out;
  for (const auto& r : w.Results()) out << r.verdict;
  return out;
}

// Notes the captions that each event pump of a run finds, and clicks
// Command1 in the pumps asked for, as a user would: nested in the run.
class PumpingWindow : public TestUtil::RunWindow {
 public:
  PumpingWindow(const QString& text1, const QString& text2, QList<int> clicks)
      : RunWindow(text1, text2), clicks_(std::move(clicks)) {}
  void DoEvents(bool stalled) override {
    // Counted before the lookup, so the numbers in clicks start at 1 for the first pump.
    ++pump_;
    // The click comes before the note, so the entry of this pump already shows its effect: a
    // cancel in pump 1 is noted as "frei" there.
    if (clicks_.contains(pump_)) driver->Command1Click();
    // A title other than the active one counts as "frei". The caption of Command1 is left out
    // while it is the cancel caption; another one is appended and so makes the comparison with the
    // expected list fail.
    seen << (Caption() == Kalotrax::ActiveTitle ? QStringLiteral("aktiv") : QStringLiteral("frei")) +
                (Command1Caption() == Kalotrax::CancelCaption ? QString() : QStringLiteral(" ") + Command1Caption()) +
                (stalled ? QStringLiteral(" steht") : QString());
  }
  // Not owned. The driver needs the window when it is built, so this is set afterwards, and it has
  // to be set before a run that has clicks, since DoEvents calls through it.
  Kalotrax::RunDriver* driver = nullptr;
  QStringList seen;  // after each pump

 private:
  QList<int> clicks_;
  int pump_ = 0;
};

}  // namespace

// Most tests let TestUtil::Run carry out a whole run and then look at the document and the
// window's fields. The tests of cancelling and of the pumps build a RunDriver themselves, because
// they need a window prepared beforehand or clicks during the run.
class TestRunDriver : public QObject {
  Q_OBJECT

 private slots:
  // The text is put between two line breaks, and then each pair of adjacent breaks becomes one, in
  // a single pass from left to right. That is why the expected texts start and end with a break,
  // and why an empty text, two breaks at first, gives one.
  void normalise_data() {
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("normalised");
    QTest::newRow("x upper-cased, blank after comma") << CrlfText("{x1, -x2}\n{x3}\n") << CrlfText("\n{X1, -X2}\n{X3}\n");
    QTest::newRow("empty") << "" << "\r\n";
    QTest::newRow("one blank line goes") << CrlfText("{x1}\n\n{x2}") << CrlfText("\n{X1}\n{X2}\n");
    QTest::newRow("two blank lines leave one") << CrlfText("{x1}\n\n\n{x2}") << CrlfText("\n{X1}\n\n{X2}\n");
    QTest::newRow("four line breaks become two") << CrlfText("a\n\n\n\nb") << CrlfText("\na\n\nb\n");
    // Five breaks are two pairs and one left over, so 2 + 1 = 3 remain; the result is not searched
    // again for new pairs.
    QTest::newRow("five become three") << CrlfText("a\n\n\n\n\nb") << CrlfText("\na\n\n\nb\n");
    // Pairs of breaks are merged before blanks are removed, so a line of blanks keeps its two
    // breaks apart and ends up as an empty line.
    QTest::newRow("blank-only line") << CrlfText("{x1}\n  \n{x2}") << CrlfText("\n{X1}\n\n{X2}\n");
    QTest::newRow("lone LF and CR end no line") << "{x1}\n{x2}\r{x3}" << "\r\n{X1}\n{X2}\r{X3}\r\n";
    QTest::newRow("commas and blanks") << "{ x1 ,X2,x3 }" << "\r\n{X1, X2, X3}\r\n";
    QTest::newRow("tabs and other letters stay") << "{\tY1,z}" << "\r\n{\tY1, z}\r\n";
  }
  void normalise() {
    QFETCH(QString, text1);
    QFETCH(QString, normalised);
    QCOMPARE(Kalotrax::NormaliseClauseText(text1), normalised);
  }

  // The last part of the path is upper-cased and gets the suffix unless it then ends in it; the
  // folder keeps its case, as it may name an existing one on a file system that tells cases apart.
  void outputFileName_data() {
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QString>("name");
    QTest::newRow("lower case") << "ausgabe" << "AUSGABE.TEX";
    QTest::newRow("suffix kept") << "out.tex" << "OUT.TEX";
    QTest::newRow("empty") << "" << ".TEX";
    // The trailing blank is part of the name, so the name does not end in the suffix and gets a
    // second one.
    QTest::newRow("suffix then blank") << "A.TEX " << "A.TEX .TEX";
    QTest::newRow("folder stays as typed") << "/tmp/Mein Ordner/bericht" << "/tmp/Mein Ordner/BERICHT.TEX";
    QTest::newRow("relative folder") << "sub/x.Tex" << "sub/X.TEX";
  }
  void outputFileName() {
    QFETCH(QString, text2);
    QFETCH(QString, name);
    QCOMPARE(Kalotrax::OutputFileName(text2), name);
  }

  void setsAndFields_data() {
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("sets");
    QTest::newRow("single line") << "{x1}" << "{X1}" << 1;
    QTest::newRow("single line with line break") << CrlfText("{x1}\n") << "{X1}" << 1;
    QTest::newRow("blank line disappears") << CrlfText("{x1}\n\n{x2}") << CrlfText("{X1}\n{X2}") << 2;
    QTest::newRow("two blank lines give an empty set") << CrlfText("{x1}\n\n\n{x2}") << CrlfText("{X1}\n\n{X2}") << 3;
    // The text ends in three breaks once the outer one is added; merging leaves two, and the empty
    // line between them counts as a set.
    QTest::newRow("final blank line gives an empty set") << CrlfText("{x1}\n\n") << CrlfText("{X1}\n") << 2;
    QTest::newRow("empty field") << "" << "" << 0;
    QTest::newRow("upper and lower x") << "{x1, X1 }" << "{X1, X1}" << 1;
  }
  void setsAndFields() {
    QFETCH(QString, text1);
    QFETCH(QString, shown);
    QFETCH(int, sets);
    Run run(text1);
    QCOMPARE(run.window.Text1(), shown);
    QCOMPARE(int(run.window.Results().size()), sets);
    // Headings and spacing are written only when there are several sets, so a lone set must show
    // neither.
    QCOMPARE(int(run.document.count("\\vspace{1cm}")), sets > 1 ? sets : 0);
    QCOMPARE(int(run.document.count("Klauselmenge}\\par")), sets > 1 ? sets : 0);
    QVERIFY(run.document.endsWith("\\end{document}\r\n"));
    QCOMPARE(run.window.Caption(), Kalotrax::IdleTitle);
    QCOMPARE(run.window.Command1Caption(), Kalotrax::StartCaption);
  }

  void emptyRunIsPreambleAndClosingLine() {
    // Braces, because with parentheses this line would declare a function instead of a variable.
    Run run{QString()};
    QCOMPARE(run.document, Expected::Preamble + Expected::ClosingLine);
    QVERIFY(run.window.Text2().endsWith(QLatin1String("/AUSGABE.TEX")));
  }

  void defaultInputIsSatisfiableInFourSteps() {
    Run run(CrlfText("{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\n"));
    QCOMPARE(run.document, Expected::DefaultInputDocument());
    QCOMPARE(run.window.Text1(), QStringLiteral("{X1, -X2, X3}, {-X4, X2}, {-X2, -X1}"));
    QCOMPARE(Verdicts(run.window), QList<Verdict>{Verdict::Satisfiable});
  }

  void severalSetsHaveHeadingsAndSpacing() {
    Run run(CrlfText("{x1}, {-x1}\n{x2}"));
    using namespace Expected;
    // The two sets end in different ways: resolving {X1} with {-X1} leaves a set holding the empty
    // clause, which is unsatisfiable, while the pure literal X2 removes the last clause and leaves
    // the empty set, which is satisfiable.
    QCOMPARE(run.document, Preamble + Heading(1) + Introduction("$\\{\\{X_{1}\\},\\:\\{\\neg X_{1}\\}\\}$") +
                               Resolution(1, "$\\{\\{\\}\\}$") + Unsatisfiable + SetSpacing + Heading(2) +
                               Introduction("$\\{\\{X_{2}\\}\\}$") + PureLiteral(2, true, "$\\{\\}$") + Satisfiable +
                               SetSpacing + ClosingLine);
    QCOMPARE(Verdicts(run.window), (QList<Verdict>{Verdict::Unsatisfiable, Verdict::Satisfiable}));
  }

  void emptySetIsSatisfiable() {
    // Three breaks in a row become two, so the middle one of three sets is empty and gets its
    // verdict straight after its introduction, without a step.
    Run run(CrlfText("{x1}\n\n\n{x2}"));
    QVERIFY(run.document.contains(Expected::Heading(2) + Expected::Introduction("$\\{\\}$") + Expected::Satisfiable +
                                  Expected::SetSpacing));
  }

  // The window of values ends a set that nothing can change by itself, with its closing step.
  void undecidedSetGetsItsClosingStep() {
    // X100 lies just outside the range X1 to X99 that the reason names. The second set shows that
    // the run goes on after an undecided one.
    Run run(CrlfText("{x100}\n{x1}"));
    QCOMPARE(Verdicts(run.window), (QList<Verdict>{Verdict::Undecided, Verdict::Satisfiable}));
    QCOMPARE(run.window.Results().front().reason, QStringLiteral("keine Variable zwischen X1 und X99 übrig"));
    QVERIFY(run.document.contains(Crlf("auf Erf\"ullbarkeit getestet.\n\n") + Expected::Undecided +
                                  Expected::SetSpacing));
  }

  void clauseLimitStopsOnlyThatSet() {
    QString blowUp;
    // Gives 182 clauses with X1 and 182 with -X1. Resolving on X1 pairs each with each: 182 * 182
    // = 33124, above the limit of 32767, whereas 181 * 181 = 32761 would stay below it. The
    // partner runs from X2 to X91 and so is never X1 itself; from i = 90 on the clauses repeat.
    for (int i = 0; i < 182; ++i) blowUp += QStringLiteral("{x1, x%1}, {-x1, -x%1}, ").arg(2 + i % 90);
    Run run(blowUp + QStringLiteral("\r\n{x1}, {-x1}"));
    QCOMPARE(Verdicts(run.window), (QList<Verdict>{Verdict::Stopped, Verdict::Unsatisfiable}));
    QCOMPARE(run.window.Results().front().reason, QStringLiteral("mehr als 32767 Klauseln"));
    // The resolution's result must not have been written. The searched text reaches into the
    // result as far as X2, because the second set also resolves on X1 and rightly writes the same
    // sentence, followed by the empty clause.
    QVERIFY(!run.document.contains("$X_{1}$ kommt in einigen Klauseln positiv und in anderen negiert vor. Durch die "
                                   "Resolution folgt nun:\r\n\r\n$\\{\\{X_{2}"));
    QVERIFY(run.document.endsWith("\\end{document}\r\n"));
  }

  void errorEndsTheRunNotTheProgram() {
    // Unlike the undecided X100, this number raises an error, and the third set is there to show
    // that nothing after it is worked on.
    Run run(CrlfText("{x1}\n{x70000}\n{x2}"), QStringLiteral("fehler"));
    QCOMPARE(int(run.window.Errors().size()), 1);
    QVERIFY(run.window.Errors().front().contains(QStringLiteral("70000")));
    QCOMPARE(run.window.Caption(), Kalotrax::IdleTitle);
    QCOMPARE(run.window.Command1Caption(), Kalotrax::StartCaption);
    // What was written stays: set 1 whole, the heading of set 2, no closing line.
    QVERIFY(run.document.endsWith(Crlf("\\vspace{1cm}\n\\par\\setcounter{countschritt}{0}\n"
                                       "\\textbf{2. Klauselmenge}\\par\\nopagebreak\n")));
  }

  void cancelBranch_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::newRow("cancel") << Kalotrax::CancelCaption << Kalotrax::IdleTitle;
    QTest::newRow("quitting") << QString() << Kalotrax::IdleTitle;
    QTest::newRow("other caption") << "Start" << Kalotrax::ActiveTitle;
  }
  void cancelBranch() {
    QFETCH(QString, caption);
    QFETCH(QString, title);
    // The document's folder does not exist and Text1 holds a small x, so a run started by mistake
    // could not pass unnoticed: it would have no place to write and would change the text to {X1}.
    TestUtil::RunWindow window(QStringLiteral("{x1}"), QStringLiteral("/nonexistent/never"));
    window.SetCaption(Kalotrax::ActiveTitle);
    window.SetCommand1Caption(caption);
    Kalotrax::RunDriver driver(window, window, TestUtil::NamesSettings());
    driver.Command1Click();
    QCOMPARE(window.Caption(), title);
    QCOMPARE(window.Command1Caption(), caption);
    QCOMPARE(window.Text1(), QStringLiteral("{x1}"));
    QVERIFY(window.Errors().empty());
  }

  // The title is active while a set is under way: its reading makes it so,
  // its verdict or a cancel ends it; Command1 says "&Abbrechen" from the
  // first set to the end of the run. A cancel ends the set under way only.
  void runStateInThePumps_data() {
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<bool>("endsStalled");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<QList<Verdict>>("verdicts");
    QTest::newRow("decided in the second cycle")
        << "{x1}" << QList<int>{} << true << QStringList{"aktiv", "frei"} << QList<Verdict>{Verdict::Satisfiable};
    QTest::newRow("two sets") << CrlfText("{x1}, {-x1}\n{x2}") << QList<int>{} << true
                              << QStringList{"aktiv", "frei", "aktiv", "frei"}
                              << QList<Verdict>{Verdict::Unsatisfiable, Verdict::Satisfiable};
    // The click in pump 1 leaves set 1 undecided, though its clauses are contradictory; set 2 then
    // becomes active and is decided as usual.
    QTest::newRow("a cancel ends the first set only")
        << CrlfText("{x1, x2}, {-x1}, {-x2}\n{x3}") << QList<int>{1} << true
        << QStringList{"frei", "aktiv", "frei"} << QList<Verdict>{Verdict::Undecided, Verdict::Satisfiable};
    // By pump 2 the set has its verdict, but Command1 still has the cancel caption, so the click
    // must neither alter that verdict nor start a second run inside the first.
    QTest::newRow("a click while not under way changes nothing more")
        << "{x1}" << QList<int>{2} << true << QStringList{"aktiv", "frei"} << QList<Verdict>{Verdict::Satisfiable};
    QTest::newRow("stalled set ended by the run") << "{x100}" << QList<int>{} << true << QStringList{"frei"}
                                                  << QList<Verdict>{Verdict::Undecided};
    // With endsStalledSets off, the set stays active through the stalled pumps 1 and 2 until the
    // click in pump 3 ends it; the verdict is the same as when the run ends it.
    QTest::newRow("stalled set ended by a cancel") << "{x100}" << QList<int>{3} << false
                                                   << QStringList{"aktiv steht", "aktiv steht", "frei steht"}
                                                   << QList<Verdict>{Verdict::Undecided};
  }
  void runStateInThePumps() {
    QFETCH(QString, text1);
    QFETCH(QList<int>, clicks);
    QFETCH(bool, endsStalled);
    QTemporaryDir dir;
    PumpingWindow window(text1, dir.filePath(QStringLiteral("pumpen")), clicks);
    Kalotrax::RunSettings settings = TestUtil::NamesSettings();
    settings.endsStalledSets = endsStalled;
    Kalotrax::RunDriver driver(window, window, settings);
    // Must come before the click below, as the pumps of that run already use the pointer.
    window.driver = &driver;
    driver.Command1Click();
    QTEST(window.seen, "seen");
    QTEST(Verdicts(window), "verdicts");
    QCOMPARE(window.Caption(), Kalotrax::IdleTitle);
    QCOMPARE(window.Command1Caption(), Kalotrax::StartCaption);
    QVERIFY(window.Errors().empty());
  }

  void linesCutFromAManyLineText() {
    QString text;
    // The numbers go round from 1 to 99, so each set can be decided: i = 98 gives X99 and i = 99
    // gives X1 again. The break after the last line adds no set, which leaves exactly 3000.
    for (int i = 0; i < 3000; ++i) text += QStringLiteral("{x%1}\r\n").arg(i % 99 + 1);
    Run run(text);
    QCOMPARE(int(run.window.Results().size()), 3000);
    QVERIFY(run.document.contains("\\textbf{3000. Klauselmenge}"));
    QVERIFY(run.document.contains("$\\{\\{X_{99}\\}\\}$"));
  }
};

QTEST_GUILESS_MAIN(TestRunDriver)
#include "tst_run_driver.moc"
