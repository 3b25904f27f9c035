// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/byte_range.h"

#include <algorithm>
#include <string_view>

namespace Kalotrax {
namespace {

// A position of a range: decimal digits only, at most 18 of them.
std::optional<std::uint64_t> Position(std::string_view text) {
  // Eighteen digits stay below 10^18, so the sum built below cannot overflow 64 bits.
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (const char digit : text) value = value * 10 + static_cast<std::uint64_t>(digit - '0');
  return value;
}

}  // namespace

std::optional<ByteRange> RangeOf(const std::string& header, std::uint64_t size) {
  const std::string_view unit = "bytes=";
  // The length test comes first because std::equal reads as many characters of the header as the
  // unit has; only the header's letters are lowered, so "Bytes=" matches too.
  if (header.size() < unit.size() || !std::equal(unit.begin(), unit.end(), header.begin(), [](char a, char b) {
        return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
      })) {
    return std::nullopt;
  }
  const std::string_view wanted = std::string_view(header).substr(unit.size());
  const std::size_t dash = wanted.find('-');
  if (dash == std::string_view::npos || wanted.find(',') != std::string_view::npos) return std::nullopt;
  const std::string_view first = wanted.substr(0, dash);
  const std::string_view last = wanted.substr(dash + 1);
  const auto from = Position(first);
  const auto to = Position(last);
  // An empty side is allowed, a malformed one is not, and "bytes=-" names no position at all.
  if ((!first.empty() && !from) || (!last.empty() && !to) || (!from && !to)) return std::nullopt;
  if (!from) {
    // A suffix longer than the file is cut to it: "-500" of 200 bytes gives first 0, length 200.
    const std::uint64_t length = std::min(*to, size);
    return ByteRange{size - length, length};
  }
  if (to && *to < *from) return std::nullopt;
  // An empty file always ends here, so size - 1 below cannot wrap.
  if (*from >= size) return ByteRange{size, 0};
  // The end is inclusive: "150-499" of 200 bytes gives end 199, length 50.
  const std::uint64_t end = to ? std::min(*to, size - 1) : size - 1;
  return ByteRange{*from, end - *from + 1};
}

}  // namespace Kalotrax
