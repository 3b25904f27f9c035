// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writing all of a block to a descriptor, whatever kind it is.

#include <cstddef>
#include <string_view>

namespace Kalotrax {

// Writes every byte; retries after a signal, waits while a non-blocking
// descriptor is not ready. Returns 0, or the errno of the failure; the
// bytes written before it in `written` when asked.
int WriteAll(int fd, std::string_view bytes, std::size_t* written = nullptr);

}  // namespace Kalotrax

