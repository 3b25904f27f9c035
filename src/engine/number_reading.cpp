#include "engine/number_reading.h"

#include <charconv>
#include <cmath>

namespace Kalotrax {

NumberReading ReadNumber(QStringView piece) {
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

}  // namespace Kalotrax
