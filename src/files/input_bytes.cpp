// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/input_bytes.h"

#include <lzma.h>
#include <poll.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "files/file_error.h"

namespace Kalotrax {
namespace {

// Reads a descriptor and hands its bytes on, unpacking gzip and xz on the way. Take drives the
// work: it gathers bytes in `in_` until Recognise settles the format, then either passes plain
// bytes through or feeds the buffer to zlib or liblzma, reading more only when the decoder made no
// output. The buffer, its offset `inAt_` and the flag `inputEnded_` are shared by these steps. The
// format is settled once and stays. Failures leave as RunError.
constexpr std::size_t BlockBytes = std::size_t{64} * 1024;
constexpr std::string_view GzipMagic("\x1f\x8b", 2);
// The length is given because a view of the bare literal would lose the final zero byte. The
// literal is split because 7 is a hex digit and would be read into the escape before it.
constexpr std::string_view XzMagic("\xfd" "7zXZ\0", 6);
// Enough for every preset of xz; a stream that asks for more is refused
// rather than let it take the machine's memory.
constexpr std::uint64_t XzMemoryLimit = std::uint64_t{256} * 1024 * 1024;

// Whether `head` may still grow into `magic`.
bool Begins(std::string_view magic, std::string_view head) {
  // An empty head may still become anything and gives true. A head as long as the magic gives
  // false, since starts_with has decided by then.
  return head.size() < magic.size() && magic.starts_with(head);
}

}  // namespace

// A head shorter than the magic gives false, so a caller needs 6 bytes to be sure that it is not
// xz.
bool BeginsCompressed(std::string_view head) { return head.starts_with(GzipMagic) || head.starts_with(XzMagic); }

// Holds the state of both libraries, of which only the one for the recognised format is set up. It
// owns their memory and so cannot be copied.
struct InputBytes::Decoder {
  Decoder() = default;
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
  ~Decoder() {
    if (gzipOpen) inflateEnd(&gzip);
    // LZMA_STREAM_INIT lets lzma_end run on a stream that was never set up, so xz needs no flag
    // like gzipOpen.
    lzma_end(&xz);
  }
  z_stream gzip{};
  bool gzipOpen = false;
  bool memberEnded = false;  // a gzip member ended; further bytes begin the next one
  lzma_stream xz = LZMA_STREAM_INIT;
  bool done = false;  // the compressed input ended as it should
};

InputBytes::InputBytes(int fd, QString name, bool isStream)
    : fd_(fd), name_(std::move(name)), isStream_(isStream), decoder_(std::make_unique<Decoder>()) {}

// Defined here and not in the header, because unique_ptr needs the complete Decoder to delete it.
InputBytes::~InputBytes() = default;

bool InputBytes::Pending() const {
  switch (format_) {
    case Format::Unknown:
      return false;
    case Format::Plain:
      return inAt_ < in_.size();
    case Format::Gzip:
    case Format::Xz:
      break;
  }
  return outputFull_;
}

void InputBytes::Corrupt(const QString& cause) const {
  throw FileError(isStream_ ? FileAction::ReadStream : FileAction::Read, name_, DeviceIo, cause);
}

InputBytes::State InputBytes::ReadMore() {
  // The buffer starts afresh only when all of it is used up. Otherwise the new block goes behind
  // the rest, so first bytes that do not tell the format yet stay in front.
  if (inAt_ == in_.size()) {
    in_.clear();
    inAt_ = 0;
  }
  const std::size_t at = in_.size();
  in_.resize(at + BlockBytes);
  std::size_t got = 0;
  const State state = ReadInto({in_.data() + at, BlockBytes}, got);
  // Cuts off the unused part of the block. At End or Interrupted `got` is 0 and the buffer has its
  // former length again.
  in_.resize(at + got);
  return state;
}

InputBytes::State InputBytes::ReadInto(std::span<char> room, std::size_t& got) {
  for (;;) {
    const ssize_t n = ::read(fd_, room.data(), room.size());
    if (n > 0) {
      got = static_cast<std::size_t>(n);
      return State::Bytes;
    }
    if (n == 0) {
      inputEnded_ = true;
      return State::End;
    }
    if (errno == EINTR) return State::Interrupted;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A non-blocking descriptor has nothing yet: wait without a time limit, then read again, and
      // let that read report whatever has happened.
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, -1) < 0 && errno == EINTR) return State::Interrupted;
      continue;
    }
    throw FileError(isStream_ ? FileAction::ReadStream : FileAction::Read, name_, errno);
  }
}

bool InputBytes::Recognise() {
  const std::string_view head = std::string_view(in_).substr(inAt_);
  if (head.starts_with(GzipMagic)) {
    format_ = Format::Gzip;
    decoder_->gzipOpen = inflateInit2(&decoder_->gzip, 16 + MAX_WBITS) == Z_OK;  // 16: gzip members only
    if (!decoder_->gzipOpen) Corrupt(QStringLiteral("Nicht genügend Arbeitsspeicher zum Entpacken."));
  } else if (head.starts_with(XzMagic)) {
    format_ = Format::Xz;
    // With LZMA_CONCATENATED the decoder goes on into a following stream, and reports
    // LZMA_STREAM_END only after it was given LZMA_FINISH.
    if (lzma_stream_decoder(&decoder_->xz, XzMemoryLimit, LZMA_CONCATENATED) != LZMA_OK) {
      Corrupt(QStringLiteral("Nicht genügend Arbeitsspeicher zum Entpacken."));
    }
  } else if (inputEnded_ || (!Begins(GzipMagic, head) && !Begins(XzMagic, head))) {
    format_ = Format::Plain;
  }
  return format_ != Format::Unknown;
}

std::size_t InputBytes::Inflate(std::span<char> room) {
  std::size_t inLeft = in_.size() - inAt_;
  std::size_t outLeft = room.size();
  // The pointers are taken anew in each call, because ReadMore may move the buffer.
  const auto* in = reinterpret_cast<const unsigned char*>(in_.data() + inAt_);
  auto* out = reinterpret_cast<unsigned char*>(room.data());
  if (format_ == Format::Gzip) {
    InflateGzip(in, inLeft, out, outLeft);
  } else {
    InflateXz(in, inLeft, out, outLeft);
  }
  // The decoders report what they left over: of 100 bytes held with 30 left, `inAt_` becomes 70.
  inAt_ = in_.size() - inLeft;
  outputFull_ = outLeft == 0;
  return room.size() - outLeft;
}

void InputBytes::InflateGzip(const unsigned char* in, std::size_t& inLeft, unsigned char* out, std::size_t& outLeft) {
  Decoder& d = *decoder_;
  z_stream& z = d.gzip;
  z.next_in = const_cast<unsigned char*>(in);  // zlib's interface is not const, it only reads
  z.avail_in = static_cast<uInt>(inLeft);
  z.next_out = out;
  z.avail_out = static_cast<uInt>(outLeft);
  while (z.avail_out > 0 && z.avail_in > 0) {
    // The reset waits until a byte of the next member is there. After the last member the flag
    // therefore stays set, which `done` below relies on.
    if (d.memberEnded) {
      inflateReset(&z);
      d.memberEnded = false;
    }
    const int result = inflate(&z, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
      d.memberEnded = true;
    } else if (result == Z_BUF_ERROR) {
      // No progress is possible for now. This is no damage; Take reads more or finds the input cut
      // off.
      break;
    } else if (result != Z_OK) {
      Corrupt(result == Z_MEM_ERROR ? QStringLiteral("Nicht genügend Arbeitsspeicher zum Entpacken.")
                                    : QStringLiteral("Der gzip-Inhalt ist beschädigt."));
    }
  }
  inLeft = z.avail_in;
  outLeft = z.avail_out;
  // A whole input needs all three: the descriptor at its end, no byte left over and the last
  // member complete.
  d.done = inputEnded_ && inLeft == 0 && d.memberEnded;
}

void InputBytes::InflateXz(const unsigned char* in, std::size_t& inLeft, unsigned char* out, std::size_t& outLeft) {
  lzma_stream& x = decoder_->xz;
  x.next_in = in;
  x.avail_in = inLeft;
  x.next_out = out;
  x.avail_out = outLeft;
  // The end of the input is told to the decoder, which checks then that the stream is whole.
  const lzma_action action = inputEnded_ ? LZMA_FINISH : LZMA_RUN;
  // With LZMA_FINISH the decoder is called even without input, as it must still check the end.
  // `inputEnded_` never goes back to false, so LZMA_RUN never follows LZMA_FINISH.
  while (x.avail_out > 0 && (x.avail_in > 0 || action == LZMA_FINISH)) {
    const lzma_ret result = lzma_code(&x, action);
    if (result == LZMA_STREAM_END) {
      decoder_->done = true;
      break;
    }
    if (result == LZMA_BUF_ERROR && action == LZMA_RUN) break;
    if (result == LZMA_MEMLIMIT_ERROR || result == LZMA_MEM_ERROR) {
      Corrupt(QStringLiteral("Das Entpacken braucht mehr als %1 MiB Arbeitsspeicher.").arg(XzMemoryLimit >> 20));
    }
    // Here the action is LZMA_FINISH: the decoder wants more input, and none will come.
    if (result == LZMA_BUF_ERROR) Corrupt(QStringLiteral("Der xz-Inhalt bricht vorzeitig ab."));
    if (result != LZMA_OK) Corrupt(QStringLiteral("Der xz-Inhalt ist beschädigt."));
  }
  inLeft = x.avail_in;
  outLeft = x.avail_out;
}

// `room` must not be empty: a read of 0 bytes returns 0, which ReadInto takes for the end of the
// input.
InputBytes::Read InputBytes::Take(std::span<char> room) {
  for (;;) {
    if (format_ == Format::Unknown && !Recognise()) {
      // An End is not returned here. The loop asks Recognise again, which now sees `inputEnded_`
      // and decides.
      if (const State state = ReadMore(); state == State::Interrupted) return {0, state};
      continue;
    }
    if (format_ == Format::Plain) {
      // Bytes read to recognise the format come first, before the descriptor is read directly.
      if (inAt_ < in_.size()) {
        const std::size_t n = std::min(room.size(), in_.size() - inAt_);
        std::memcpy(room.data(), in_.data() + inAt_, n);
        inAt_ += n;
        return {n, State::Bytes};
      }
      if (inputEnded_) return {0, State::End};
      // Straight into the caller's room: plain input is not copied.
      std::size_t got = 0;
      const State state = ReadInto(room, got);
      return {got, state};
    }
    // The order matters: output is delivered first, then a proper end is reported, and only then
    // is missing input an error. After ReadMore meets the end, the loop decodes once more so that
    // the decoder can finish.
    if (const std::size_t made = Inflate(room); made > 0) return {made, State::Bytes};
    if (decoder_->done) return {0, State::End};
    if (inputEnded_) {
      Corrupt(format_ == Format::Gzip ? QStringLiteral("Der gzip-Inhalt bricht vorzeitig ab.")
                                      : QStringLiteral("Der xz-Inhalt bricht vorzeitig ab."));
    }
    if (const State state = ReadMore(); state == State::Interrupted) return {0, state};
  }
}

}  // namespace Kalotrax
