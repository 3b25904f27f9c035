// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One request as the HTTP layer hands it to the routes, and one answer as the
// routes hand it back: plain values, with the body of an answer in parts that
// are either bytes or a range of an open file, so that a large answer is read
// from disk as it is sent and never held whole in memory.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/unique_fd.h"

namespace Kalotrax {

// An open descriptor, closed with its last owner; `keep` lives as long
// (a document's hold on the disk budget while it is sent).
class OpenFile {
 public:
  explicit OpenFile(int fd, std::shared_ptr<const void> keep = {}) : fd_(fd), keep_(std::move(keep)) {}
  int Fd() const { return fd_.Get(); }

 private:
  UniqueFd fd_;
  std::shared_ptr<const void> keep_;
};

using Headers = std::vector<std::pair<std::string, std::string>>;

// Whether the client of a request is still there: the HTTP layer says when
// it leaves (its connection ends) before its answer begins.
class ClientPresence {
 public:
  // `left` runs once: when the client leaves, or at once when it has left.
  // From any thread.
  void OnLeave(std::function<void()> left);
  bool Gone() const;
  // For the HTTP layer.
  void Leave();

 private:
  mutable std::mutex mutex_;
  bool gone_ = false;
  std::function<void()> left_;
};

struct Request {
  std::string method;
  std::string target;  // as sent, with the query
  std::string path;    // the target up to "?"
  std::string query;   // after "?", still percent-encoded
  Headers headers;     // names in lower case, in the order sent
  std::string body;
  std::string localAddress;  // the address the connection came in on
  int localPort = 0;
  std::string client;  // who sent it, for the client's share (request_checks.h); opaque
  std::shared_ptr<ClientPresence> presence;  // set for a request whose whole body is in

  // The first header of that name (lower case), empty when there is none.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // A query parameter, percent-decoded; nothing when it is not there.
  std::optional<std::string> Param(std::string_view name) const;
};

struct BodyPart {
  std::string bytes;
  std::shared_ptr<const OpenFile> file;  // when set: `length` bytes from `offset`
  std::uint64_t offset = 0;
  std::uint64_t length = 0;

  std::uint64_t Size() const { return file ? length : bytes.size(); }
};

// A body that grows while it is sent (chunked): another thread appends to
// `file` and says how far it has come; the connection sends what is there
// and waits for more. A slow reader costs disk, not memory.
class GrowingBody {
 public:
  explicit GrowingBody(std::shared_ptr<const OpenFile> file) : file_(std::move(file)) {}
  // From any thread: the file now holds `size` bytes of the body.
  void Grew(std::uint64_t size);
  // From any thread: the body is complete at `size` bytes.
  void End(std::uint64_t size);
  // Called once, from the server's thread, when the connection goes before the end.
  void OnAbandon(std::function<void()> hook);

  // For the connection.
  struct Progress {
    std::uint64_t size = 0;
    bool ended = false;
  };
  const OpenFile& File() const { return *file_; }
  Progress Now() const;
  // `wake` runs (on any thread) at the next Grew or End.
  void WakeMe(std::function<void()> wake);
  void Abandon();

 private:
  std::shared_ptr<const OpenFile> file_;
  mutable std::mutex mutex_;
  Progress progress_;
  bool abandoned_ = false;
  std::function<void()> wake_;
  std::function<void()> onAbandon_;
};

struct Answer {
  int status = 200;
  Headers headers;  // beyond Content-Length, Connection and Date
  std::vector<BodyPart> body;
  bool close = false;  // close the connection once it is sent
  int sets = -1;       // for the log line: the number of sets of a run
  std::shared_ptr<GrowingBody> growing;  // when set: sent after `body`, chunked

  std::uint64_t Length() const;
  void Set(std::string name, std::string value) { headers.emplace_back(std::move(name), std::move(value)); }
};

}  // namespace Kalotrax
