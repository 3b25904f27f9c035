// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one process that starts every run. Copying a large threaded server
// for each run (fork) costs more than the run itself; so the server forks
// this small starter once, at start and before its first thread, and hands
// it each run over a socket. The starter forks itself (single-threaded and
// small), sets the run's limits, and executes the run in a process group of
// its own. It is also the runs' one watcher: once the server's end of the
// socket closes, however the server ended (SIGKILL too), it kills every
// group it started, pdflatex included, and ends.

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/unique_fd.h"

namespace Kalotrax {

struct StartOrder {
  std::vector<std::string> arguments;    // argv; the first is an absolute path
  std::vector<std::string> environment;  // NAME=VALUE set beside the server's own
  std::string folder;                    // the working folder
  rlimit cpu{};
  rlimit fileSize{};
  rlimit addressSpace{};
  bool limitAddressSpace = true;
};

// One started run: its process (also its group) and its ends of the pipes.
// `report` gives the exit status (an int, as waitpid gives it) once the run
// has ended and its group is killed; the server must not signal the group
// after reading it.
struct StartedRun {
  pid_t pid = -1;
  UniqueFd out;
  UniqueFd err;
  UniqueFd report;
};

class RunStarter {
 public:
  // Forks the starter; call it before the server starts a thread. Throws
  // RunError when it cannot.
  static void Begin();
  // Closes the socket (the starter then ends every run) and waits for it.
  static void End();
  // From any thread; throws RunError when the run cannot be started.
  static StartedRun Start(const StartOrder& order);
};

}  // namespace Kalotrax
