// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Platform services for the window tests: a confirmation answered in advance,
// fixed draws, a clock that moves on by itself and a program end that returns.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <functional>
#include <vector>

#include "ui/form1.h"
#include "ui/platform.h"

namespace Kalotrax::Testing {

// The confirmation is answered without a box; errors and warnings show the
// real one, to be closed by the test (see OnNextMessageBox).
class FakeMessageBox : public SystemMessageBox {
 public:
  int AbortRetryIgnore(QWidget*, const QString& title, const QString& prompt,
                       int defaultButton) override {
    ++shown;
    lastTitle = title;
    lastPrompt = prompt;
    lastDefault = defaultButton;
    return answer;
  }

  int answer = AbortAnswer;
  int shown = 0;
  QString lastTitle;
  QString lastPrompt;
  int lastDefault = -1;
};

class FixedDraws : public RandomDraws {
 public:
  explicit FixedDraws(std::vector<double> draws = {0.0, 0.0}) : draws_(std::move(draws)) {}
  void SeedFromClock() override { ++seeded; }
  double Draw() override { return draws_.at(next_++); }

  int seeded = 0;

 private:
  std::vector<double> draws_;
  std::size_t next_ = 0;
};

// Every reading is `step` later than the one before.
class SteppingClock : public Clock {
 public:
  explicit SteppingClock(std::chrono::milliseconds step = std::chrono::milliseconds(100))
      : step_(step) {}
  std::chrono::steady_clock::time_point Now() override {
    ++readings;
    now_ += step_;
    return now_;
  }

  int readings = 0;

 private:
  std::chrono::milliseconds step_;
  std::chrono::steady_clock::time_point now_{};
};

class RecordingEnd : public ProgramEnd {
 public:
  void End(int exitCode) override { codes.push_back(exitCode); }
  bool Ended() const override { return !codes.empty(); }

  std::vector<int> codes;
};

struct FakePlatform {
  FakeMessageBox messageBox;
  FixedDraws random;
  SteppingClock clock;
  RecordingEnd end;

  Platform platform() { return {messageBox, random, clock, end}; }
};

// Polls until a QMessageBox is the active modal widget and hands it to
// `answer`, which looks at it and closes it.
inline void OnNextMessageBox(std::function<void(QMessageBox*)> answer) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, answer = std::move(answer)] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    timer->stop();
    timer->deleteLater();
    answer(box);
  });
  timer->start(10);
}

}  // namespace Kalotrax::Testing
