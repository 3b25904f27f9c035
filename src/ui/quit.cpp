// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/quit.h"

#include "files/file_channel.h"

namespace Kalotrax {

void QuitProcedure(Window& window, RunState& state, Clock& clock, ProgramEnd& end) {
  state.EndSet();
  const auto deadline = clock.Now() + QuitDelay;
  do {
    state.Quit();
    window.DoEvents(false);
    // A quit nested in this one has ended the program already.
    if (end.Ended()) return;
  } while (clock.Now() < deadline);
  CloseAllFilesQuietly();
  end.End(0);
}

}  // namespace Kalotrax
