// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Load of Form1: a disclaimer that asks for one button of Abort, Retry
// and Ignore, chosen at random; the program starts only with that one.

#include <QString>

#include "ui/platform.h"

class QWidget;

namespace Kalotrax {

// A draw in [0, 1) times 3, its whole part: 0, 1 or 2.
int DrawButton(RandomDraws& random);
// "Abbrechen", "Wiederholen" or "Ignorieren" for the draw 0, 1 or 2.
QString RequiredButtonName(int draw);
QString StartupPrompt(const QString& requiredButtonName);

// True when the user pressed the required button.
bool StartupConfirmation(MessageBox& messageBox, RandomDraws& random, QWidget* parent);

}  // namespace Kalotrax
