// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/line_bytes.h"

#include <QByteArray>
#include <QStringDecoder>

namespace Kalotrax {

// Decodes one line's bytes, first putting a CR LF back when a break followed, so that a sequence
// cut off at the line's end is still followed by a break.
QString DecodeLineBytes(std::string_view bytes, bool ended) {
  QByteArray whole(bytes.data(), static_cast<qsizetype>(bytes.size()));
  if (ended) whole.append("\r\n");
  QStringDecoder decoder(QStringConverter::Utf8,
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  QString text = decoder.decode(whole);
  // CR and LF are ASCII, so they decode to exactly two characters.
  if (ended) text.chop(2);
  return text;
}

}  // namespace Kalotrax
