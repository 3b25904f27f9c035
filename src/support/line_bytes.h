// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of one input line read as bytes.

#include <QString>
#include <string_view>

namespace Kalotrax {

// `bytes` as UTF-8 with replacement, decoded with its line break as the
// whole text would be (`ended`: a line break followed it), without that
// line break. A byte order mark is text like any other.
QString DecodeLineBytes(std::string_view bytes, bool ended);

}  // namespace Kalotrax
