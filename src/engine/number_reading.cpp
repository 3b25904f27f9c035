// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/number_reading.h"

#include <charconv>
#include <cmath>

namespace Kalotrax {

namespace {

NumberReading ReadAnyNumber(QStringView piece) {
  std::string sign;
  std::string whole;
  std::string fraction;
  bool point = false;
  for (const QChar c : piece) {
    if (IsIgnoredSpace(c)) continue;
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
      (point ? fraction : whole).push_back(static_cast<char>(u));
    } else if (u == u'.' && !point) {
      point = true;
    } else if ((u == u'+' || u == u'-') && sign.empty() && whole.empty() && !point) {
      sign.push_back(static_cast<char>(u));
    } else {
      break;
    }
  }
  NumberReading reading;
  if (whole.empty() && fraction.empty()) {
    reading.value = 0;
    return reading;
  }
  reading.text = sign + whole + (point ? "." : "") + fraction;

  const std::string plain = (whole.empty() ? std::string("0") : whole) + (fraction.empty() ? "" : "." + fraction);
  double value = 0;
  const auto result = std::from_chars(plain.data(), plain.data() + plain.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Either far beyond any 16-bit value, or so small that it rounds to 0.
    if (whole.find_first_not_of('0') != std::string::npos) return reading;
    value = 0;
  }
  if (sign == "-") value = -value;
  // The default rounding mode rounds half to even.
  const double rounded = std::nearbyint(value);
  if (rounded >= -32768.0 && rounded <= 32767.0) reading.value = static_cast<std::int16_t>(rounded);
  return reading;
}

}  // namespace

NumberReading ReadNumber(QStringView piece) {
  // Whole numbers of 16 bits, the usual case, without building any text;
  // everything else takes the general reading.
  int sign = 0;
  int digits = 0;
  std::int32_t whole = 0;
  for (const QChar c : piece) {
    if (IsIgnoredSpace(c)) continue;
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
      if (++digits > 6) return ReadAnyNumber(piece);
      whole = whole * 10 + (u - u'0');
    } else if (u == u'.') {
      return ReadAnyNumber(piece);
    } else if ((u == u'+' || u == u'-') && sign == 0 && digits == 0) {
      sign = u == u'-' ? -1 : 1;
    } else {
      break;
    }
  }
  NumberReading reading;
  const std::int32_t value = sign < 0 ? -whole : whole;
  if (value < -32768 || value > 32767) return ReadAnyNumber(piece);
  reading.value = static_cast<std::int16_t>(value);
  return reading;
}

}  // namespace Kalotrax
