// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// kalotrax-bench-steps INPUT NAME: one run of the command line's window on
// INPUT, writing NAME.TEX, timing every step cycle (from one event pump to
// the next). Prints: slowest cycle in ms, number of cycles, document bytes.
#include <QByteArray>
#include <QFile>
#include <chrono>
#include <cstdio>

#include "cli/cli_window.h"
#include "run/normalise.h"
#include "run/run_driver.h"

namespace {

using Clock = std::chrono::steady_clock;

// The command line's window, with a stopwatch around its event pump.
class TimedWindow : public Kalotrax::CliWindow {
 public:
  using CliWindow::CliWindow;

  void DoEvents(bool stalled) override {
    const auto now = Clock::now();
    slowest_ = std::max(slowest_, now - last_);
    ++cycles_;
    CliWindow::DoEvents(stalled);
    last_ = Clock::now();
  }

  void Start() { last_ = Clock::now(); }
  double SlowestMs() const { return std::chrono::duration<double, std::milli>(slowest_).count(); }
  long Cycles() const { return cycles_; }

 private:
  Clock::time_point last_ = Clock::now();
  Clock::duration slowest_{};
  long cycles_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kalotrax-bench-steps INPUT NAME\n");
    return 2;
  }
  QFile in(QString::fromLocal8Bit(argv[1]));
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  TimedWindow window(Kalotrax::ClauseTextFromBytes(in.readAll()), QString::fromLocal8Bit(argv[2]));
  Kalotrax::RunDriver driver(window, window, Kalotrax::CliSettings());
  window.Start();
  driver.Command1Click();
  if (!window.Errors().empty()) {
    std::fprintf(stderr, "%s\n", qPrintable(window.Errors().front()));
    return 1;
  }
  std::printf("%.3f %ld\n", window.SlowestMs(), window.Cycles());
  return 0;
}
