// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/text_search.h"

#include "support/text_search_fast.h"

namespace Kalotrax {

qsizetype FindText(QStringView text, QStringView lookedFor, qsizetype from) {
  return TextSearch::FindText(text, lookedFor, from);
}

}  // namespace Kalotrax
