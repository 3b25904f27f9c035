// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/command_line_german.h"

#include <QHash>

namespace Kalotrax {

// Looks a text up by the exact bytes of `source`, and only in the parser's own context; the
// disambiguation and the number play no part. A null QString means "not translated", on which Qt
// goes on to other translators or shows the source text.
QString CommandLineGerman::translate(const char* context, const char* source, const char*, int) const {
  if (qstrcmp(context, "QCommandLineParser") != 0) return QString();
  // Each key has to match Qt's wording byte for byte, or that text stays English. "%1" must stay
  // in the German, as the parser fills it in after the translation.
  static const QHash<QByteArray, QString> german = {
      {"Displays help on commandline options.", QStringLiteral("Zeigt diese Hilfe an.")},
      {"Displays help, including generic Qt options.", QStringLiteral("Zeigt die Hilfe samt den Qt-Optionen an.")},
      {"Displays help including Qt specific options.", QStringLiteral("Zeigt die Hilfe samt den Qt-Optionen an.")},
      {"Displays version information.", QStringLiteral("Zeigt die Versionsnummer an.")},
      {"Usage: %1", QStringLiteral("Aufruf: %1")},
      {"Options:", QStringLiteral("Optionen:")},
      {"Arguments:", QStringLiteral("Argumente:")},
      {"[options]", QStringLiteral("[Optionen]")},
      {"Unknown option '%1'.", QStringLiteral("Unbekannte Option \u201E%1\u201C.")},
      {"Unknown options: %1.", QStringLiteral("Unbekannte Optionen: %1.")},
      {"Missing value after '%1'.", QStringLiteral("Nach \u201E%1\u201C fehlt ein Wert.")},
      {"Unexpected value after '%1'.", QStringLiteral("Unerwarteter Wert nach \u201E%1\u201C.")},
  };
  // A text that is not in the table gives a null QString.
  return german.value(QByteArray(source));
}

}  // namespace Kalotrax
