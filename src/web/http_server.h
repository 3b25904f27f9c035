// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The HTTP/1.1 layer of kalotrax-web: one thread serves every connection
// without blocking, so that slow or idle clients cost a little memory each
// and never a thread. Each connection has a deadline for its request head,
// a minimum rate for its body and a bounded head; at the connection limit
// the connection idle the longest gives way to the new one. Requests on one
// connection are answered in order (pipelining). The routes decide on the
// head first (refusals go out before any body is read), then get the whole
// request and answer at once or later from another thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "web/http_message.h"

namespace Kalotrax {

// The connections and the bodies' memory come from the server's settings
// (WebOptions), which hold their defaults; the rest are the HTTP layer's own.
struct HttpLimits {
  int connections = 0;
  std::size_t headBytes = std::size_t{16} << 10;
  int headLines = 100;
  // For the whole head, and for the wait between requests on one connection.
  std::chrono::milliseconds headTime{10'000};
  // A body has headTime plus a second for each bodyRate bytes it declares.
  std::uint64_t bodyRate = std::uint64_t{64} << 10;
  // Each part of an answer (at most 64 KiB) must be taken within this time.
  std::chrono::milliseconds writeTime{10'000};
  // Bodies held in memory at once, as far as they have come, until their answer.
  std::uint64_t bodyMemory = 0;
  // The part of bodyMemory one client may hold (request_checks.h: ClientOf).
  std::uint64_t clientBody = 0;
  // Proxies whose X-Forwarded-For names the client.
  std::vector<std::string> trustedProxies;
};

// What the routes decide once a request's head is in.
struct HeadVerdict {
  std::uint64_t maxBody = 0;      // the longest body the request may have
  std::optional<Answer> refusal;  // sent at once; the body is not read
};

class HttpRoutes {
 public:
  HttpRoutes() = default;
  HttpRoutes(const HttpRoutes&) = delete;
  HttpRoutes& operator=(const HttpRoutes&) = delete;
  virtual ~HttpRoutes() = default;
  virtual HeadVerdict Head(const Request& head) = 0;
  // Answers through `reply`, at once or later from any thread.
  virtual void Handle(Request request, std::function<void(Answer)> reply) = 0;
  // The answer for a status the layer decides itself (400, 413, 429, 431, 500, 501, 503).
  virtual Answer Failure(const Request& request, int status) const = 0;
  // On the server's thread as it begins to stop: the work under way is to
  // end now, so that its answers (a stream's last line) still go out.
  virtual void Stopping() {}
};

struct HttpServerCore;

class HttpServer {
 public:
  HttpServer(HttpRoutes& routes, HttpLimits limits);
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;
  ~HttpServer();

  // Binds and listens; throws RunError with a German message when it cannot.
  void Bind(const std::string& address, int port);
  int Port() const;
  // Serves until Stop().
  void Serve();
  // From any thread: stops accepting, closes every connection that waits
  // for nothing, and the others once their answers are out (a second and a
  // half at most).
  void Stop();

 private:
  std::unique_ptr<HttpServerCore> impl_;
};

// One log line on standard error (many threads may write).
void LogLine(const std::string& line);
// Control characters, "\" and bytes beyond ASCII as \xNN, so that a request
// cannot forge or break a log line.
std::string Printable(std::string_view text);

}  // namespace Kalotrax
