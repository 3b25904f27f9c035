// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM and SIGHUP (a log-out, a shutdown) end the window program as its
// close button does, through the quit procedure, even in the middle of a run.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace Kalotrax {

class QuitOnSignals : public QObject {
  Q_OBJECT

 public:
  // `quit` runs in the event loop once one of the signals has come.
  explicit QuitOnSignals(std::function<void()> quit, QObject* parent = nullptr);
  ~QuitOnSignals() override;
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

 private:
  std::function<void()> quit_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace Kalotrax
