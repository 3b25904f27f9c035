// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Qt's own texts in German whatever the locale: the standard menus and
// dialogs from Qt's translations (qtbase_de), the command-line parser's from
// our own table. Installed while the object lives; needs the application.

#include <QTranslator>

#include "programs/command_line_german.h"

namespace Kalotrax {

class GermanQtTexts {
 public:
  GermanQtTexts();
  GermanQtTexts(const GermanQtTexts&) = delete;
  GermanQtTexts& operator=(const GermanQtTexts&) = delete;

  // False when Qt's translations are not installed: its menus stay English.
  bool QtBaseLoaded() const { return qtBaseLoaded_; }

 private:
  QTranslator qtBase_;
  CommandLineGerman commandLine_;
  bool qtBaseLoaded_ = false;
};

}  // namespace Kalotrax
