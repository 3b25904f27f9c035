// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/document.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Kalotrax {

void Document::PutLine(std::string_view line) {
  const std::size_t n = line.size() + 2;
  if (buffer_.capacity - buffer_.size < n) [[unlikely]] {
    // Put makes room for the line and its CR LF as one piece, so the line does not straddle two
    // blocks.
    Put(line, "\r\n");
    return;
  }
  char* const out = buffer_.data.get() + buffer_.size;
  if (!line.empty()) std::memcpy(out, line.data(), line.size());
  out[line.size()] = '\r';
  out[line.size() + 1] = '\n';
  Advance(n);
}

void Document::Put(std::string_view bytes, std::string_view more) {
  const std::size_t n = bytes.size() + more.size();
  if (n == 0) return;
  if (buffer_.capacity - buffer_.size < n) Grow(n);
  char* const out = buffer_.data.get() + buffer_.size;
  if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
  if (!more.empty()) std::memcpy(out + bytes.size(), more.data(), more.size());
  Advance(n);
}

void Document::PutBlock(Block& block) {
  if (block.size == 0) return;
  // A small block joins the buffer; a bigger one goes as it is.
  if (block.size < blockBytes_ / 16) {
    Put({block.data.get(), block.size});
    block.size = 0;
    return;
  }
  // Bytes put earlier still sit in the buffer and must go first to keep the order.
  PassBuffer();
  size_ += static_cast<std::int64_t>(block.size);
  lastPassed_ = block.data[block.size - 1];
  Pass(block);
}

// The buffer grows by the compact bytes but size_ does not: the length of the made text is known
// only in Settle.
void Document::DeferCommit(std::size_t used, MakeDeferredText make) {
  buffer_.deferred.push_back({buffer_.size, used, make});
  buffer_.size += used;
  deferredSince_ = true;
  if (buffer_.size >= blockBytes_) PassBuffer();
}

// The buffer is passed on first, so that its deferred text is made too. made.bytes is a running
// total: with 100 at one call and 250 at the next, size_ grows by 100, then by 150.
void Document::Settle() {
  PassBuffer();
  const DeferredMade made = MakeDeferred();
  size_ += made.bytes - madeBefore_;
  madeBefore_ = made.bytes;
  lastPassed_ = made.last;
  deferredSince_ = false;
}

void Document::PassBuffer() {
  if (buffer_.size == 0) return;
  // With deferred stretches the last byte may belong to a compact form, so Settle fetches the real
  // one.
  if (buffer_.deferred.empty()) lastPassed_ = buffer_.data[buffer_.size - 1];
  Pass(buffer_);
}

void Document::Grow(std::size_t n) {
  PassBuffer();
  if (n > buffer_.capacity) buffer_ = Block(std::max(n, blockBytes_));
}

std::string MemoryDocument::Text() {
  PassBuffer();
  std::string text;
  for (const Block& block : blocks_) text.append(block.data.get(), block.size);
  return text;
}

void MemoryDocument::PassTo(Document& into) {
  PassBuffer();
  for (Block& block : blocks_) into.PutBlock(block);
  blocks_.clear();
}

void MemoryDocument::Pass(Block& block) {
  blocks_.push_back(std::move(block));
  // Moving a Block nulls its data but leaves its size as it was, so a whole new one must replace
  // it before more is written.
  block = Block(BlockBytes);
}

}  // namespace Kalotrax
