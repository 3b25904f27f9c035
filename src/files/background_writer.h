// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes full buffers of one open file on a thread of its own, so that the
// kernel's copy into the page cache overlaps the making of the next lines.
// The thread starts with the first buffer; small documents never need it.
// Where no thread can be started, every buffer is written at once instead.

#include <sys/types.h>

#include "files/block_thread.h"
#include "files/document.h"

namespace Kalotrax {

class BackgroundWriter {
 public:
  // With `cutToLine`, `fd` is a file of its own, written from its start:
  // after a failed write it is cut back to its last whole line.
  BackgroundWriter(int fd, bool cutToLine)
      : fd_(fd), cutToLine_(cutToLine), thread_([this](const Block& block, bool) { return Write(block); }) {}

  // Queues `block` behind the ones before and leaves an empty block of the
  // same room in its place. Waits while enough is queued. Returns the errno
  // of an earlier failed write instead (0 when all went well); then nothing
  // is queued.
  int Submit(Block& block) { return thread_.Submit(block); }
  // Waits until everything queued is written; the errno of the first failed
  // write, or 0.
  int Drain() { return thread_.Drain(); }
  // Submit and Drain in one: while no thread runs yet, `block` is written
  // here, so that a document of one block never starts the thread.
  int SubmitAndDrain(Block& block) { return thread_.SubmitAndDrain(block); }

 private:
  // Writes one block, on the thread or in its place; the errno or 0.
  int Write(const Block& block);

  int fd_;
  bool cutToLine_;
  off_t offset_ = 0;   // bytes written so far, by whoever writes
  off_t lineEnd_ = 0;  // the end of the last whole line written
  BlockThread thread_;  // last: it ends before the rest goes
};

}  // namespace Kalotrax
