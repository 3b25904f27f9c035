// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A set of literals that empties in O(1): marks the literals already held by
// a clause being filled, so that long clauses are not scanned per literal.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/klausel.h"

namespace Kalotrax {

class LiteralMarks {
 public:
  void Clear() {
    if (++stamp_ == 0) {
      std::fill(marks_.begin(), marks_.end(), 0);
      stamp_ = 1;
    }
  }
  // True when `l` was not marked since the last Clear; marks it.
  bool Insert(Literal l) {
    auto& mark = marks_[static_cast<std::size_t>(static_cast<std::uint16_t>(l) ^ 0x8000U)];
    if (mark == stamp_) return false;
    mark = stamp_;
    return true;
  }

 private:
  std::vector<std::uint32_t> marks_ = std::vector<std::uint32_t>(65536, 0);
  std::uint32_t stamp_ = 0;
};

}  // namespace Kalotrax
