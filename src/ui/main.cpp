// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QIcon>

#include "ui/command_line.h"
#include "ui/form1.h"
#include "ui/german_qt_texts.h"
#include "ui/platform.h"
#include "ui/quit_on_signals.h"

int main(int argc, char** argv) {
  QApplication::setApplicationName(QStringLiteral("kalotrax"));
  QApplication::setApplicationVersion(QStringLiteral(KALOTRAX_VERSION));
  if (const std::optional<int> exitCode = Kalotrax::ReadWindowCommandLine(argc, argv)) return *exitCode;

  QApplication app(argc, argv);
  QApplication::setDesktopFileName(QStringLiteral("io.github.kalotrax.Kalotrax"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/kalotrax/kalotrax.svg")));
  // The window speaks German, so do the text fields' own menus.
  const Kalotrax::GermanQtTexts german;

  Kalotrax::SystemMessageBox messageBox;
  Kalotrax::SystemRandomDraws random;
  Kalotrax::SystemClock clock;
  Kalotrax::SystemProgramEnd end;
  Kalotrax::Form1 form({messageBox, random, clock, end});
  // As closing the window: the quit procedure, unless it has begun already.
  Kalotrax::QuitOnSignals quitOnSignals([&form] { form.close(); });
  form.Load();
  form.Show();
  return QApplication::exec();
}
