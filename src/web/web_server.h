// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kalotrax-web's routes: the page, POST /api/run, the documents of a run.
// Every answer is logged in one line on standard error.

#include <QJsonObject>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "web/child_run.h"
#include "web/document_store.h"
#include "web/http_server.h"
#include "web/request_checks.h"
#include "web/run_pool.h"
#include "web/web_options.h"

namespace Kalotrax {

class WebServer final : public HttpRoutes {
 public:
  // Makes the documents' folder (deleting what dead servers left); throws
  // RunError when it cannot.
  explicit WebServer(WebOptions options);

  // Binds the port; throws RunError with a German message when it cannot.
  void Bind();
  // The bound port (the chosen one for --port 0).
  int Port() const { return http_.Port(); }
  // Serves until Stop(); then ends the runs under way.
  void Serve();
  // From any thread.
  void Stop() { http_.Stop(); }

  HeadVerdict Head(const Request& head) override;
  void Handle(Request request, std::function<void(Answer)> reply) override;
  Answer Failure(const Request& request, int status) const override;
  void Stopping() override { pool_.Halt(); }

 private:
  struct RunOrder {
    std::string name;
    QString file;  // the document's file name the name gives
    bool pdf = true;
    bool stream = false;  // NDJSON: each set as it ends, then the rest of the answer
    bool solution = false;  // the worked solution (--loesungsweg)
    const std::vector<std::string>* mode = nullptr;  // the child's options of the input mode
    std::shared_ptr<ClientPresence> presence;  // of the run's client
  };
  void StartRun(Request request, const std::function<void(Answer)>& reply);
  void MakeRun(const std::string& body, const RunOrder& order, const std::function<void(Answer)>& reply);
  QJsonObject Publish(RunFolder& folder, ChildAnswer& child, const QString& texFile);
  Answer Document(const Request& request);
  Answer StaticFile(const std::string& path) const;
  Answer Cancel(const Request& request);
  static Answer NameAnswer(const Request& request);
  Answer Settings() const;
  // The runs under way that a stream's client may cancel, by their ID.
  std::string Enrol(std::function<void()> cancel);
  void Leave(const std::string& id);

  const WebOptions options_;
  const OwnNames names_;
  std::string page_;
  std::string style_;
  std::map<std::string, std::string, std::less<>> scripts_;  // "/NAME.js" -> the page's module
  std::string icon_;
  std::map<std::string, std::string, std::less<>> katex_;  // path below /katex/ -> file
  std::mutex runsMutex_;
  std::map<std::string, std::function<void()>, std::less<>> runs_;
  DocumentStore store_;
  HttpServer http_;
  RunPool pool_;  // last: its threads use everything above, and it posts to http_
};

}  // namespace Kalotrax
