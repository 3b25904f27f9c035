// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/quit_on_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <csignal>

namespace Kalotrax {
namespace {

// A signal handler may do next to nothing: it writes a byte into this pipe,
// and the event loop, watching the other end, does the rest.
std::array<int, 2> wakeUp = {-1, -1};

extern "C" void WakeUp(int) {
  const char byte = 1;
  (void)!::write(wakeUp[1], &byte, 1);
}

constexpr std::array<int, 2> QuitSignals = {SIGTERM, SIGHUP};

}  // namespace

QuitOnSignals::QuitOnSignals(std::function<void()> quit, QObject* parent) : QObject(parent), quit_(std::move(quit)) {
  if (::pipe2(wakeUp.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;  // then the signals end the program as usual
  notifier_ = new QSocketNotifier(wakeUp[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    std::array<char, 16> bytes{};
    while (::read(wakeUp[0], bytes.data(), bytes.size()) > 0) {
    }
    quit_();
  });
  struct sigaction action {};
  action.sa_handler = WakeUp;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : QuitSignals) sigaction(signal, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals() {
  if (notifier_ == nullptr) return;
  for (const int signal : QuitSignals) std::signal(signal, SIG_DFL);
  ::close(wakeUp[0]);
  ::close(wakeUp[1]);
  wakeUp = {-1, -1};
}

}  // namespace Kalotrax
