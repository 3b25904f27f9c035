// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run state as the window shows it, and how a clause set of a run ended.

#include <QString>

namespace Kalotrax {

inline const QString IdleTitle = QStringLiteral("Kalotrax");
inline const QString ActiveTitle = QStringLiteral("Kalotrax [aktiv]");
inline const QString StartCaption = QStringLiteral("&Start");
inline const QString CancelCaption = QStringLiteral("&Abbrechen");

// How a clause set of a run ended.
enum class Verdict {
  Satisfiable,    // "erfüllbar"
  Unsatisfiable,  // "unerfüllbar"
  Undecided,      // cancelled, or nothing left that the steps could change
  Stopped,        // ended by a limit of the clause model
};

// How a clause set ended, as the engine reports it.
struct SetOutcome {
  Verdict verdict = Verdict::Undecided;
  QString reason;  // why the set was Stopped; empty otherwise
};

}  // namespace Kalotrax
