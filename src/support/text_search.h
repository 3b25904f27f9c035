// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Searching UTF-16 text exactly, for searches that run once per line.

#include <QStringView>

namespace Kalotrax {

// The index of the first `lookedFor` (not empty) at or after `from`, -1 if none.
qsizetype FindText(QStringView text, QStringView lookedFor, qsizetype from);

}  // namespace Kalotrax
