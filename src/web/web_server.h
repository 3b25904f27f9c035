// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kalotrax-web's routes: the page, POST /api/run, the documents of a run.
// Every answer is logged in one line on standard error.

#include <httplib.h>

#include <QString>
#include <string>

#include "web/document_store.h"
#include "web/run_gate.h"
#include "web/web_options.h"

namespace Kalotrax {

// The library listens with a backlog of 5: a course pressing Start at once
// overflows it, and connections beyond it are dropped or reset.
class Listener : public httplib::Server {
 public:
  // Linux takes a second listen() on a listening socket as its new backlog.
  bool WidenBacklog();
};

class WebServer {
 public:
  explicit WebServer(WebOptions options);
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Makes the documents' folder and binds the port; a German message when
  // either fails, else an empty text.
  QString Bind();
  // The bound port (the chosen one for --port 0).
  int Port() const { return port_; }
  // Serves until Stop(); false when serving failed.
  bool Serve();
  // From any thread; running requests are finished first.
  void Stop();

 private:
  void Run(const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& content);
  void Document(const httplib::Request& request, httplib::Response& response);

  const WebOptions options_;
  DocumentStore store_;
  RunGate gate_;
  std::string page_;
  std::string style_;
  std::string script_;
  std::string icon_;
  int port_ = 0;
  Listener server_;  // last: its threads use everything above
};

// A plain file name for a run's documents: 1 to 64 of A-Z a-z 0-9 . _ -,
// not beginning with "." or "-".
bool PlainName(const std::string& name);

}  // namespace Kalotrax
