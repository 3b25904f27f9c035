// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/platform.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <array>
#include <cstdlib>

namespace Kalotrax {

namespace {

// A label breaks lines at LF; a CR of its own would start one more.
QString ForDisplay(const QString& text) {
  return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Plain text shows any markup in a message literally. exec() blocks until the box is closed but
// keeps handling events meanwhile.
void ShowPlain(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(icon, title, ForDisplay(text), QMessageBox::Ok, parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace

// The answer comes from the button's position: index 0, 1 or 2 plus AbortAnswer gives 3, 4 or 5.
// The array order must therefore match ConfirmationAnswer.
int SystemMessageBox::AbortRetryIgnore(QWidget* parent, const QString& title,
                                       const QString& prompt, int defaultButton) {
  QMessageBox box(parent);
  box.setIcon(QMessageBox::Critical);
  box.setWindowTitle(title);
  box.setTextFormat(Qt::PlainText);
  box.setText(ForDisplay(prompt));
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  // One role for all three keeps them in this order whatever the style prefers.
  const std::array<QPushButton*, 3> buttons = {
      box.addButton(QStringLiteral("&Abbrechen"), QMessageBox::ActionRole),
      box.addButton(QStringLiteral("&Wiederholen"), QMessageBox::ActionRole),
      box.addButton(QStringLiteral("&Ignorieren"), QMessageBox::ActionRole),
  };
  if (defaultButton >= 0 && defaultButton < 3) {
    box.setDefaultButton(buttons[static_cast<std::size_t>(defaultButton)]);
  }
  // Runs once exec() has started its event loop, when the box is already on screen; raising it
  // earlier would have no effect.
  QTimer::singleShot(0, &box, [&box] {
    box.raise();
    box.activateWindow();
  });
  box.exec();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (box.clickedButton() == buttons[i]) return AbortAnswer + static_cast<int>(i);
  }
  // No button of the three was clicked. StartupConfirmation takes 0 as a wrong answer.
  return 0;
}

void SystemMessageBox::Critical(QWidget* parent, const QString& title, const QString& text) {
  ShowPlain(QMessageBox::Critical, parent, title, text);
}

void SystemMessageBox::Warning(QWidget* parent, const QString& title, const QString& text) {
  ShowPlain(QMessageBox::Warning, parent, title, text);
}

// The seed is the milliseconds since midnight, at most 86399999, so it fits 32 bits. Unseeded, the
// generator would repeat the same sequence at every start.
void SystemRandomDraws::SeedFromClock() {
  generator_.seed(static_cast<std::mt19937::result_type>(QTime::currentTime().msecsSinceStartOfDay()));
}

// A double holds every 32-bit value exactly, so nothing rounds up: 2147483648 gives 0.5.
double SystemRandomDraws::Draw() {
  // 32 random bits over 2^32: never 1.
  return static_cast<double>(generator_()) / 4294967296.0;
}

// std::exit does not destroy the local objects of main, so QuitProcedure closes the files before
// it calls this.
void SystemProgramEnd::End(int exitCode) { std::exit(exitCode); }

}  // namespace Kalotrax
