// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The characters of a clause-set line as the reader sees them, and the
// reading of the number of one piece, fed character by character.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "model/klausel.h"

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

// The number at the start of a piece. Blanks, x and braces are passed over
// wherever they stand; then come an optional sign, digits, optionally a point
// and more digits; the reading stops at the first character that cannot
// continue the number. Without a digit the value is 0; otherwise it is
// rounded half to even.
class NumberReader {
 public:
  // Ready for the next piece; the room of the text stays.
  void Reset() {
    if (long_) {
      wholeText_.clear();
      fraction_.clear();
    }
    state_ = State::Short;
    long_ = false;
    sign_ = 0;
    digits_ = 0;
    whole_ = 0;
    point_ = false;
  }
  void Take(CharKind kind, char16_t u) {
    // Short whole numbers, nearly all there are, without building any text.
    if (state_ == State::Short) {
      if (kind == CharKind::Digit && digits_ < ShortDigits) {
        whole_ = whole_ * 10 + (u - u'0');
        ++digits_;
        return;
      }
      if (kind == CharKind::Sign && sign_ == 0 && digits_ == 0) {
        sign_ = u;
        return;
      }
    }
    TakeRest(kind, u);
  }
  // The literal read into `literal`; false when the value has no 16-bit form.
  // (Not an optional: its parts, stored apart and loaded as one, stall the pipeline.)
  bool Result(Literal& literal) const {
    if (long_) return LongResult(literal);
    const std::int32_t value = sign_ == u'-' ? -whole_ : whole_;
    literal = static_cast<Literal>(value);
    return value >= std::numeric_limits<Literal>::min() && value <= std::numeric_limits<Literal>::max();
  }
  // What was read, without what was passed over: for the message when the
  // value has no 16-bit form.
  std::string Text() const;

 private:
  static constexpr int ShortDigits = 6;  // read as a whole number: fits 32 bits
  enum class State : std::uint8_t { Short, Long, Stopped };

  void TakeRest(CharKind kind, char16_t u);
  bool LongResult(Literal& literal) const;
  // Leaves the short form: its digits become text.
  void Lengthen();

  State state_ = State::Short;
  bool long_ = false;       // read as text, with `wholeText_` and `fraction_`
  char16_t sign_ = 0;       // 0, '+' or '-'
  int digits_ = 0;          // of the short form
  std::int32_t whole_ = 0;  // of the short form
  bool point_ = false;
  std::string wholeText_;
  std::string fraction_;
};

}  // namespace Kalotrax
