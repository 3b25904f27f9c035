// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/normalise.h"

#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/typed_signs.h"
#include "support/line_bytes.h"
#include "support/std.h"

namespace Kalotrax {
namespace {

// The normalisation pairs; the first joins line breaks, the others act
// within a line. The signs of "not" and "or" become "-" and "," after the
// blanks go and before each comma gets its blank.
const QStringList& NormalisationPairs() {
  static const QStringList pairs = [] {
    QStringList p = {STD::Repeat(STD::NewLine(), STD::NumText(2)), STD::NewLine(), QStringLiteral(" "), QString()};
    for (const std::u16string_view signs : {NotSigns, OrSigns}) {
      for (const char16_t sign : signs) p << QString(QChar(sign)) << QString(QChar(AsTypedSign(sign)));
    }
    p << QStringLiteral(",") << QStringLiteral(", ") << QStringLiteral("x") << QStringLiteral("X");
    return p;
  }();
  return pairs;
}

const QStringList& LinePairs() {
  static const QStringList pairs = NormalisationPairs().mid(2);
  return pairs;
}

// A line of ASCII bytes normalised in one pass: each byte widened and put as
// NormaliseClauseLine puts it, into the room of the line before. The pairs
// of a line each replace one character, so a line comes out as its
// characters do one by one.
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
    for (std::size_t c = 0; c < images_.size(); ++c) {
      const auto u = static_cast<char16_t>(c);
      const bool replacedSign = u != u',' && u != u'-' && AsTypedSign(u) != u;
      chunks_ = chunks_ && images_[c] == TypedImage(c) && replacedSign == (ChunkSigns.find(u) != ChunkSigns.npos);
    }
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
  // gets its blank, blanks go, x becomes X, the signs of "not" and "or"
  // become "-" and ", ", the others stay.
  static Image TypedImage(std::size_t c) {
    const char16_t self = AsTypedSign(static_cast<char16_t>(c));
    return ImageOf(self == ',' ? u", " : c == ' ' ? u"" : c == 'x' ? u"X" : std::u16string_view(&self, 1));
  }

  // Sixteen bytes in which every comma has its blank right after it, and
  // every blank its comma right before it, and no sign of "not" or "or"
  // other than "-" and "," stands, come out as they went in, only widened,
  // with x made X: each ", " stays ", ". `done` bytes were put so, and the
  // next `left` bytes must be put one by one.
  struct Chunk {
    std::size_t done;
    std::size_t left;
  };
  static constexpr std::ptrdiff_t ChunkBytes = 16;
  // The ASCII signs of "not" and "or" that PlainChunk leaves to be put one by one.
  static constexpr std::u16string_view ChunkSigns = u"!~|";
#if defined(__SSE2__)
  static Chunk PlainChunk(const char* b, char16_t*& out) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const auto commas = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(','))));
    const auto blanks = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
    const __m128i signs = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('!')), _mm_cmpeq_epi8(v, _mm_set1_epi8('~'))),
                                       _mm_cmpeq_epi8(v, _mm_set1_epi8('|')));
    // Bit i: the blank at i and the comma at i - 1 disagree (bit 16: a
    // comma at the end, whose blank is beyond these bytes), or a sign of
    // "not" or "or" to be replaced stands at i.
    const std::uint32_t bad = ((commas << 1) ^ blanks) | static_cast<std::uint32_t>(_mm_movemask_epi8(signs));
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

QString NormaliseClauseText(const QString& text1) {
  const QString crlf = STD::NewLine();
  // Joined in a room of the right size: the text may be megabytes long.
  QString framed;
  framed.reserve(text1.size() + 2 * crlf.size());
  framed.append(crlf).append(text1).append(crlf);
  return STD::ReplacePairs(std::move(framed), NormalisationPairs());
}

QString NormaliseClauseLine(QString line) { return STD::ReplacePairs(std::move(line), LinePairs()); }


void NormaliseLine(const InputLine& input, QString& line) {
  if (input.normalised || input.clauses) {
    line = input.text;
    return;
  }
  if (AsciiLinePass::Instance().Apply(input.bytes, line)) return;
  // The byte order mark at the start of the input is dropped where it is read.
  line = NormaliseClauseLine(DecodeLineBytes(input.bytes, input.ended));
}

QString ClauseTextFromBytes(const QByteArray& bytes) {
  QByteArrayView in(bytes);
  if (in.startsWith("\xEF\xBB\xBF")) in = in.sliced(3);  // the byte order mark some editors write
  // CR and LF are single bytes in UTF-8, so the line ends are mended on the
  // bytes: each lone LF is given its CR.
  QByteArray mended;
  mended.reserve(in.size());
  for (qsizetype i = 0; i < in.size(); ++i) {
    if (in[i] == '\n' && (i == 0 || in[i - 1] != '\r')) mended.append('\r');
    mended.append(in[i]);
  }
  // Invalid sequences become U+FFFD; a byte order mark after the first is text.
  QStringDecoder decoder(QStringConverter::Utf8,
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  return decoder.decode(mended);
}

}  // namespace Kalotrax
