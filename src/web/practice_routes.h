// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page's practice: GET /api/aufgabe makes an exercise, POST /api/pruefen
// checks one step of a student. Both run kalotrax-cli as a child with the
// run limits, on a thread of the run pool; nothing is kept.

#include <functional>

#include "web/document_store.h"
#include "web/http_message.h"
#include "web/run_pool.h"
#include "web/web_options.h"

namespace Kalotrax {

struct PracticeServer {
  const WebOptions& options;
  DocumentStore& store;
  RunPool& pool;
};

// True for the two paths, which it answers through `reply`.
bool HandlePractice(const Request& request, const std::function<void(Answer)>& reply, const PracticeServer& server);

}  // namespace Kalotrax
