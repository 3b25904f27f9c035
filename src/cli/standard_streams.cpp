// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "support/unique_fd.h"

namespace Kalotrax {
namespace {

// Whether `fd` was closed; it is /dev/null now (open takes the lowest free
// number, and the lower ones are held already).
bool HoldIfClosed(int fd, int mode) {
  if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) return false;
  UniqueFd held(::open("/dev/null", mode));
  if (held.Get() == fd) {
    (void)held.Release();  // it is the stream now
  } else if (held.Valid()) {
    ::dup2(held.Get(), fd);
  }
  return true;
}

}  // namespace

ClosedStreams HoldStandardStreams() {
  ClosedStreams closed;
  closed.input = HoldIfClosed(STDIN_FILENO, O_RDONLY);
  closed.output = HoldIfClosed(STDOUT_FILENO, O_WRONLY);
  closed.error = HoldIfClosed(STDERR_FILENO, O_WRONLY);
  return closed;
}

}  // namespace Kalotrax
