// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/document_name.h"

#include <QUrl>

#include "support/file_name.h"
#include "support/visible_text.h"

namespace Kalotrax {
namespace {

// Turns the name typed for a document into its file name, or into a German message that says what
// is wrong with it. CheckDocumentName drops an optional ".tex" and then tests length, characters
// and first character in that order, so the first broken rule is the one reported and the file
// stays empty. The two functions after it encode a finished file name for a header and for a path.
bool Allowed(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '.' || u == '_' ||
         u == '-' || QStringView(u"ÄÖÜäöüß").contains(c);
}

const QString Rule = QStringLiteral(
    "erlaubt sind Buchstaben (auch Ä, Ö, Ü und ß), Ziffern und \u201E.\u201C, \u201E_\u201C, \u201E-\u201C");

}  // namespace

DocumentName CheckDocumentName(const QString& name) {
  DocumentName result;
  QString base = name;
  if (base.endsWith(QLatin1String(".tex"), Qt::CaseInsensitive)) base.chop(4);
  // Counts code points, not UTF-16 units, so a character stored as a surrogate pair counts once.
  const qsizetype length = base.toUcs4().size();
  if (length == 0) {
    result.error = QStringLiteral("Der Name des Dokuments ist leer.");
  } else if (length > MaxDocumentName) {
    result.error = QStringLiteral("Der Name ist %1 Zeichen lang; erlaubt sind höchstens %2 vor \u201E.TEX\u201C.")
                       .arg(length)
                       .arg(MaxDocumentName);
  } else if (const auto bad = std::find_if_not(base.cbegin(), base.cend(), Allowed); bad != base.cend()) {
    const qsizetype at = bad - base.cbegin();
    // Takes both halves of a surrogate pair into the message; the bound keeps the slice inside a
    // name that ends in a lone high surrogate.
    const qsizetype size = bad->isHighSurrogate() && at + 1 < base.size() ? 2 : 1;
    result.error = QStringLiteral("Das Zeichen \u201E%1\u201C ist im Namen nicht erlaubt; %2.")
                       .arg(VisibleText(QStringView(base).sliced(at, size)), Rule);
  } else if (base.front() == QLatin1Char('.') || base.front() == QLatin1Char('-')) {
    result.error = QStringLiteral("Der Name darf nicht mit \u201E.\u201C oder \u201E-\u201C beginnen.");
  } else {
    result.file = OutputFileName(base);
  }
  return result;
}

std::string DispositionName(const QString& file) {
  QByteArray ascii;
  // A quote or backslash would end or escape the quoted string; "ÜBUNG1.TEX" becomes "_BUNG1.TEX".
  for (const QChar c : file) ascii += c.unicode() < 0x80 && c != QLatin1Char('"') && c != QLatin1Char('\\')
                                         ? static_cast<char>(c.unicode())
                                         : '_';
  return "filename=\"" + ascii.toStdString() + "\"; filename*=UTF-8''" +
         QUrl::toPercentEncoding(file).toStdString();
}

std::string PathName(const QString& file) { return QUrl::toPercentEncoding(file).toStdString(); }

}  // namespace Kalotrax
