// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The byte range a request for a document asks for (its Range header).

#include <cstdint>
#include <optional>
#include <string>

namespace Kalotrax {

struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t length = 0;
  bool operator==(const ByteRange&) const = default;
};

// One range of "bytes=A-B", "bytes=A-" or "bytes=-N" within `size`:
// nothing for the whole file (no range, one that is not well formed, or
// several), or a range of length 0 when it lies beyond the end.
std::optional<ByteRange> RangeOf(const std::string& header, std::uint64_t size);

}  // namespace Kalotrax
