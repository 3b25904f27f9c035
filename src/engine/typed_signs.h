// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The signs of "not" and "or" that a clause-set line may hold besides "-" and ",".

#include <string_view>

namespace Kalotrax {

// The signs of "not" and "or" as textbooks and keyboards write them: the
// normalisation makes each "-" or "," before anything is read.
inline constexpr std::u16string_view NotSigns = u"\u00AC~!";  // ¬ ~ !
inline constexpr std::u16string_view OrSigns = u"\u2228|";    // ∨ |

// What the normalisation makes of `c`: "-" for a sign of "not", "," for one
// of "or", `c` itself otherwise.
constexpr char16_t AsTypedSign(char16_t c) {
  if (NotSigns.find(c) != std::u16string_view::npos) return u'-';
  if (OrSigns.find(c) != std::u16string_view::npos) return u',';
  return c;
}

}  // namespace Kalotrax
