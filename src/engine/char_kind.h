// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The characters of a clause-set line as the reader sees them.

#include <algorithm>
#include <array>
#include <cstdint>

namespace Kalotrax {

// What a character is to the reading. This table is the one definition of
// the white space that is ignored, of x, of a digit.
enum class CharKind : std::uint8_t { Other, Blank, X, Open, Close, Comma, Digit, Point, Sign };

inline constexpr std::array<CharKind, 128> AsciiKinds = [] {
  std::array<CharKind, 128> k{};
  k[' '] = k['\t'] = k['\n'] = CharKind::Blank;  // ignored by the number reading wherever they stand
  k['x'] = k['X'] = CharKind::X;                 // every x and X is gone before anything is read
  k['{'] = CharKind::Open;
  k['}'] = CharKind::Close;
  k[','] = CharKind::Comma;
  for (std::size_t d = '0'; d <= '9'; ++d) k[d] = CharKind::Digit;
  k['.'] = CharKind::Point;
  k['+'] = k['-'] = CharKind::Sign;
  return k;
}();

// Only ASCII characters have a part in the reading (DEL is Other too); lower
// case changes no other character into one of them.
inline CharKind KindOf(char16_t u) { return AsciiKinds[std::min<char16_t>(u, 127)]; }

}  // namespace Kalotrax
