// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <malloc.h>

#include "cli/cli_app.h"

int main(int argc, char** argv) {
  // A run allocates and frees texts of many megabytes; kept in the heap they
  // are reused, instead of being mapped and faulted in afresh every time.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
  return Kalotrax::RunCli(argc, argv);
}
