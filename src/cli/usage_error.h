// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The wrong use of kalotrax-cli (exit status 2).

#include <QString>

namespace Kalotrax {

// Wrong usage (exit status 2), with the message that says why.
struct UsageError {
  QString message;
};

}  // namespace Kalotrax
