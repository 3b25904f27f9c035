// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the number at the start of a piece of a clause text.

#include <QStringView>
#include <optional>
#include <string>

namespace Kalotrax {

struct NumberReading {
  // The value rounded half to even; nullopt when it has no 16-bit form.
  std::optional<std::int16_t> value;
  // What was read, without the ignored white space, for the message when
  // the value has no 16-bit form.
  std::string text;
};

// Blanks, tabs and LF are ignored wherever they stand. Then: an optional sign,
// digits, optionally a point and more digits. Reading stops at the first
// character that cannot continue the number; without any digit the value is 0.
NumberReading ReadNumber(QStringView piece);

// The white space that the number reading ignores.
inline bool IsIgnoredSpace(QChar c) {
  return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

}  // namespace Kalotrax
