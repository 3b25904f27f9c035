// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The services of the desktop that the window reaches through small
// interfaces, so that tests can answer, fix and observe them.

#include <QString>
#include <chrono>
#include <random>

class QWidget;

namespace Kalotrax {

// The title of the window when idle and of every message box.
inline const QString ApplicationTitle = QStringLiteral("Kalotrax");

// The three buttons of the start-up confirmation, with the numbers the
// message box answers.
enum ConfirmationAnswer : int { AbortAnswer = 3, RetryAnswer = 4, IgnoreAnswer = 5 };

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // Modal, critical icon, buttons Abort, Retry, Ignore from left to right,
  // brought to the foreground; `defaultButton` 0, 1 or 2. Answers 3, 4 or 5.
  virtual int AbortRetryIgnore(QWidget* parent, const QString& title, const QString& prompt,
                               int defaultButton) = 0;
  virtual void Critical(QWidget* parent, const QString& title, const QString& text) = 0;
  virtual void Warning(QWidget* parent, const QString& title, const QString& text) = 0;
};

class RandomDraws {
 public:
  virtual ~RandomDraws() = default;
  virtual void SeedFromClock() = 0;
  // Uniform in [0, 1).
  virtual double Draw() = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic: only differences mean something.
  virtual std::chrono::steady_clock::time_point Now() = 0;
};

class ProgramEnd {
 public:
  virtual ~ProgramEnd() = default;
  // Ends the program at once; returns only where it is faked.
  virtual void End(int exitCode) = 0;
  virtual bool Ended() const { return false; }
};

// ---------------------------------------------------------------------------
// The real services.

class SystemMessageBox : public MessageBox {
 public:
  int AbortRetryIgnore(QWidget* parent, const QString& title, const QString& prompt,
                       int defaultButton) override;
  void Critical(QWidget* parent, const QString& title, const QString& text) override;
  void Warning(QWidget* parent, const QString& title, const QString& text) override;
};

class SystemRandomDraws : public RandomDraws {
 public:
  void SeedFromClock() override;
  double Draw() override;

 private:
  std::mt19937 generator_;
};

class SystemClock : public Clock {
 public:
  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
};

class SystemProgramEnd : public ProgramEnd {
 public:
  [[noreturn]] void End(int exitCode) override;
};

// The services one window uses; they must outlive it.
struct Platform {
  MessageBox& messageBox;
  RandomDraws& random;
  Clock& clock;
  ProgramEnd& end;
};

}  // namespace Kalotrax
