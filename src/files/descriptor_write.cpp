// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/descriptor_write.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace Kalotrax {

int WriteAll(int fd, std::string_view bytes, std::size_t* written) {
  if (written != nullptr) *written = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      if (written != nullptr) *written += static_cast<std::size_t>(n);
      continue;
    }
    // A result of 0 for a non-empty request means no progress and leaves no errno to return; it
    // counts as a full device, so the loop cannot spin.
    if (n == 0) return ENOSPC;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    pollfd ready{fd, POLLOUT, 0};
    // Waits without a time limit; an error or hang-up ends the wait too and is left to the next
    // write to report.
    if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace Kalotrax
