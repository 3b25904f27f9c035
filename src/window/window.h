// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window as the run driver sees it: its caption and that of Command1,
// the two fields, the event pump and the end of the program. Form1
// implements it with widgets, the command line with values. What a run does
// beyond it is its settings (run/run_settings.h); where its results and
// errors go, its sink (run/run_sink.h).

#include <QString>

namespace Kalotrax {

class Window {
 public:
  virtual ~Window() = default;

  // Read and written by the run state (window/run_state.h) only.
  virtual QString Caption() const = 0;
  virtual void SetCaption(const QString& caption) = 0;
  virtual QString Command1Caption() const = 0;
  virtual void SetCommand1Caption(const QString& caption) = 0;
  // Text1 uses CR LF line ends in both directions.
  virtual QString Text1() const = 0;
  virtual void SetText1(const QString& text) = 0;
  virtual QString Text2() const = 0;
  virtual void SetText2(const QString& text) = 0;

  // Process all pending events; a cancel or a quit is handled here.
  // `stalled`: the step cycle just done found no variable to eliminate while
  // its set is still active, so the set can never change by itself again.
  virtual void DoEvents(bool stalled) = 0;

  // True once the program has been ended inside DoEvents. In the real
  // program ending never returns; the flag only matters where it is faked.
  virtual bool Ended() const { return false; }
};

}  // namespace Kalotrax
