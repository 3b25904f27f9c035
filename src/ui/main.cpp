// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "support/command_line_german.h"
#include "ui/form1.h"
#include "ui/platform.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kalotrax"));
  QApplication::setApplicationVersion(QStringLiteral(KALOTRAX_VERSION));
  QApplication::setDesktopFileName(QStringLiteral("io.github.kalotrax.Kalotrax"));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/kalotrax/kalotrax.svg")));

  // The window speaks German, so do the text fields' own menus where Qt has them.
  QTranslator qtTranslator;
  if (qtTranslator.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&qtTranslator);
  }
  Kalotrax::CommandLineGerman commandLineGerman;
  QApplication::installTranslator(&commandLineGerman);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Testet Klauselmengen auf Erfüllbarkeit und schreibt jeden Schritt als LaTeX-Dokument."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.process(app);

  Kalotrax::SystemMessageBox messageBox;
  Kalotrax::SystemRandomDraws random;
  Kalotrax::SystemClock clock;
  Kalotrax::SystemProgramEnd end;
  Kalotrax::Form1 form({messageBox, random, clock, end});
  form.Load();
  form.show();
  return QApplication::exec();
}
