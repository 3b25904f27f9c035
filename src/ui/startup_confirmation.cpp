// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/startup_confirmation.h"

#include <algorithm>
#include <cmath>

#include "support/std.h"

namespace Kalotrax {

namespace {

const QString NoticeLine = QStringLiteral("Kalotrax – Hinweis vor dem Start");

// Ends with an opening bracket that DisclaimerAfter closes, so the button's name stands between
// them, as in "[Wiederholen]".
const QString DisclaimerBefore = QStringLiteral(
    "Dieses Programm habe ich geschrieben, um mir die Arbeit beim Lösen von "
    "schreibaufwändigen Resolutionsbeweisen zu erleichtern. Ich übernehme ABSOLUT KEINE "
    "HAFTUNG für irgendwelche Schäden oder Problemen, die durch die (ggf. unsachgemäße) "
    "Verwendung von (ggf. veränderten) Teilen dieses Programms oder des Programms selbst "
    "entstanden bzw. aufgetreten sind. Außerdem garantiere ich nicht, dass dieses Programm "
    "wirklich die richtige Lösung ausgibt. Sie müssen übrigens [");

const QString DisclaimerAfter = QStringLiteral(
    "] wählen, um dieses Programm zu starten. Die Ausgabe dieses Programms ist eine "
    ".TEX-Datei, die gesondert (in eine .PDF-, .DVI- oder was auch immer- Datei) übersetzt "
    "werden muss. Die hierfür nötigen Programme werden logischerweise nicht von mir "
    "mitgeliefert.");

}  // namespace

// A draw of 0.5 gives 1.5 and so 1. The clamp keeps the result a valid button index even if
// another RandomDraws returns 1.0, which would give 3.
int DrawButton(RandomDraws& random) {
  return std::clamp(static_cast<int>(std::floor(random.Draw() * 3)), 0, 2);
}

// The order must match the buttons of AbortRetryIgnore, as the draw is later compared with the
// position of the one pressed.
QString RequiredButtonName(int draw) {
  switch (draw) {
    case 0: return QStringLiteral("Abbrechen");
    case 1: return QStringLiteral("Wiederholen");
    default: return QStringLiteral("Ignorieren");
  }
}

QString StartupPrompt(const QString& requiredButtonName) {
  return NoticeLine + STD::Repeat(STD::NewLine(), QStringLiteral("2")) + DisclaimerBefore +
         requiredButtonName + DisclaimerAfter;
}

// Seeding comes before both draws. The required button is drawn first and the default one
// separately, so pressing Enter unread is right only about one time in three.
bool StartupConfirmation(MessageBox& messageBox, RandomDraws& random, QWidget* parent) {
  random.SeedFromClock();
  const int required = DrawButton(random);
  const int defaultButton = DrawButton(random);
  const QString prompt = StartupPrompt(RequiredButtonName(required));
  const int answer = messageBox.AbortRetryIgnore(parent, ApplicationTitle, prompt, defaultButton);
  // Answer 4 minus 3 is 1, the draw for "Wiederholen". An answer of 0 gives -3, which equals no
  // draw and so counts as wrong.
  return answer - AbortAnswer == required;
}

}  // namespace Kalotrax
