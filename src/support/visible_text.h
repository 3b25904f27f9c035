// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Input quoted in a message goes through VisibleText: a terminal, a message
// box or a log must never receive a control character from the input, and a
// character that cannot be seen must not hide in the quote.

#include <QString>
#include <QStringView>

namespace Kalotrax {

// `text` with every control or invisible character written as "U+XXXX"
// (four upper-case hex digits): C0 (U+0000 to U+001F), DEL, C1 (U+0080 to
// U+009F), U+00A0, U+200B to U+200F, the bidirectional controls U+202A to
// U+202E and U+2066 to U+2069, and U+FEFF. Everything else stays, also
// the characters that stand for the bytes of a name (file_name.h). With
// `most` >= 0, at most that many characters of `text` are shown, then "…".
QString VisibleText(QStringView text, qsizetype most = -1);

}  // namespace Kalotrax

