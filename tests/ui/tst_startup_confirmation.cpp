// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up confirmation: the prompt, the draws, the answer, and the
// real message box with its three buttons.

#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>

#include "fake_platform.h"
#include "ui/startup_confirmation.h"

using namespace Kalotrax;
using namespace Kalotrax::Testing;

namespace {

// The wording is compared character for character, so a change to the prompt's text has to be made
// here too. %1 stands where the prompt names the button to press; prompt() fills it with the name
// expected for the row's draw. The pieces join without line breaks into one paragraph.
const QString Disclaimer = QStringLiteral(
    "Dieses Programm habe ich geschrieben, um mir die Arbeit beim Lösen von schreibaufwändigen "
    "Resolutionsbeweisen zu erleichtern. Ich übernehme ABSOLUT KEINE HAFTUNG für irgendwelche "
    "Schäden oder Problemen, die durch die (ggf. unsachgemäße) Verwendung von (ggf. "
    "veränderten) Teilen dieses Programms oder des Programms selbst entstanden bzw. "
    "aufgetreten sind. Außerdem garantiere ich nicht, dass dieses Programm wirklich die "
    "richtige Lösung ausgibt. Sie müssen übrigens [%1] wählen, um dieses Programm zu starten. "
    "Die Ausgabe dieses Programms ist eine .TEX-Datei, die gesondert (in eine .PDF-, .DVI- "
    "oder was auch immer- Datei) übersetzt werden muss. Die hierfür nötigen Programme werden "
    "logischerweise nicht von mir mitgeliefert.");

}  // namespace

// Each slot ending in _data supplies the rows for the slot of the same name. The checks go from
// the prompt's text, through the decision with a fake box and fixed draws, to a whole Form1, and
// last to the real message box, which needs a live event loop and an active window.
class TestStartupConfirmation : public QObject {
  Q_OBJECT

 private slots:
  void prompt_data() {
    QTest::addColumn<double>("draw");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0.0 << "Abbrechen";
    // The rows sit on both sides of each third: 0.333 * 3 = 0.999 truncates to button 0, 0.334 * 3
    // = 1.002 to button 1, 0.666 * 3 = 1.998 still to 1 and 0.667 * 3 = 2.001 to button 2.
    QTest::newRow("0.333") << 0.333 << "Abbrechen";
    QTest::newRow("0.334") << 0.334 << "Wiederholen";
    QTest::newRow("0.666") << 0.666 << "Wiederholen";
    QTest::newRow("0.667") << 0.667 << "Ignorieren";
    // Just under 1 the product is 2.9999997, so the index stays at 2 and doesn't run past the last
    // button.
    QTest::newRow("just below 1") << 0.9999999 << "Ignorieren";
  }
  void prompt() {
    QFETCH(double, draw);
    QFETCH(QString, name);
    FixedDraws draws({draw});
    const QString prompt = StartupPrompt(RequiredButtonName(DrawButton(draws)));
    const qsizetype gap = prompt.indexOf(QStringLiteral("\r\n\r\n"));
    // A gap at 0 would mean an empty heading, and -1 that the blank line is missing; both fail
    // here, before the position is used to cut the text.
    QVERIFY(gap > 0);
    QVERIFY(!prompt.left(gap).contains(QLatin1Char('\r')) && !prompt.left(gap).contains(QLatin1Char('\n')));
    // The 4 skips the two CR LF pairs of the gap, so everything after it must equal the
    // disclaimer, with nothing added at the end.
    QCOMPARE(prompt.mid(gap + 4), Disclaimer.arg(name));
  }

  // Draws, answer: whether the program starts and which button is the default.
  void confirmation_data() {
    QTest::addColumn<double>("first");
    QTest::addColumn<double>("second");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<bool>("starts");

    // The second draw picks the default button by thirds as well, without regard to the button
    // asked for: 0.1 gives 0, 0.9 gives 2 (2.7 truncated) and 0.5 gives 1.
    QTest::newRow("Abbrechen asked, pressed") << 0.1 << 0.1 << int(AbortAnswer) << 0 << true;
    QTest::newRow("Wiederholen asked, pressed") << 0.5 << 0.9 << int(RetryAnswer) << 2 << true;
    QTest::newRow("Ignorieren asked, pressed") << 0.9 << 0.5 << int(IgnoreAnswer) << 1 << true;
    QTest::newRow("Abbrechen asked, Wiederholen") << 0.0 << 0.0 << int(RetryAnswer) << 0 << false;
    QTest::newRow("Wiederholen asked, Ignorieren") << 0.4 << 0.2 << int(IgnoreAnswer) << 0 << false;
    QTest::newRow("Ignorieren asked, Abbrechen") << 0.7 << 0.7 << int(AbortAnswer) << 2 << false;
    // An answer of 0 belongs to none of the three buttons and must count as a refusal, even though
    // the button asked for has index 0.
    QTest::newRow("no button") << 0.0 << 0.0 << 0 << 0 << false;
  }
  void confirmation() {
    QFETCH(double, first);
    QFETCH(double, second);
    QFETCH(int, answer);
    QFETCH(int, defaultButton);
    QFETCH(bool, starts);

    FakeMessageBox box;
    box.answer = answer;
    // Order matters: the first value decides the button the prompt asks for, the second the
    // default button.
    FixedDraws draws({first, second});
    QCOMPARE(StartupConfirmation(box, draws, nullptr), starts);
    QCOMPARE(draws.seeded, 1);
    QCOMPARE(box.shown, 1);
    QCOMPARE(box.lastTitle, QStringLiteral("Kalotrax"));
    QCOMPARE(box.lastDefault, defaultButton);
    // The expected name is worked out from the first draw again, so the rows needn't carry it: 0.4
    // * 3 = 1.2 gives index 1, Wiederholen.
    const QString asked = RequiredButtonName(static_cast<int>(first * 3));
    QVERIFY(box.lastPrompt.contains(QLatin1Char('[') + asked + QLatin1Char(']')));
  }

  // The first draw asks for Retry: that answer leaves the window idle, any
  // other shows it and quits.
  void loadAnswer_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("quits");
    QTest::newRow("asked button leaves the window idle") << int(RetryAnswer) << false;
    QTest::newRow("other button shows the window and quits") << int(IgnoreAnswer) << true;
  }
  void loadAnswer() {
    QFETCH(int, answer);
    QFETCH(bool, quits);
    FakePlatform fake;
    // 0.5 * 3 = 1.5 gives button 1, so Wiederholen is asked for; 0.0 makes Abbrechen the default.
    fake.random = FixedDraws({0.5, 0.0});
    fake.messageBox.answer = answer;
    Form1 form(fake.platform());
    form.Load();
    QCOMPARE(fake.messageBox.shown, 1);
    // The fake end just records its exit code, so the test goes on after quitting and can look at
    // the window.
    QCOMPARE(fake.end.codes, quits ? std::vector<int>{0} : std::vector<int>{});
    if (quits) QVERIFY(form.isVisible());
    QCOMPARE(form.Caption(), IdleTitle);
    // An empty Command1 caption is the mark of the quit procedure; after the right answer the
    // button is ready to start a run.
    QCOMPARE(form.Command1Caption(), quits ? QString() : StartCaption);
  }

  // The real box: critical icon, three labelled buttons left to right in
  // their order, the default from the second draw, answered by click or key.
  void messageBox_data() {
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<QString>("press");  // a button's caption or a key
    QTest::addColumn<int>("answer");

    // In the click and Alt rows the default differs from the button pressed, so an answer taken
    // from the default by mistake would fail. The Enter rows do the reverse: their answer follows
    // from the default alone.
    QTest::newRow("click Abbrechen") << 2 << "&Abbrechen" << int(AbortAnswer);
    QTest::newRow("click Wiederholen") << 0 << "&Wiederholen" << int(RetryAnswer);
    QTest::newRow("click Ignorieren") << 1 << "&Ignorieren" << int(IgnoreAnswer);
    QTest::newRow("Alt+A") << 1 << "Alt+A" << int(AbortAnswer);
    QTest::newRow("Alt+W") << 2 << "Alt+W" << int(RetryAnswer);
    QTest::newRow("Alt+I") << 0 << "Alt+I" << int(IgnoreAnswer);
    QTest::newRow("Enter, default Abbrechen") << 0 << "Enter" << int(AbortAnswer);
    QTest::newRow("Enter, default Wiederholen") << 1 << "Enter" << int(RetryAnswer);
    QTest::newRow("Enter, default Ignorieren") << 2 << "Enter" << int(IgnoreAnswer);
  }
  void messageBox() {
    QFETCH(int, defaultButton);
    QFETCH(QString, press);
    QFETCH(int, answer);

    const QString prompt = StartupPrompt(QStringLiteral("Wiederholen"));
    bool inspected = false;
    // The handler must be set up before AbortRetryIgnore is called, because that call returns only
    // once the box is answered. A failed check in here leaves just the lambda, not the test.
    OnNextMessageBox([&](QMessageBox* box) {
      inspected = true;
      // Should a check fail, the box must still go away.
      QTimer::singleShot(2000, box, [box] { box->done(0); });
      QCOMPARE(box->windowTitle(), QStringLiteral("Kalotrax"));
      QCOMPARE(box->icon(), QMessageBox::Critical);
      // The prompt separates lines with CR LF, while the box has to show plain LF.
      QCOMPARE(box->text(), QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
      QVERIFY(box->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
      // Brought to the foreground by itself; keys reach only the active window.
      QVERIFY(QTest::qWaitForWindowActive(box));
      QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
      // findChildren gives no promise about the order on screen, so the buttons are sorted by
      // their global x. From here on an index counts from the left, which is what defaultButton
      // means.
      std::sort(buttons.begin(), buttons.end(),
                [](QPushButton* a, QPushButton* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
      QStringList captions;
      for (QPushButton* b : buttons) captions << b->text();
      QCOMPARE(captions, QStringList({"&Abbrechen", "&Wiederholen", "&Ignorieren"}));
      QCOMPARE(box->defaultButton(), buttons[defaultButton]);

      if (press == "Enter") {
        // The key goes to the box itself, not to a button, so that the dialog has to pass it on to
        // its default button.
        QTest::keyClick(box, Qt::Key_Return);
      } else if (press.startsWith("Alt+")) {
        // Qt's letter keys follow one another as in ASCII: for "Alt+W" the offset is 'W' - 'A' =
        // 22, which gives Qt::Key_W.
        QTest::keyClick(box, Qt::Key(Qt::Key_A + (press.back().unicode() - 'A')), Qt::AltModifier);
      } else {
        for (QPushButton* b : buttons) {
          if (b->text() == press) b->click();
        }
      }
    });
    SystemMessageBox system;
    QCOMPARE(system.AbortRetryIgnore(nullptr, ApplicationTitle, prompt, defaultButton), answer);
    // Without this, a box that closed with the right answer but was not seen by the handler would
    // pass unchecked.
    QVERIFY(inspected);
  }
};

QTEST_MAIN(TestStartupConfirmation)
#include "tst_startup_confirmation.moc"
