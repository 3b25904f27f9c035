// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run state as the window shows it: its title and the caption of Command1.

#include <QString>

namespace Kalotrax {

inline const QString IdleTitle = QStringLiteral("Kalotrax");
inline const QString ActiveTitle = QStringLiteral("Kalotrax [aktiv]");
inline const QString StartCaption = QStringLiteral("&Start");
inline const QString CancelCaption = QStringLiteral("&Abbrechen");

}  // namespace Kalotrax
