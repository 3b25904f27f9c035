// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Searching UTF-16 text, inline for the loops of std.cpp, for the searches
// that run once per line (line breaks, the characters of the replacements):
// memchr on the bytes has the least set-up cost of all the searches at hand.

#include <QStringView>
#include <algorithm>
#include <bit>
#include <cstring>

namespace Kalotrax::TextSearch {

// The index of the first `c` at or after `from`, -1 if none.
inline qsizetype FindChar(QStringView text, qsizetype from, char16_t c) {
  const auto low = static_cast<unsigned char>(c & 0xFF);
  if constexpr (std::endian::native != std::endian::little) return text.indexOf(QChar(c), from);
  if (low == 0 || from >= text.size()) return from >= text.size() ? -1 : text.indexOf(QChar(c), from);
  const char* const base = reinterpret_cast<const char*>(text.utf16());
  const char* p = base + 2 * from;
  const char* const end = base + 2 * text.size();
  while (p < end) {
    const void* hit = std::memchr(p, low, static_cast<std::size_t>(end - p));
    if (hit == nullptr) return -1;
    const qsizetype byte = static_cast<const char*>(hit) - base;
    // A hit on the high byte of another character is passed over.
    if (byte % 2 == 0 && text[byte / 2].unicode() == c) return byte / 2;
    p = static_cast<const char*>(hit) + 1;
  }
  return -1;
}

// The index of the first `lookedFor` (not empty) at or after `from`, -1 if none.
inline qsizetype FindText(QStringView text, QStringView lookedFor, qsizetype from) {
  if (lookedFor.size() > 4) return text.indexOf(lookedFor, from);
  const QStringView rest = lookedFor.mid(1);
  const char16_t first = lookedFor.front().unicode();
  for (qsizetype at = FindChar(text, from, first); at >= 0; at = FindChar(text, at + 1, first)) {
    // Compared here: a call into the library costs more than the few characters.
    if (at + lookedFor.size() <= text.size() && std::equal(rest.begin(), rest.end(), text.begin() + at + 1)) return at;
  }
  return -1;
}

}  // namespace Kalotrax::TextSearch
