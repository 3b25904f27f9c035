// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The protocol document as a run writes it: bytes in order, gathered in a
// block and handed on a block at a time. A Document is one run's own; what
// becomes of its blocks (a file, memory) is the business of the kind of
// document.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Kalotrax {

class Document;

// Makes text into `into` from the bytes of its compact form.
using MakeDeferredText = void (*)(std::span<const char> compact, Document& into);

// A stretch of a block that holds text in its compact form, to be made later.
struct DeferredText {
  std::size_t offset;
  std::size_t size;
  MakeDeferredText make;
};

// What the deferred text of a document came to: its bytes in all, and the
// document's last byte.
struct DeferredMade {
  std::int64_t bytes;
  char last;
};

// Bytes to be written: a fixed room, filled from the start. Where `deferred`
// names stretches, those hold text still to be made, in increasing order.
struct Block {
  explicit Block(std::size_t capacity = 0)
      : data(std::make_unique_for_overwrite<char[]>(capacity)), capacity(capacity) {}
  std::unique_ptr<char[]> data;
  std::size_t capacity;
  std::size_t size = 0;
  std::vector<DeferredText> deferred;
};

class Document {
 public:
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  virtual ~Document() = default;

  // The line and CR LF, the most frequent write of all.
  void PutLine(std::string_view line);
  // `bytes`, then `more`.
  void Put(std::string_view bytes, std::string_view more = {});
  // Writing in place, for text made straight into the document: Room gives
  // space for at least `size` bytes, Commit keeps the first `used` bytes of
  // the last space given.
  std::span<char> Room(std::size_t size) {
    if (buffer_.capacity - buffer_.size < size) Grow(size);
    return {buffer_.data.get() + buffer_.size, buffer_.capacity - buffer_.size};
  }
  void Commit(std::size_t used) { Advance(used); }
  // Bytes made elsewhere, as Put would write them; `block` is left empty.
  // A big block goes on as it is, without a copy.
  void PutBlock(Block& block);

  // Text that may be made later, on the side that writes the document, from
  // a compact form: true when this document takes it at all.
  bool DefersText() const { return defersText_; }
  // After Room, keeps the first `used` bytes of the space given as the
  // compact form of text that `make` makes in their place.
  void DeferCommit(std::size_t used, MakeDeferredText make);

  // Hands what is buffered on now, without waiting for it to be written.
  void StartFlush() { PassBuffer(); }

  // The bytes written so far; text deferred is made first.
  std::int64_t Size() {
    if (deferredSince_) Settle();
    return size_;
  }
  // The last byte written, 0 before the first.
  char LastByte() {
    if (deferredSince_) Settle();
    return buffer_.size != 0 ? buffer_.data[buffer_.size - 1] : lastPassed_;
  }

 protected:
  // Blocks of `blockBytes`, handed on once full.
  explicit Document(std::size_t blockBytes) : buffer_(blockBytes), blockBytes_(blockBytes) {}
  // Takes the bytes of `block` and leaves an empty block in its place.
  virtual void Pass(Block& block) = 0;
  // Hands on what the buffer holds, if anything.
  void PassBuffer();
  // The buffer, for a kind of document that writes it out itself.
  Block& Buffer() {
    if (buffer_.size != 0 && buffer_.deferred.empty()) lastPassed_ = buffer_.data[buffer_.size - 1];
    return buffer_;
  }
  // From now on DefersText holds.
  void TakeDeferredText() { defersText_ = true; }
  // Waits until all text deferred is made, and returns how many bytes it
  // made in all and the last byte of the document.
  virtual DeferredMade MakeDeferred() { return {0, 0}; }

 private:
  void Advance(std::size_t n) {
    buffer_.size += n;
    size_ += static_cast<std::int64_t>(n);
    if (buffer_.size >= blockBytes_) PassBuffer();
  }
  // Room for `n` more bytes; more than a block gets a block of its own size.
  void Grow(std::size_t n);
  // Size and LastByte made exact again after text was deferred.
  void Settle();

  Block buffer_;
  std::size_t blockBytes_;
  std::int64_t size_ = 0;  // without the text still to be made
  char lastPassed_ = 0;
  bool defersText_ = false;
  // Text was deferred since the last Settle.
  bool deferredSince_ = false;
  std::int64_t madeBefore_ = 0;  // bytes made of deferred text up to the last Settle
};

// A document held in memory, a block after the other.
class MemoryDocument : public Document {
 public:
  static constexpr std::size_t BlockBytes = std::size_t{256} * 1024;
  MemoryDocument() : Document(BlockBytes) {}

  // All bytes written, as one text (for tests and small documents).
  std::string Text();
  // All bytes written, handed to `into` as they are, block by block; this
  // document is left empty.
  void PassTo(Document& into);

 protected:
  void Pass(Block& block) override;

 private:
  std::vector<Block> blocks_;
};

}  // namespace Kalotrax
