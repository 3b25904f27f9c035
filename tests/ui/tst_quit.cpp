// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The quit procedure: half a second of idle state with the event pump, then
// one end of the program, however it was reached.

#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "fake_platform.h"
#include "ui/quit.h"

using namespace Kalotrax;
using namespace Kalotrax::Testing;
using std::chrono::milliseconds;

namespace {

// Records the captions that each pump of the quit procedure finds.
class PumpRecorder : public Window {
 public:
  QString Caption() const override { return caption_; }
  void SetCaption(const QString& c) override { caption_ = c; }
  QString Command1Caption() const override { return command1_; }
  void SetCommand1Caption(const QString& c) override { command1_ = c; }
  QString Text1() const override { return {}; }
  void SetText1(const QString&) override {}
  QString Text2() const override { return {}; }
  void SetText2(const QString&) override {}
  void DoEvents(bool stalled) override {
    pumps.push_back({Caption(), Command1Caption(), stalled});
  }
  struct Pump {
    QString caption;
    QString command1;
    bool stalled;
  };
  std::vector<Pump> pumps;

 private:
  QString caption_;
  QString command1_;
};

}  // namespace

class TestQuit : public QObject {
  Q_OBJECT

 private slots:
  // The pump runs at least once and until half a second has passed.
  void pumpsForHalfASecond_data() {
    QTest::addColumn<int>("stepMs");
    QTest::addColumn<int>("pumps");
    QTest::newRow("100 ms a reading") << 100 << 5;
    QTest::newRow("499 ms a reading") << 499 << 2;
    QTest::newRow("500 ms a reading") << 500 << 1;
    QTest::newRow("an hour a reading") << 3600000 << 1;
  }
  void pumpsForHalfASecond() {
    QFETCH(int, stepMs);
    QFETCH(int, pumps);

    PumpRecorder window;
    window.SetCaption(ActiveTitle);
    window.SetCommand1Caption(CancelCaption);
    SteppingClock clock{milliseconds(stepMs)};
    RecordingEnd end;
    RunState state(window);
    QuitProcedure(window, state, clock, end);

    QCOMPARE(int(window.pumps.size()), pumps);
    for (const auto& pump : window.pumps) {
      QCOMPARE(pump.caption, IdleTitle);
      QCOMPARE(pump.command1, QString());
      QVERIFY(!pump.stalled);
    }
    QCOMPARE(end.codes, std::vector<int>{0});
  }

  void command2QuitsOnce() {
    FakePlatform fake;
    Form1 form(fake.platform());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    QCOMPARE(fake.end.codes, std::vector<int>{0});
    QCOMPARE(form.Caption(), IdleTitle);
    QCOMPARE(form.Command1Caption(), QString());
    QVERIFY(form.isVisible());
  }

  // A second click on Command2 during the half second quits from inside the
  // first; the program ends once, when the inner one is done.
  void nestedCommand2EndsOnce() {
    FakePlatform fake;
    Form1 form(fake.platform());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* command2 = form.findChild<QPushButton*>(QStringLiteral("Command2"));
    int innerReadings = -1;
    QTimer::singleShot(0, &form, [&] {
      const int before = fake.clock.readings;
      QTest::mouseClick(command2, Qt::LeftButton);
      innerReadings = fake.clock.readings - before;
    });
    QTest::mouseClick(command2, Qt::LeftButton);
    QCOMPARE(fake.end.codes, std::vector<int>{0});
    // The inner procedure waited its own half second: its deadline and five pumps.
    QCOMPARE(innerReadings, 6);
  }

  // Closing the window quits, unless the quit procedure has begun already.
  void closeWindow_data() {
    QTest::addColumn<QString>("command1");
    QTest::addColumn<int>("ends");
    QTest::newRow("idle") << "&Start" << 1;
    QTest::newRow("during a run") << "&Abbrechen" << 1;
    QTest::newRow("while quitting") << "" << 0;
  }
  void closeWindow() {
    QFETCH(QString, command1);
    QFETCH(int, ends);

    FakePlatform fake;
    Form1 form(fake.platform());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.SetCommand1Caption(command1);
    QVERIFY(form.close());
    QCOMPARE(int(fake.end.codes.size()), ends);
    QVERIFY(!form.isVisible());
  }

  void closeDuringQuitDoesNotQuitAgain() {
    FakePlatform fake;
    Form1 form(fake.platform());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTimer::singleShot(0, &form, [&] { form.close(); });
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Command2")), Qt::LeftButton);
    QCOMPARE(fake.end.codes, std::vector<int>{0});
    QVERIFY(!form.isVisible());
  }
};

QTEST_MAIN(TestQuit)
#include "tst_quit.moc"
