// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run state as the window shows it, and how a clause set of a run ended.

#include <QString>
#include <vector>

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

// One variable of a satisfying assignment and its value.
struct Assignment {
  int variable = 0;  // X1 upward; 32768 is a variable too (read from -32768)
  bool value = false;
  bool operator==(const Assignment&) const = default;
};

// How a clause set ended, as the engine reports it.
struct SetOutcome {
  Verdict verdict = Verdict::Undecided;
  QString reason;  // why the set was Stopped; empty otherwise
  // A satisfying assignment of every variable of the set as read, in
  // increasing order; only for a Satisfiable set of a window that wants models.
  std::vector<Assignment> model = {};
  QString formula = {};  // for a set read off a formula: the formula as read
};

}  // namespace Kalotrax
