// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/file_name.h"

#include <array>
#include <cstdint>

namespace Kalotrax {
namespace {

constexpr char16_t EscapeBase = 0xDC00;

bool IsEscapedByte(char16_t c) { return c >= EscapeBase + 0x80 && c <= EscapeBase + 0xFF; }

// Length of the valid UTF-8 sequence at `p` (at most `left` bytes), 0 when
// there is none; its code point in `code`.
int ValidSequence(const unsigned char* p, qsizetype left, char32_t& code) {
  const unsigned char b = p[0];
  int length;
  char32_t min;
  if (b < 0x80) {
    code = b;
    return 1;
  } else if (b >= 0xC2 && b <= 0xDF) {
    length = 2, min = 0x80, code = b & 0x1Fu;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3, min = 0x800, code = b & 0x0Fu;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4, min = 0x10000, code = b & 0x07u;
  } else {
    return 0;
  }
  if (left < length) return 0;
  for (int i = 1; i < length; ++i) {
    if ((p[i] & 0xC0u) != 0x80u) return 0;
    code = (code << 6) | (p[i] & 0x3Fu);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

QString NameFromBytes(QByteArrayView bytes) {
  QString name;
  name.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  for (qsizetype i = 0; i < bytes.size();) {
    char32_t code = 0;
    const int length = ValidSequence(p + i, bytes.size() - i, code);
    if (length == 0) {
      name.append(QChar(static_cast<char16_t>(EscapeBase + p[i])));
      ++i;
      continue;
    }
    const std::array<char32_t, 1> one = {code};
    name.append(QString::fromUcs4(one.data(), 1));
    i += length;
  }
  return name;
}

QByteArray NameBytes(QStringView name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  qsizetype from = 0;  // start of the run of characters not yet encoded
  const auto encodeRun = [&](qsizetype to) {
    if (to > from) bytes.append(name.sliced(from, to - from).toUtf8());
  };
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (!IsEscapedByte(c)) continue;
    encodeRun(i);
    bytes.append(static_cast<char>(c - EscapeBase));
    from = i + 1;
  }
  encodeRun(name.size());
  return bytes;
}

QString NameUpper(QStringView name) {
  // toUpper would turn a lone surrogate into U+FFFD: it sees only the runs between.
  QString upper;
  upper.reserve(name.size());
  qsizetype from = 0;
  for (qsizetype i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !IsEscapedByte(name[i].unicode())) continue;
    upper.append(name.sliced(from, i - from).toString().toUpper());
    if (i < name.size()) upper.append(name[i]);
    from = i + 1;
  }
  return upper;
}

}  // namespace Kalotrax

namespace Kalotrax {

QString OutputFileName(const QString& text2) {
  // Only the file's own name is upper-cased: on a case-sensitive file system
  // the folder part must stay as typed.
  const qsizetype slash = text2.lastIndexOf(QLatin1Char('/'));
  QString name = text2.left(slash + 1) + NameUpper(QStringView(text2).sliced(slash + 1));
  if (!name.endsWith(QLatin1String(".TEX"), Qt::CaseSensitive)) name += QLatin1String(".TEX");
  return name;
}

}  // namespace Kalotrax
