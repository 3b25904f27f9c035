// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The limits of the procedure and of its input, each written once: the code
// tests them, and the texts that state them (messages, help, the protocol's
// sentences) are made from them.

#include <cstddef>
#include <cstdint>
#include <limits>

namespace Kalotrax {

// The highest variable the procedure eliminates: it eliminates X1 to X99.
inline constexpr int MaxVariable = 99;

// The most clauses of the list and the most literals of a clause: both are
// counted in 16 bits.
inline constexpr int MaxCount = std::numeric_limits<std::int16_t>::max();

// The most bytes of one input: a typed line, and a file read whole (DIMACS,
// formulas, an attempt), counted decompressed.
inline constexpr std::size_t MaxInputBytes = std::size_t{64} << 20;
inline constexpr std::size_t MaxInputMebibytes = MaxInputBytes >> 20;

}  // namespace Kalotrax
