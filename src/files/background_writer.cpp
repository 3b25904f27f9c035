// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/background_writer.h"

#include <unistd.h>

#include <cstring>

#include "files/descriptor_write.h"

namespace Kalotrax {

int BackgroundWriter::Write(const Block& block) {
  std::size_t done = 0;
  const int err = WriteAll(fd_, {block.data.get(), block.size}, &done);
  // memrchr, not a loop: a block inside a formula line of megabytes holds no
  // line end at all, and is searched whole.
  if (const void* lf = ::memrchr(block.data.get(), '\n', done); lf != nullptr) {
    lineEnd_ = offset_ + (static_cast<const char*>(lf) - block.data.get()) + 1;
  }
  offset_ += static_cast<off_t>(done);
  // A write that stopped within a line leaves the file at its last whole one.
  if (err != 0 && cutToLine_ && lineEnd_ < offset_) {
    // Best effort: the write error already ends the run and is what is reported.
    [[maybe_unused]] const int cut = ::ftruncate(fd_, lineEnd_);
  }
  return err;
}

}  // namespace Kalotrax
