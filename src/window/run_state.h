// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The run state: whether a clause set is under way, shown in the window's
// title and the caption of Command1. This is the one place that sets them.

#include <QString>

#include "window/window.h"

namespace Kalotrax {

inline const QString IdleTitle = QStringLiteral("Kalotrax");
inline const QString ActiveTitle = QStringLiteral("Kalotrax [aktiv]");
inline const QString StartCaption = QStringLiteral("&Start");
inline const QString CancelCaption = QStringLiteral("&Abbrechen");

class RunState {
 public:
  explicit RunState(Window& window) : window_(window) {}

  // What a click on Command1 means by its caption: "&Start" starts a run,
  // "&Abbrechen" and the empty caption (quitting) cancel, any other does nothing.
  enum class Click { Start, Cancel, Nothing };
  Click Command1Click() const {
    const QString caption = window_.Command1Caption();
    if (caption == StartCaption) return Click::Start;
    return caption == CancelCaption || caption.isEmpty() ? Click::Cancel : Click::Nothing;
  }

  // A clause set is under way: its step cycles go on.
  bool SetActive() const { return active_; }

  // The reading of a set: "&Abbrechen" and the active title.
  void BeginSet() {
    // Shown from the first set on; set again for each, its text is kept.
    if (window_.Command1Caption() != CancelCaption) window_.SetCommand1Caption(CancelCaption);
    window_.SetCaption(ActiveTitle);
    active_ = true;
  }
  // The set is decided, stopped or ended undecided, or a cancel: the idle title.
  void EndSet() {
    window_.SetCaption(IdleTitle);
    active_ = false;
  }
  // The end of a run, also by an error: "&Start", then the idle title.
  void EndRun() {
    window_.SetCommand1Caption(StartCaption);
    EndSet();
  }
  // Each pump of the quit procedure: the idle title and the empty caption.
  void Quit() {
    EndSet();
    window_.SetCommand1Caption(QString());
  }

 private:
  Window& window_;
  bool active_ = false;
};

}  // namespace Kalotrax
