// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one owner of a file descriptor, and the one retry of a system call that
// a signal interrupted.
//
// close() is never retried: on Linux the descriptor is released even when
// close() fails with EINTR, so a second close() could close a descriptor that
// another thread has opened meanwhile. Calls that a signal interrupts before
// they did anything (open, read, write, waitpid, flock, ...) are retried with
// RetryOnEintr where the caller waits for them anyway; where a signal is
// meant to end the wait (an end signal while input is read), the caller
// handles EINTR itself.

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace Kalotrax {

class UniqueFd {
 public:
  UniqueFd() = default;
  // Takes `fd` over; a negative one is none.
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.fd_, -1));
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Gives the descriptor up to the caller, who closes it.
  int Release() { return std::exchange(fd_, -1); }
  // Closes the one held, if any, and takes `fd` over.
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now: 0, or the error of close() (a write that failed late, as on
  // NFS). EINTR is no error: the descriptor is closed all the same.
  int Close() {
    if (fd_ < 0) return 0;
    const int err = ::close(std::exchange(fd_, -1)) == 0 || errno == EINTR ? 0 : errno;
    return err;
  }

 private:
  int fd_ = -1;
};

// `call()` again while it fails with EINTR; its last result.
template <class Call>
auto RetryOnEintr(Call call) {
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

}  // namespace Kalotrax
