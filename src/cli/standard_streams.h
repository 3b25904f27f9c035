// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Standard input, output and error as the program found them. A descriptor
// 0, 1 or 2 that was closed would be taken by the next file opened (Qt's own
// among them): the verdict lines would go into that file, a read of the
// input would wait on it for ever.

namespace Kalotrax {

struct ClosedStreams {
  bool input = false;
  bool output = false;
  bool error = false;
};

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, and
// says which were. Called first, before anything opens a file.
ClosedStreams HoldStandardStreams();

}  // namespace Kalotrax
