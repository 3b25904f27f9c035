// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/number_reader_fast.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Kalotrax {

// Carries on a number when the inline short path cannot take a character. TakeRest passes it over,
// stops the reading, or has Lengthen turn the digits so far into text that later ones join.
// LongResult rounds that text to a literal, and Text gives back what was read.
void NumberReader::Lengthen() {
  long_ = true;
  state_ = State::Long;
  if (digits_ == 0) return;
  wholeText_ = std::to_string(whole_);
  // The value alone has lost them: 007 is 7 with three digits, so two zeros go in front. Without a
  // digit the count would wrap around, hence the return above.
  wholeText_.insert(0, static_cast<std::size_t>(digits_) - wholeText_.size(), '0');  // the leading zeros
}

void NumberReader::TakeRest(CharKind kind, char16_t u) {
  switch (kind) {
    case CharKind::Blank:
    case CharKind::X:
    case CharKind::Open:
    case CharKind::Close:
      return;
    case CharKind::Digit:
      if (state_ == State::Short) Lengthen();
      if (state_ == State::Long) (point_ ? fraction_ : wholeText_).push_back(static_cast<char>(u));
      return;
    case CharKind::Point:
      if (state_ == State::Short) Lengthen();
      // A second point falls through and stops the reading, so 1.2.3 reads as 1.2.
      if (state_ == State::Long && !point_) {
        point_ = true;
        return;
      }
      break;
    case CharKind::Sign:
    case CharKind::Comma:
    case CharKind::Other:
      break;
  }
  state_ = State::Stopped;
}

bool NumberReader::LongResult(Literal& literal) const {
  constexpr int Lowest = std::numeric_limits<Literal>::min();
  constexpr int Highest = std::numeric_limits<Literal>::max();
  if (wholeText_.empty() && fraction_.empty()) {
    literal = 0;
    return true;
  }
  // The sign stays out because from_chars takes no plus; it is applied afterwards.
  const std::string plain = (wholeText_.empty() ? std::string("0") : wholeText_) +
                            (fraction_.empty() ? std::string() : "." + fraction_);
  double value = 0;
  const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Either far beyond any 16-bit value, or so small that it rounds to 0.
    if (wholeText_.find_first_not_of('0') != std::string::npos) return false;
    value = 0;
  }
  if (sign_ == u'-') value = -value;
  // The default rounding mode rounds half to even.
  const double rounded = std::nearbyint(value);
  // Tested after rounding: -32768.5 becomes -32768 and fits, while 32767.5 becomes 32768 and does
  // not.
  if (rounded < Lowest || rounded > Highest) return false;
  literal = static_cast<Literal>(rounded);
  return true;
}

std::string NumberReader::Text() const {
  std::string text;
  if (sign_ != 0) text.push_back(static_cast<char>(sign_));
  if (!long_) {
    const std::string digits = std::to_string(whole_);
    text.append(static_cast<std::size_t>(digits_) - digits.size(), '0').append(digits);
    return text;
  }
  return text + wholeText_ + (point_ ? "." : "") + fraction_;
}

}  // namespace Kalotrax
