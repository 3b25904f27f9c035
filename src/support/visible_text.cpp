// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/visible_text.h"

namespace Kalotrax {
namespace {

bool IsHidden(char16_t c) {
  // The bidirectional embeddings, overrides and isolates would show a name
  // reversed or reordered.
  return c < 0x20 || (c >= 0x7F && c <= 0xA0) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}

}  // namespace

QString VisibleText(QStringView text, qsizetype most) {
  qsizetype end = text.size();
  if (most >= 0 && most < end) {
    end = most;
    // A pair of surrogates is one character and is never cut in two.
    if (end > 0 && text[end - 1].isHighSurrogate() && text[end].isLowSurrogate()) --end;
  }
  QString shown;
  shown.reserve(end + 1);
  for (qsizetype i = 0; i < end; ++i) {
    const char16_t c = text[i].unicode();
    if (!IsHidden(c)) {
      shown += QChar(c);
      continue;
    }
    shown += QStringLiteral("U+%1").arg(static_cast<unsigned>(c), 4, 16, QLatin1Char('0')).toUpper();
  }
  if (end < text.size()) shown += QStringLiteral("…");
  return shown;
}

}  // namespace Kalotrax
