// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/stream_lines.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "run/run_driver.h"
#include "support/file_error.h"
#include "support/input_bytes.h"
#include "support/line_bytes.h"
#include "support/run_error.h"
#include "support/visible_text.h"

namespace Kalotrax {
namespace {

constexpr std::size_t BlockBytes = std::size_t{64} * 1024;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// A line of ASCII bytes normalised in one pass: each byte widened and put as
// NormaliseClauseLine puts it, into the room of the line before. The pairs
// of a line each replace one character, so a line comes out as its
// characters do one by one.
// measured: 20,000 short sets take 101 M instructions instead of 134 M, the
// reading-bound workload 247 M instead of 326 M.
class AsciiLinePass {
 public:
  AsciiLinePass() {
    for (std::size_t c = 0; c < images_.size(); ++c) {
      const QString image = NormaliseClauseLine(QString(QChar(static_cast<char16_t>(c))));
      if (image.size() > 2) {
        usable_ = false;
        return;
      }
      images_[c] = ImageOf({QStringView(image).utf16(), static_cast<std::size_t>(image.size())});
    }
    for (std::size_t c = 0; c < images_.size(); ++c) chunks_ = chunks_ && images_[c] == TypedImage(c);
  }

  static const AsciiLinePass& Instance() {
    static const AsciiLinePass pass;
    return pass;
  }

  // False, with `line` untouched, when `bytes` holds one beyond ASCII.
  bool Apply(std::string_view bytes, QString& line) const {
    if (!usable_ || !IsAscii(bytes)) return false;
    line.resize(0);  // keeps the room; nothing old is copied when it grows
    line.resize(2 * static_cast<qsizetype>(bytes.size()));
    char16_t* const begin = reinterpret_cast<char16_t*>(line.data());
    char16_t* out = begin;
    const auto put = [&](char b) {
      // Both characters written, the output moved on by the image's size:
      // no character branches.
      const Image& to = images_[static_cast<unsigned char>(b)];
      std::memcpy(out, &to.chars, sizeof to.chars);
      out += to.size;
    };
    const char* b = bytes.data();
    const char* const end = b + bytes.size();
    while (chunks_ && end - b >= ChunkBytes) {
      const Chunk chunk = PlainChunk(b, out);
      b += chunk.done;
      for (const char* const to = b + chunk.left; b != to; ++b) put(*b);
    }
    for (; end - b >= 4; b += 4) {
      put(b[0]);
      put(b[1]);
      put(b[2]);
      put(b[3]);
    }
    for (; b != end; ++b) put(*b);
    line.resize(out - begin);
    return true;
  }

 private:
  static bool IsAscii(std::string_view bytes) {
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, bytes.data() + i, sizeof word);
      seen |= word;
    }
    for (; i < bytes.size(); ++i) seen |= static_cast<unsigned char>(bytes[i]);
    return (seen & 0x8080808080808080U) == 0;
  }

  struct Image {
    std::uint32_t chars = 0;  // two UTF-16 units, the second 0 when unused
    std::uint32_t size = 0;
    bool operator==(const Image&) const = default;
  };

  static Image ImageOf(std::u16string_view to) {
    char16_t chars[2] = {};
    std::copy(to.begin(), to.end(), chars);
    Image image;
    std::memcpy(&image.chars, chars, sizeof chars);
    image.size = static_cast<std::uint32_t>(to.size());
    return image;
  }

  // What the pairs make of a character of a line as users type it: a comma
  // gets its blank, blanks go, x becomes X, the others stay.
  static Image TypedImage(std::size_t c) {
    const auto self = static_cast<char16_t>(c);
    return ImageOf(c == ',' ? u", " : c == ' ' ? u"" : c == 'x' ? u"X" : std::u16string_view(&self, 1));
  }

  // Sixteen bytes in which every comma has its blank right after it, and
  // every blank its comma right before it, come out as they went in, only
  // widened, with x made X: each ", " stays ", ". `done` bytes were put so,
  // and the next `left` bytes must be put one by one.
  // measured: the reading-bound workload takes 247 M instructions instead of 279 M.
  struct Chunk {
    std::size_t done;
    std::size_t left;
  };
  static constexpr std::ptrdiff_t ChunkBytes = 16;
#if defined(__SSE2__)
  static Chunk PlainChunk(const char* b, char16_t*& out) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const auto commas = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(','))));
    const auto blanks = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
    // Bit i: the blank at i and the comma at i - 1 disagree (bit 16: a
    // comma at the end, whose blank is beyond these bytes).
    const std::uint32_t bad = (commas << 1) ^ blanks;
    if (bad != 0 && bad != 1U << 16) {
      return {0, static_cast<std::size_t>(std::max(std::countr_zero(bad), 1))};
    }
    v = _mm_sub_epi8(v, _mm_and_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('x')), _mm_set1_epi8('x' - 'X')));
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(v, zero));
    // With a comma at the end, it starts the next chunk.
    const std::size_t done = bad == 0 ? 16 : 15;
    out += done;
    return {done, 0};
  }
#else
  static Chunk PlainChunk(const char*, char16_t*&) { return {0, static_cast<std::size_t>(ChunkBytes)}; }
#endif

  std::array<Image, 128> images_{};
  bool usable_ = true;
  bool chunks_ = true;  // the images are those of TypedImage
};

}  // namespace

StreamLines::StreamLines(int fd, QString name, bool isStream, std::function<bool()> mayWait)
    : input_(fd, name, isStream),
      name_(std::move(name)),
      isStream_(isStream),
      mayWait_(std::move(mayWait)),
      block_(BlockBytes, '\0') {}

bool StreamLines::Next(QString& line) {
  if (!Ready()) return false;
  if (emptyLines_ > 0) {
    --emptyLines_;
    line.resize(0);
    return true;
  }
  held_ = false;
  if (AsciiLinePass::Instance().Apply(raw_, line)) return true;
  RawLine raw;
  raw.bytes = std::move(raw_);
  raw.ended = rawEnded_;
  NormaliseRaw(raw, line);
  raw_ = std::move(raw.bytes);
  return true;
}

bool StreamLines::NextRaw(RawLine& raw) {
  if (!Ready()) return false;
  raw.made = false;
  raw.column = 0;
  if (emptyLines_ > 0) {
    --emptyLines_;
    raw.bytes.clear();
    raw.ended = true;
    raw.number = emptyNumber_;
    emptyNumber_ += 2;  // each of them stands for two empty lines
    return true;
  }
  held_ = false;
  std::swap(raw.bytes, raw_);  // the room of the line before is used for the next
  raw.ended = rawEnded_;
  raw.number = lineNumber_;
  return true;
}

bool StreamLines::Ready() {
  for (;;) {
    if (emptyLines_ > 0 || held_) return true;
    // Two line breaks in a row become one, once from left to right: of a
    // run of m empty lines m / 2 stay.
    std::int64_t empty = 0;
    emptyNumber_ = lineNumber_ + 1;
    Raw raw;
    while ((raw = ReadRaw()) == Raw::Line && raw_.empty()) ++empty;
    if (raw == Raw::Stopped) return false;
    held_ = raw == Raw::Line;
    emptyLines_ = empty / 2;
    if (!held_ && emptyLines_ == 0) return false;
  }
}

StreamLines::Raw StreamLines::ReadRaw() {
  if (stopped_) return Raw::Stopped;
  if (lastRead_) return Raw::End;
  raw_.clear();
  ++lineNumber_;
  for (;;) {
    if (at_ == filled_ && !Fill()) {
      if (stopped_) return Raw::Stopped;
      lastRead_ = true;  // the piece after the last line break is a line too
      rawEnded_ = false;
      break;
    }
    const char* const from = block_.data() + at_;
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', filled_ - at_));
    const std::size_t take = lf != nullptr ? static_cast<std::size_t>(lf - from) : filled_ - at_;
    if (raw_.size() + take > MaxLineBytes) {
      const QString where = isStream_ ? QStringLiteral("der %1").arg(name_)
                                      : QStringLiteral("der Eingabedatei \"%1\"").arg(STD::VisibleText(name_));
      throw RunError(OutOfRange, QStringLiteral("Die Zeile %1 %2 ist länger als %3 MiB.")
                                     .arg(lineNumber_)
                                     .arg(where)
                                     .arg(MaxLineBytes / (std::size_t{1024} * 1024)));
    }
    raw_.append(from, take);
    at_ += take;
    if (lf != nullptr) {
      ++at_;
      // The CR of a CR LF belongs to the line break; a lone LF gets one.
      if (!raw_.empty() && raw_.back() == '\r') raw_.pop_back();
      rawEnded_ = true;
      break;
    }
  }
  if (lineNumber_ == 1 && std::string_view(raw_).starts_with(ByteOrderMark)) raw_.erase(0, ByteOrderMark.size());
  return Raw::Line;
}

bool StreamLines::Fill() {
  at_ = filled_ = 0;
  while (!atEnd_) {
    pollfd ready{input_.Descriptor(), POLLIN, 0};
    if (!input_.Pending() && ::poll(&ready, 1, 0) == 0) {
      if (beforeWait_) beforeWait_();
      if (!mayWait_()) {
        stopped_ = true;
        return false;
      }
    }
    const InputBytes::Read read = input_.Take({block_.data(), block_.size()});
    if (read.state == InputBytes::State::Bytes) {
      filled_ = read.size;
      return true;
    }
    if (read.state == InputBytes::State::End) {
      atEnd_ = true;
    } else if (!mayWait_()) {
      stopped_ = true;
      return false;
    }
  }
  return false;
}

void NormaliseRaw(RawLine& raw, QString& line) {
  if (raw.made) {
    line = raw.text;
    return;
  }
  if (AsciiLinePass::Instance().Apply(raw.bytes, line)) return;
  // The byte order mark at the start was dropped by hand.
  line = NormaliseClauseLine(STD::DecodeLineBytes(raw.bytes, raw.ended));
}

}  // namespace Kalotrax
