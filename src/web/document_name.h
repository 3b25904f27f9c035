// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one rule for the name of a run's document on the server: what the page
// previews while the name is typed and what a run accepts are both this.

#include <QString>

namespace Kalotrax {

inline constexpr int MaxDocumentName = 64;  // characters before ".TEX"

struct DocumentName {
  QString file;   // the document's file name as kalotrax-cli makes it, e.g. "ÜBUNG1.TEX"
  QString error;  // German, empty when the name is accepted
};

// 1 to 64 characters before an optional ".tex" (any case): letters A-Z and
// a-z, the umlauts and ß, digits and "." "_" "-", not beginning with "." or
// "-". Upper-cased as the command line does it (ß becomes SS).
DocumentName CheckDocumentName(const QString& name);

// The file name for a Content-Disposition header: an ASCII fallback and the
// UTF-8 form that browsers prefer.
std::string DispositionName(const QString& file);

// The file name as it goes into a path of an address.
std::string PathName(const QString& file);

}  // namespace Kalotrax
