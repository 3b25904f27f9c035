// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reading of the number of one piece, fed character by character; for
// the engine's own sources only. Inline, with the short whole numbers read
// without a branch: the reader's loop over every character makes no call.

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/char_kind.h"
#include "model/klausel.h"

namespace Kalotrax {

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
  // What a piece held, as TakePiece saw it.
  struct Piece {
    const char16_t* end;  // the comma or "}" that ends it, or the end of the line
    bool blank;           // a blank
    bool solid;           // a character that is neither a blank nor passed over
  };
  // Take for each character from `c` on, up to the comma or "}" that ends
  // the piece, or `end`.
  Piece TakePiece(const char16_t* c, const char16_t* end) {
    std::uint8_t seen = 0;
    for (; c != end; ++c) {
      const char16_t u = *c;
      const std::uint8_t flags = AsciiFlags[std::min<char16_t>(u, 127)];
      seen |= flags;
      if ((flags & (Ends | Special)) != 0) {
        if ((flags & Ends) != 0) break;
        Take(KindOf(u), u);
      } else if (state_ == State::Short && digits_ < ShortDigits) {
        // A digit, a blank, x or "{": only a digit counts, without a branch.
        const bool digit = (flags & Digit) != 0;
        whole_ = digit ? whole_ * 10 + (u - u'0') : whole_;
        digits_ += digit ? 1 : 0;
      } else {
        Take(KindOf(u), u);
      }
    }
    return Piece{c, (seen & Blank) != 0, (seen & Solid) != 0};
  }
  // TakePiece one character at a time, calling `watch(c, kind)` after each
  // character taken: for the input check, which asks what each one did to
  // the number. The same rules, without the short cuts.
  template <class Watch>
  Piece TakePieceWatched(const char16_t* c, const char16_t* end, Watch&& watch) {
    std::uint8_t seen = 0;
    for (; c != end; ++c) {
      const std::uint8_t flags = AsciiFlags[std::min<char16_t>(*c, 127)];
      if ((flags & Ends) != 0) break;
      seen |= flags;
      const CharKind kind = KindOf(*c);
      Take(kind, *c);
      watch(c, kind);
    }
    return Piece{c, (seen & Blank) != 0, (seen & Solid) != 0};
  }
  // How far the reading got: a character stopped it, a digit was read, a
  // fraction other than zeros was read.
  bool Stopped() const { return state_ == State::Stopped; }
  bool HasDigit() const { return long_ ? !wholeText_.empty() || !fraction_.empty() : digits_ > 0; }
  bool HasFraction() const { return fraction_.find_first_not_of('0') != std::string::npos; }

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
  // What TakePiece needs to know of a character, made from its kind.
  static constexpr std::uint8_t Ends = 1, Special = 2, Blank = 4, Solid = 8, Digit = 16;
  static constexpr std::array<std::uint8_t, 128> AsciiFlags = [] {
    std::array<std::uint8_t, 128> f{};
    for (std::size_t u = 0; u < f.size(); ++u) {
      switch (AsciiKinds[u]) {
        case CharKind::Other:
        case CharKind::Point:
        case CharKind::Sign:
          f[u] = Special | Solid;
          break;
        case CharKind::Blank:
          f[u] = Blank;
          break;
        case CharKind::Close:
        case CharKind::Comma:
          f[u] = Ends;
          break;
        case CharKind::Digit:
          f[u] = Solid | Digit;
          break;
        case CharKind::X:
        case CharKind::Open:
          break;
      }
    }
    return f;
  }();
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
