// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs through the window: a whole run, a cancel, quitting during a run, the
// other captions of Command1, the box that reports an error and the one that
// says, after the run, what its sets met.

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "expected_document.h"
#include "fake_platform.h"

using namespace Kalotrax;
using namespace Kalotrax::Testing;
using namespace Expected;

namespace {

QByteArray ReadFile(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return "(missing)";
  return file.readAll();
}

// Counts the step cycles that found nothing to do.
class CountingForm1 : public Form1 {
 public:
  using Form1::Form1;
  void DoEvents(bool stalled) override {
    if (stalled) ++stalledCycles;
    Form1::DoEvents(stalled);
  }
  int stalledCycles = 0;
};

}  // namespace

class TestForm1Run : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    previous_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path()));
    fake_ = std::make_unique<FakePlatform>();
    form_ = std::make_unique<CountingForm1>(fake_->platform());
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  void cleanup() {
    form_.reset();
    fake_.reset();
    QDir::setCurrent(previous_);
    dir_.reset();
  }

  void defaultInputRunsToItsDocument() {
    QTest::mouseClick(Button("Command1"), Qt::LeftButton);

    QCOMPARE(form_->Text1(), QStringLiteral("{X1, -X2, X3}, {-X4, X2}, {-X2, -X1}"));
    QCOMPARE(form_->Text2(), QStringLiteral("AUSGABE.TEX"));
    QCOMPARE(Button("Command1")->text(), QStringLiteral("&Start"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("Kalotrax"));
    QVERIFY(fake_->end.codes.empty());
    QCOMPARE(ReadFile(QStringLiteral("AUSGABE.TEX")), DefaultInputDocument());
  }

  // The signs of the textbook are read as meant, and the field shows the line
  // as read; a line wholly in braces is read without its outer pair.
  void textbookSignsReadAsMeant_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("document");
    const QByteArray oneThenOther = Preamble + Introduction("$\\{\\{X_{1}\\},\\:\\{\\neg X_{1}\\}\\}$") +
                                    Resolution(1, "$\\{\\{\\}\\}$") + Unsatisfiable + ClosingLine;
    QTest::newRow("not signs") << QStringLiteral("{x1}, {¬x1}") << QStringLiteral("{X1}, {-X1}") << oneThenOther;
    QTest::newRow("tilde") << QStringLiteral("{x1}, {~x1}") << QStringLiteral("{X1}, {-X1}") << oneThenOther;
    QTest::newRow("exclamation mark") << QStringLiteral("{x1}, {! x1}") << QStringLiteral("{X1}, {-X1}") << oneThenOther;
    QTest::newRow("set in braces") << QStringLiteral("{{x1}, {¬x1}}") << QStringLiteral("{{X1}, {-X1}}") << oneThenOther;
    QTest::newRow("or signs") << QStringLiteral("{x1 ∨ x2 | ¬x2}")
                              << QStringLiteral("{X1, X2, -X2}")
                              << Preamble + Introduction("$\\{\\{X_{1},\\:X_{2},\\:\\neg X_{2}\\}\\}$") +
                                     Tautologies("$\\{\\}$") + Satisfiable + ClosingLine;
  }
  void textbookSignsReadAsMeant() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, document);
    form_->SetText1(typed);
    // No box: nothing is warned of.
    QTest::mouseClick(Button("Command1"), Qt::LeftButton);
    QCOMPARE(form_->Text1(), shown);
    QCOMPARE(ReadFile(QStringLiteral("AUSGABE.TEX")), document);
  }

  // The first set can never be decided; a click on "&Abbrechen" ends it, and
  // the two sets after it are decided as usual.
  void cancelFirstOfThreeSets() {
    form_->SetText1(QStringLiteral("{x100}\r\n{x1}\r\n{-x2}"));
    QString captionWhileRunning;
    QTimer::singleShot(50, form_.get(), [this, &captionWhileRunning] {
      captionWhileRunning = Button("Command1")->text();
      QTest::mouseClick(Button("Command1"), Qt::LeftButton);
    });
    // After the cancel too, the run's one box: X100 is never eliminated.
    QString box;
    OnNextMessageBox([&box](QMessageBox* shown) {
      box = shown->text();
      shown->accept();
    });
    QTest::mouseClick(Button("Command1"), Qt::LeftButton);

    QVERIFY2(box.startsWith(QStringLiteral("Klauselmenge 1, Zeile 1, Spalte 3: X100 liegt nicht")), qPrintable(box));
    QCOMPARE(captionWhileRunning, QStringLiteral("&Abbrechen"));
    QCOMPARE(Button("Command1")->text(), QStringLiteral("&Start"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("Kalotrax"));
    // Waiting for the click, not spinning: a spinning loop makes thousands.
    QVERIFY2(form_->stalledCycles < 20, qPrintable(QString::number(form_->stalledCycles)));
    QCOMPARE(ReadFile(QStringLiteral("AUSGABE.TEX")),
             Preamble + Heading(1) + Introduction("$\\{\\{X_{100}\\}\\}$") + SetSpacing + Heading(2) +
                 Introduction("$\\{\\{X_{1}\\}\\}$") + PureLiteral(1, true, "$\\{\\}$") + Satisfiable + SetSpacing +
                 Heading(3) + Introduction("$\\{\\{\\neg X_{2}\\}\\}$") + PureLiteral(2, false, "$\\{\\}$") +
                 Satisfiable + SetSpacing + ClosingLine);
  }

  // Quitting while a set runs: the program ends once, from inside the run,
  // and the document keeps what was written, without its closing line.
  void quitDuringRun_data() {
    QTest::addColumn<bool>("byClosing");
    QTest::newRow("Command2") << false;
    QTest::newRow("closing the window") << true;
  }
  void quitDuringRun() {
    QFETCH(bool, byClosing);

    form_->SetText1(QStringLiteral("{x100}\r\n{x1}"));
    QTimer::singleShot(50, form_.get(), [this, byClosing] {
      if (byClosing) {
        form_->close();
      } else {
        QTest::mouseClick(Button("Command2"), Qt::LeftButton);
      }
    });
    QTest::mouseClick(Button("Command1"), Qt::LeftButton);

    QCOMPARE(fake_->end.codes, std::vector<int>{0});
    QCOMPARE(Button("Command1")->text(), QString());
    QCOMPARE(form_->windowTitle(), QStringLiteral("Kalotrax"));
    QCOMPARE(ReadFile(QStringLiteral("AUSGABE.TEX")),
             Preamble + Heading(1) + Introduction("$\\{\\{X_{100}\\}\\}$"));
  }

  // Any caption but "&Start" starts nothing; "&Abbrechen" and "" set the idle title.
  void command1OtherCaptions_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("titleAfter");
    QTest::newRow("quitting") << "" << "Kalotrax";
    QTest::newRow("cancel") << "&Abbrechen" << "Kalotrax";
    QTest::newRow("other") << "&Weiter" << "Kalotrax [aktiv]";
  }
  void command1OtherCaptions() {
    QFETCH(QString, caption);
    QFETCH(QString, titleAfter);

    form_->SetCaption(ActiveTitle);
    form_->SetCommand1Caption(caption);
    const QString text1 = form_->Text1();
    QTest::mouseClick(Button("Command1"), Qt::LeftButton);

    QCOMPARE(form_->windowTitle(), titleAfter);
    QCOMPARE(Button("Command1")->text(), caption);
    QCOMPARE(form_->Text1(), text1);
    QCOMPARE(form_->Text2(), QStringLiteral("AUSGABE"));
    QVERIFY(!QFile::exists(QStringLiteral("AUSGABE.TEX")));
    QVERIFY(fake_->end.codes.empty());
  }

  void errorBoxForMissingFolder() {
    form_->SetText1(QStringLiteral("{X1}"));
    form_->SetText2(QStringLiteral("kein-ordner/ausgabe"));
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString captionWhileShown;
    OnNextMessageBox([&](QMessageBox* box) {
      text = box->text();
      icon = box->icon();
      title = box->windowTitle();
      captionWhileShown = form_->windowTitle();
      box->accept();
    });
    QTest::mouseClick(Button("Command1"), Qt::LeftButton);

    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(title, QStringLiteral("Kalotrax"));
    QVERIFY2(text.contains(QStringLiteral("kein-ordner/AUSGABE.TEX")), qPrintable(text));
    QCOMPARE(captionWhileShown, QStringLiteral("Kalotrax"));
    QCOMPARE(form_->windowTitle(), QStringLiteral("Kalotrax"));
    QCOMPARE(Button("Command1")->text(), QStringLiteral("&Start"));
    QCOMPARE(form_->Text1(), QStringLiteral("{X1}"));
    QCOMPARE(form_->Text2(), QStringLiteral("kein-ordner/AUSGABE.TEX"));
    QVERIFY(fake_->end.codes.empty());
  }

  // After the run, with its document closed, one box says what needs saying:
  // the stopped sets and the warnings, each quoting its line as typed; no
  // more than 20 lines. A run without any shows none.
  void oneBoxAfterTheRun_data() {
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QStringList>("lines");  // the lines of the box, "..." for any
    QTest::newRow("plain input") << QStringLiteral("{x1}, {-x1}") << QStringList();
    const QString limit = QStringLiteral("{x1}, ").repeated(32768);
    QTest::newRow("stopped set and warnings")
        << QStringLiteral("{x1 / x2}, {-x1}\r\n") + limit + QStringLiteral("\r\n{x1, y1}")
        << QStringList{QStringLiteral("Klauselmenge 1, Zeile 1, Spalte 5: Das Zeichen „/“ wird überlesen, mit dem "
                                      "Rest des Literals („/X2“); Literale einer Klausel werden mit „,“ getrennt. (eingegeben: „{x1 / x2}, {-x1}“)"),
                       QStringLiteral("Die Klauselmenge 2 wurde abgebrochen: mehr als 32767 Klauseln."),
                       QStringLiteral("Klauselmenge 3, Zeile 3, Spalte 6: Das Zeichen „y“ wird überlesen, mit dem "
                                      "Rest des Literals („y1“); Variablen heißen x1 bis x99. (eingegeben: „{x1, y1}“)")};
    QStringList many;
    for (int i = 0; i < 20; ++i) many << QStringLiteral("...");
    many << QStringLiteral("… und 5 weitere");
    // Each set decided: in the window an undecided one would run until cancelled.
    QTest::newRow("at most 20 lines") << QStringLiteral("{x1, y1}\r\n").repeated(25) << many;
  }
  void oneBoxAfterTheRun() {
    QFETCH(QString, text1);
    QFETCH(QStringList, lines);
    form_->SetText1(text1);
    QString text;
    int boxes = 0;
    QString command1WhileShown;
    QByteArray documentWhileShown;
    if (!lines.isEmpty()) {
      OnNextMessageBox([&](QMessageBox* box) {
        ++boxes;
        text = box->text();
        command1WhileShown = Button("Command1")->text();
        documentWhileShown = ReadFile(QStringLiteral("AUSGABE.TEX"));
        box->accept();
      });
    }
    // A box where none is due would wait for an answer: the click would not return.
    QTest::mouseClick(Button("Command1"), Qt::LeftButton);
    QCOMPARE(boxes, lines.isEmpty() ? 0 : 1);
    if (lines.isEmpty()) return;
    const QStringList shown = text.split(QLatin1Char('\n'));
    QCOMPARE(shown.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (lines[i] != QStringLiteral("...")) QCOMPARE(shown[i], lines[i]);
    }
    QCOMPARE(command1WhileShown, QStringLiteral("&Start"));
    QVERIFY(documentWhileShown.endsWith("\\end{document}\r\n"));
  }

 private:
  QPushButton* Button(const char* name) { return form_->findChild<QPushButton*>(QLatin1String(name)); }

  std::unique_ptr<QTemporaryDir> dir_;
  QString previous_;
  std::unique_ptr<FakePlatform> fake_;
  std::unique_ptr<CountingForm1> form_;
};

QTEST_MAIN(TestForm1Run)
#include "tst_form1_run.moc"
