// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Makes the deferred text of a document's blocks (DeferredText) on a thread
// of its own and hands the finished text on to the document's writer: the
// run's thread copies a compact form instead of making the text itself.
// Blocks come out in the order they came in; while the thread has nothing
// left to make it hands on what it made, so that a flush of the document
// still reaches the writer.

#include <cstdint>
#include <memory>

#include "files/block_thread.h"
#include "files/document.h"

namespace Kalotrax {

class BackgroundWriter;

class DeferredWriter {
 public:
  explicit DeferredWriter(BackgroundWriter& writer);
  DeferredWriter(const DeferredWriter&) = delete;
  DeferredWriter& operator=(const DeferredWriter&) = delete;
  ~DeferredWriter();

  // Queues `block` and leaves an empty block of the same room in its place.
  // Waits while enough is queued. Returns the errno of an earlier failed
  // write instead (0 when all went well); then nothing is queued.
  int Submit(Block& block) { return thread_.Submit(block); }
  // Waits until everything queued is made and handed to the writer (not
  // until it is written); the errno of the first failed write, or 0.
  int Drain() { return thread_.Drain(); }
  // After Drain: the bytes made of deferred text in all, and the last byte
  // handed on.
  DeferredMade Made();

 private:
  class Output;
  // Copies the text of `block` and makes its deferred text, in order; the
  // writer's errno or 0.
  int Make(const Block& block, bool caughtUp);

  std::unique_ptr<Output> output_;  // touched by whoever makes
  std::int64_t made_ = 0;
  BlockThread thread_;  // last: it ends before the rest goes
};

}  // namespace Kalotrax
