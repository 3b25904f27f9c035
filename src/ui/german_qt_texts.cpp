// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/german_qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace Kalotrax {

GermanQtTexts::GermanQtTexts() {
  qtBaseLoaded_ = qtBase_.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (qtBaseLoaded_) QCoreApplication::installTranslator(&qtBase_);
  // Installed last, so asked first.
  QCoreApplication::installTranslator(&commandLine_);
}

}  // namespace Kalotrax
