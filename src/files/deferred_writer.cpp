// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/deferred_writer.h"

#include <cerrno>
#include <new>
#include <string_view>

#include "files/background_writer.h"

namespace Kalotrax {

// The finished text, in blocks of the writer's size, handed to the writer.
class DeferredWriter::Output : public Document {
 public:
  static constexpr std::size_t BlockBytes = std::size_t{256} * 1024;
  explicit Output(BackgroundWriter& writer) : Document(BlockBytes), writer_(writer) {}
  int error = 0;  // of the writer, the first one

 protected:
  void Pass(Block& block) override {
    if (error == 0) error = writer_.Submit(block);
    block.size = 0;
  }

 private:
  BackgroundWriter& writer_;
};

DeferredWriter::DeferredWriter(BackgroundWriter& writer)
    : output_(std::make_unique<Output>(writer)),
      thread_([this](const Block& block, bool caughtUp) { return Make(block, caughtUp); }) {}

DeferredWriter::~DeferredWriter() = default;

DeferredMade DeferredWriter::Made() { return {made_, output_->LastByte()}; }

int DeferredWriter::Make(const Block& block, bool caughtUp) {
  std::size_t at = 0;
  try {
    for (const DeferredText& d : block.deferred) {
      output_->Put({block.data.get() + at, d.offset - at});
      const std::int64_t before = output_->Size();
      d.make({block.data.get() + d.offset, d.size}, *output_);
      made_ += output_->Size() - before;
      at = d.offset + d.size;
    }
    output_->Put({block.data.get() + at, block.size - at});
    // Caught up: what is made goes on now, as a flush of the document asks.
    if (caughtUp) output_->StartFlush();
  } catch (const std::bad_alloc&) {
    if (output_->error == 0) output_->error = ENOMEM;
  }
  return output_->error;
}

}  // namespace Kalotrax
