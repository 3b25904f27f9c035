// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/http_server.h"

#include <unistd.h>

#include <QString>
#include <array>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <ctime>
#include <algorithm>
#include <limits>
#include <list>
#include <map>
#include <mutex>

#include "support/run_error.h"
#include "support/visible_text.h"
#include "web/request_checks.h"

namespace Kalotrax {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr std::size_t ReadSize = 16384;
// At most one chunk per connection is read from disk and handed to the
// kernel in one turn of the loop, and the kernel holds at most about twice
// SendBuffer of it: a thousand slow readers cost little and stall no one.
constexpr std::size_t WriteChunk = 65536;
constexpr int SendBuffer = 65536;
// After an answer that closes the connection while a body was still coming:
// how long what the client still sends is read and dropped, so that the
// kernel does not reset the connection before the answer is read.
constexpr std::chrono::milliseconds LingerTime{2000};
constexpr std::size_t LingerBytes = std::size_t{4} << 20;
constexpr std::chrono::milliseconds SweepEvery{200};
constexpr std::chrono::milliseconds AcceptPause{50};
// As the server stops: how long the answers under way may take to go out.
constexpr std::chrono::milliseconds StopGrace{1500};

std::string LowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The seconds fill 19 characters and the milliseconds are appended after them, as in
// 2026-01-02T03:04:05.007Z.
std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  std::array<char, 40> text{};
  const std::size_t n = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text.data() + n, text.size() - n, ".%03dZ", static_cast<int>(millis));
  return text.data();
}

// The status a parse error stands for.
int StatusOf(const beast::error_code& error) {
  if (error == http::error::header_limit) return 431;
  if (error == http::error::body_limit) return 413;
  return 400;
}

// Framing that a proxy in front could read otherwise than this server
// (0 when sound): codings applied to the body in order, chunked last and
// once; one Host, and in HTTP/1.1 always one.
int FramingStatus(const Request& head, unsigned version) {
  std::vector<std::string> codings;
  int hosts = 0;
  for (const auto& [name, value] : head.headers) {
    hosts += name == "host" ? 1 : 0;
    if (name != "transfer-encoding") continue;
    std::string_view rest = value;
    for (;;) {
      const std::size_t comma = std::min(rest.find(','), rest.size());
      std::string_view coding = rest.substr(0, comma);
      while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t')) coding.remove_prefix(1);
      while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t')) coding.remove_suffix(1);
      if (!coding.empty()) codings.push_back(LowerCase(coding));  // empty list elements count for nothing
      if (comma == rest.size()) break;
      rest.remove_prefix(comma + 1);
    }
  }
  if (hosts > 1 || (hosts == 0 && version >= 11)) return 400;
  if (codings.empty()) return 0;
  const auto chunked = std::count(codings.begin(), codings.end(), "chunked");
  if (version < 11 || codings.back() != "chunked" || chunked > 1) return 400;
  return chunked == static_cast<long>(codings.size()) ? 0 : 501;
}

// `delimited`: a growing body that ends where the connection does (HTTP/1.0 knows no chunks).
std::string AnswerHead(const Answer& answer, bool close, bool delimited) {
  const std::string reason(http::obsolete_reason(http::int_to_status(static_cast<unsigned>(answer.status))));
  std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason + "\r\n";
  for (const auto& [name, value] : answer.headers) {
    head += name;
    head += ": ";
    head += value;
    head += "\r\n";
  }
  if (!delimited) {
    head += answer.growing ? std::string("Transfer-Encoding: chunked\r\n")
                           : "Content-Length: " + std::to_string(answer.Length()) + "\r\n";
  }
  if (close) head += "Connection: close\r\n";
  return head + "\r\n";
}

// The size line of a chunk is hexadecimal without a prefix: 65536 bytes become "10000".
std::string ChunkSize(std::size_t size) {
  std::array<char, 20> text{};
  std::snprintf(text.data(), text.size(), "%zx", size);
  return text.data();
}

// Appends `length` bytes of `fd` from `offset`; false when they are not all there.
bool ReadInto(std::string& out, int fd, std::uint64_t offset, std::size_t length) {
  const std::size_t at = out.size();
  out.resize(at + length);
  std::size_t done = 0;
  while (done < length) {
    // pread leaves the descriptor's own position alone, so several answers can read from one
    // shared file at their own offsets. It may return less than asked, hence the loop.
    const ssize_t got = ::pread(fd, out.data() + at + done, length - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    // Zero is the end of the file. `out` has already been resized by then, so after false its tail
    // holds no valid data and the caller must not send it.
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

void LogLine(const std::string& line) {
  static std::mutex stderrMutex;
  // One lock spans the text, the newline and the flush, so lines from different threads do not
  // mix.
  const std::lock_guard lock(stderrMutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

// Input in a log line as in every message: control and invisible characters
// as U+XXXX (visible_text.h); bytes that are no UTF-8 as U+FFFD.
std::string Printable(std::string_view text) {
  return VisibleText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))).toUtf8().toStdString();
}

class Connection;

struct HttpServerCore {
  HttpServerCore(HttpRoutes& routes, HttpLimits limits) : routes(routes), limits(std::move(limits)) {}
  void Accept();
  void Accepted(tcp::socket socket);
  void MakeRoom();
  void Sweep();
  void Shutdown();

  HttpRoutes& routes;
  const HttpLimits limits;
  asio::io_context io{1};
  tcp::acceptor acceptor{io};
  asio::steady_timer sweeper{io};
  asio::steady_timer acceptPause{io};
  asio::steady_timer stopGrace{io};
  std::list<std::shared_ptr<Connection>> connections;
  std::uint64_t bodyBytes = 0;
  std::map<std::string, std::uint64_t> clientBodies;  // of bodyBytes, by client
  int port = 0;
  bool stopping = false;
};

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  using Position = std::list<std::shared_ptr<Connection>>::iterator;
  Connection(HttpServerCore& server, tcp::socket socket) : server_(server), socket_(std::move(socket)) {}
  void Start(Position self);
  void Close();
  // A connection waiting for its run, or for its run's next line, is never
  // closed to make room.
  bool Evictable() const {
    return state_ != State::Handling && state_ != State::Streaming && state_ != State::Closed;
  }
  // Its request is being answered, or waits for its answer.
  bool Answering() const { return state_ == State::Handling || state_ == State::Streaming || state_ == State::Writing; }
  Clock::time_point LastActivity() const { return lastActivity_; }
  bool Overdue(Clock::time_point now) const { return Evictable() && now >= deadline_; }

 private:
  enum class State { Head, Body, Handling, Writing, Streaming, Lingering, Closed };
  void NextRequest();
  void Read();
  void Feed();
  bool HeadDone();
  void Continue();
  void RequestDone();
  void Fail(int status);
  void Reply(Answer answer);
  void WriteNext();
  bool FillFromParts(std::string& payload);
  bool FillFromGrowing(std::string& payload, bool& finished);
  void WaitForGrowth();
  void Sent();
  void Linger();
  int Hold(std::uint64_t bytes);
  void Release();
  void Log() const;

  HttpServerCore& server_;
  tcp::socket socket_;
  Position self_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  State state_ = State::Head;
  Clock::time_point lastActivity_ = Clock::now();
  Clock::time_point deadline_;
  Clock::time_point started_;
  Request request_;  // the head as the routes saw it, for the log
  bool bodyPending_ = false;
  std::uint64_t reserved_ = 0;
  std::string heldFor_;  // the client whose share `reserved_` is counted in
  bool reading_ = false;
  std::shared_ptr<ClientPresence> presence_;  // of the request being handled
  std::size_t lingered_ = 0;
  Answer answer_;
  bool close_ = false;
  std::size_t part_ = 0;
  std::uint64_t partDone_ = 0;
  std::uint64_t streamed_ = 0;  // of a growing body
  bool lastChunk_ = false;
  unsigned version_ = 11;  // of the request: 10 for HTTP/1.0
  bool delimited_ = false;  // the answer ends with the connection
  std::string out_;
};

void Connection::Start(Position self) {
  self_ = self;
  // Room for a head at its limit plus one full read; with the default limits 16384 + 16384 = 32768
  // bytes.
  buffer_.max_size(server_.limits.headBytes + ReadSize);
  NextRequest();
}

void Connection::Close() {
  if (state_ == State::Closed) return;
  state_ = State::Closed;
  Release();
  if (presence_) presence_->Leave();
  if (answer_.growing) answer_.growing->Abandon();
  beast::error_code ignored;
  socket_.shutdown(tcp::socket::shutdown_both, ignored);
  socket_.close(ignored);
  HttpServerCore& server = server_;
  server.connections.erase(self_);  // may drop the last owner: touch nothing of it after this
  if (server.stopping && server.connections.empty()) server.io.stop();
}

void Connection::NextRequest() {
  // A parser serves one message only, so each request gets a new one. `buffer_` is kept, as it may
  // already hold the start of the next request.
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(server_.limits.headBytes));
  parser_->body_limit(std::numeric_limits<std::uint64_t>::max());  // judged once the head is in
  request_ = Request{};
  state_ = State::Head;
  deadline_ = Clock::now() + server_.limits.headTime;
  // Feed and not Read: a pipelined request may be in the buffer completely, and waiting for the
  // socket first could then stall until the deadline.
  Feed();
}

// Also while a request is handled: so the server learns when its client
// leaves (what comes meanwhile is the next request, kept for later).
void Connection::Read() {
  if (reading_) return;  // the read under way goes on with what it gets
  const std::size_t room = std::min(ReadSize, buffer_.max_size() - buffer_.size());
  if (room == 0) return state_ == State::Handling ? void() : Fail(431);
  reading_ = true;
  socket_.async_read_some(buffer_.prepare(room), [self = shared_from_this()](beast::error_code error,
                                                                                 std::size_t got) {
    self->reading_ = false;
    if (self->state_ == State::Closed) return;
    if (error) return self->Close();
    self->buffer_.commit(got);
    self->lastActivity_ = Clock::now();
    if (self->state_ == State::Lingering) {
      self->lingered_ += self->buffer_.size();
      self->buffer_.consume(self->buffer_.size());
      return self->lingered_ < LingerBytes ? self->Read() : self->Close();
    }
    if (self->state_ == State::Handling) return self->Read();
    self->Feed();
  });
}

void Connection::Feed() {
  while (state_ == State::Head || state_ == State::Body) {
    if (buffer_.size() == 0) return Read();
    beast::error_code error;
    const std::size_t used = parser_->put(buffer_.data(), error);
    buffer_.consume(used);
    if (const int refused = state_ == State::Body ? Hold(parser_->get().body().size()) : 0; refused != 0) {
      return Fail(refused);
    }
    if (error == http::error::need_more) {
      if (buffer_.size() >= buffer_.max_size()) return Fail(431);
      return Read();
    }
    if (error) return Fail(StatusOf(error));
    if (state_ == State::Head && parser_->is_header_done() && !HeadDone()) return;
    if (parser_->is_done()) return RequestDone();
  }
}

bool Connection::HeadDone() {
  started_ = Clock::now();
  const auto& head = parser_->get();
  request_.method = std::string(head.method_string());
  request_.target = std::string(head.target());
  const std::size_t mark = request_.target.find('?');
  request_.path = request_.target.substr(0, mark);
  request_.query = mark == std::string::npos ? std::string() : request_.target.substr(mark + 1);
  beast::error_code ignored;
  const tcp::endpoint local = socket_.local_endpoint(ignored);
  request_.localAddress = local.address().to_string();
  request_.localPort = local.port();
  const tcp::endpoint peer = socket_.remote_endpoint(ignored);
  for (const auto& field : head) {
    if (static_cast<int>(request_.headers.size()) >= server_.limits.headLines) {
      Fail(431);
      return false;
    }
    request_.headers.emplace_back(LowerCase(field.name_string()), std::string(field.value()));
  }
  const std::uint64_t declared = parser_->content_length().value_or(0);
  bodyPending_ = parser_->chunked() || declared > 0;
  version_ = head.version();
  request_.client = ClientOf(peer.address().to_string(), request_, server_.limits.trustedProxies);
  if (const int status = FramingStatus(request_, version_); status != 0) {
    Fail(status);
    return false;
  }
  HeadVerdict verdict;
  try {
    verdict = server_.routes.Head(request_);
  } catch (const std::exception& error) {
    LogLine("kalotrax-web: unerwarteter Fehler: " + Printable(error.what()));
    Fail(500);
    return false;
  }
  if (verdict.refusal) {
    Reply(std::move(*verdict.refusal));
    return false;
  }
  const std::uint64_t need = parser_->chunked() ? verdict.maxBody : declared;
  if (need > verdict.maxBody) {
    Fail(413);
    return false;
  }
  parser_->body_limit(verdict.maxBody);
  state_ = State::Body;
  if (bodyPending_ && LowerCase(request_.Header("expect")) == "100-continue") Continue();
  deadline_ = started_ + server_.limits.headTime + std::chrono::seconds(need / server_.limits.bodyRate);
  return true;
}

// A client that asks first (curl does for larger bodies) is told to send the body.
void Connection::Continue() {
  static const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
  asio::async_write(socket_, asio::buffer(interim), [self = shared_from_this()](beast::error_code error, std::size_t) {
    if (error && self->state_ != State::Closed) self->Close();
  });
}

void Connection::RequestDone() {
  state_ = State::Handling;
  bodyPending_ = false;
  close_ = !parser_->get().keep_alive();
  Request request = request_;
  request.body = std::move(parser_->get().body());
  presence_ = std::make_shared<ClientPresence>();
  request.presence = presence_;
  std::weak_ptr<Connection> weak = weak_from_this();
  auto reply = [weak, &io = server_.io](Answer answer) {
    asio::post(io, [weak, answer = std::move(answer)]() mutable {
      if (const auto self = weak.lock(); self && self->state_ == State::Handling) self->Reply(std::move(answer));
    });
  };
  try {
    server_.routes.Handle(std::move(request), std::move(reply));
  } catch (const std::exception& error) {
    LogLine("kalotrax-web: unerwarteter Fehler bei " + Printable(request_.method) + " " + Printable(request_.path) +
            ": " + Printable(error.what()));
    Reply(server_.routes.Failure(request_, 500));
  }
  if (state_ == State::Handling) Read();
}

void Connection::Fail(int status) {
  Answer answer = server_.routes.Failure(request_, status);
  answer.close = true;
  Reply(std::move(answer));
}

void Connection::Reply(Answer answer) {
  Release();
  presence_.reset();  // its answer has begun: a stream's departure is the stream's own
  answer_ = std::move(answer);
  delimited_ = answer_.growing && version_ < 11 && request_.method != "HEAD";
  close_ = close_ || answer_.close || bodyPending_ || server_.stopping || delimited_;
  out_ = AnswerHead(answer_, close_, delimited_);
  Log();  // as the answer begins: a stop right after it loses no line
  if (request_.method == "HEAD") {
    answer_.body.clear();
    answer_.growing.reset();
  }
  part_ = 0;
  partDone_ = 0;
  streamed_ = 0;
  lastChunk_ = false;
  state_ = State::Writing;
  WriteNext();
}

// Sends what `out_` holds, topped up from the answer's parts to one chunk;
// a growing body goes in chunks as it grows, waiting while nothing is new.
void Connection::WriteNext() {
  // A body without chunks is read straight into the buffer that goes out:
  // a connection holds one buffer of a part, reused from part to part.
  const bool chunked = answer_.growing && !delimited_;
  std::string chunk;
  std::string& payload = chunked ? chunk : out_;
  if (!FillFromParts(payload)) return Close();
  bool finished = part_ == answer_.body.size();
  if (finished && answer_.growing && !FillFromGrowing(payload, finished)) return Close();
  if (chunked) {
    if (!payload.empty()) out_ += ChunkSize(payload.size()) + "\r\n" + payload + "\r\n";
    if (finished && !lastChunk_) out_ += "0\r\n\r\n";
    lastChunk_ = lastChunk_ || finished;
  }
  if (out_.empty()) return finished ? Sent() : WaitForGrowth();
  state_ = State::Writing;
  deadline_ = Clock::now() + server_.limits.writeTime;
  asio::async_write(socket_, asio::buffer(out_), [self = shared_from_this()](beast::error_code error, std::size_t) {
    if (self->state_ == State::Closed) return;
    if (error) return self->Close();
    self->lastActivity_ = Clock::now();
    self->out_.clear();
    self->WriteNext();
  });
}

// False when a file part cannot be read (it shrank: the length sent is wrong now).
bool Connection::FillFromParts(std::string& payload) {
  while (payload.size() < WriteChunk && part_ < answer_.body.size()) {
    const BodyPart& part = answer_.body[part_];
    const std::uint64_t left = part.Size() - partDone_;
    // A part of 100000 bytes goes out as 65536 and then 34464; small parts are gathered into one
    // payload.
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(left, WriteChunk - payload.size()));
    if (take > 0 && part.file && !ReadInto(payload, part.file->Fd(), part.offset + partDone_, take)) return false;
    if (take > 0 && !part.file) payload.append(part.bytes, static_cast<std::size_t>(partDone_), take);
    partDone_ += take;
    // Also true at once for an empty part, which is stepped over without a read.
    if (partDone_ == part.Size()) {
      ++part_;
      partDone_ = 0;
    }
  }
  return true;
}

// Takes what the growing body has beyond what was sent; `finished` once
// everything is taken and the body has ended.
bool Connection::FillFromGrowing(std::string& payload, bool& finished) {
  const GrowingBody::Progress now = answer_.growing->Now();
  // The room is what the fixed parts left: with 5536 bytes in the payload, at most 60000 more. The
  // subtraction is unsigned, so the reported size must never fall below what was already streamed.
  const std::size_t take =
      static_cast<std::size_t>(std::min<std::uint64_t>(now.size - streamed_, WriteChunk - std::min(WriteChunk, payload.size())));
  if (take > 0 && !ReadInto(payload, answer_.growing->File().Fd(), streamed_, take)) return false;
  streamed_ += take;
  finished = now.ended && streamed_ == now.size;
  return true;
}

void Connection::WaitForGrowth() {
  // Set before WakeMe, because the posted handler does nothing unless it finds Streaming. If the
  // check below has already resumed writing, a late wake is ignored in the same way.
  state_ = State::Streaming;
  const std::weak_ptr<Connection> weak = weak_from_this();
  answer_.growing->WakeMe([weak, &io = server_.io] {
    asio::post(io, [weak] {
      const auto self = weak.lock();
      if (!self || self->state_ != State::Streaming) return;
      self->state_ = State::Writing;
      self->WriteNext();
    });
  });
  // What grew before the wake was set would wake nobody.
  const GrowingBody::Progress now = answer_.growing->Now();
  if (now.size > streamed_ || now.ended) {
    state_ = State::Writing;
    WriteNext();
  }
}

void Connection::Sent() {
  answer_ = Answer{};
  if (!close_ && !server_.stopping) return NextRequest();
  if (bodyPending_) return Linger();
  Close();
}

void Connection::Linger() {
  state_ = State::Lingering;
  deadline_ = Clock::now() + LingerTime;
  beast::error_code ignored;
  // Only the sending side is shut, so the client sees the end of the answer while its remaining
  // bytes are still read and dropped.
  socket_.shutdown(tcp::socket::shutdown_send, ignored);
  buffer_.consume(buffer_.size());
  Read();
}

// Counts what the body holds so far against the bodies' memory; false
// when that would pass it.
// Counts what the body holds so far against the bodies' memory and the
// client's share of it; the status of a refusal (503 for the server's
// memory, 429 for the client's share), 0 when it fits.
int Connection::Hold(std::uint64_t bytes) {
  if (bytes <= reserved_) return 0;
  const std::uint64_t more = bytes - reserved_;
  if (server_.bodyBytes + more > server_.limits.bodyMemory) return 503;
  std::uint64_t& client = server_.clientBodies[request_.client];
  if (client + more > server_.limits.clientBody) {
    if (client == 0) server_.clientBodies.erase(request_.client);
    return 429;
  }
  client += more;
  server_.bodyBytes += more;
  reserved_ = bytes;
  heldFor_ = request_.client;
  return 0;
}

void Connection::Release() {
  if (reserved_ == 0) return;
  server_.bodyBytes -= reserved_;
  const auto client = server_.clientBodies.find(heldFor_);
  if (client != server_.clientBodies.end() && (client->second -= reserved_) == 0) server_.clientBodies.erase(client);
  reserved_ = 0;
}

// A request that failed before its head was complete has no method and no start time, so dashes
// stand in for them.
void Connection::Log() const {
  const std::string duration =
      request_.method.empty()
          ? std::string("-")
          : std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started_).count());
  LogLine(UtcNow() + " " + std::to_string(answer_.status) + " " +
          (request_.method.empty() ? std::string("-") : Printable(request_.method)) + " " +
          (request_.path.empty() ? std::string("-") : Printable(request_.path)) + " " + duration + " ms Mengen=" +
          (answer_.sets >= 0 ? std::to_string(answer_.sets) : std::string("-")));
}

// One accept is pending at a time; each handler starts the next one, directly or after the pause.
void HttpServerCore::Accept() {
  acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
    if (stopping) return;
    if (error) {
      // Out of descriptors: give way to a newcomer later, not in a busy loop.
      MakeRoom();
      acceptPause.expires_after(AcceptPause);
      acceptPause.async_wait([this](beast::error_code) {
        if (!stopping) Accept();
      });
      return;
    }
    Accepted(std::move(socket));
    Accept();
  });
}

void HttpServerCore::Accepted(tcp::socket socket) {
  if (static_cast<int>(connections.size()) >= limits.connections) MakeRoom();
  if (static_cast<int>(connections.size()) >= limits.connections) return;  // every one waits for its run
  beast::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  socket.set_option(asio::socket_base::send_buffer_size(SendBuffer), ignored);
  auto connection = std::make_shared<Connection>(*this, std::move(socket));
  connections.push_front(connection);
  connection->Start(connections.begin());
}

// Closes the connection that has been idle the longest.
void HttpServerCore::MakeRoom() {
  std::shared_ptr<Connection> idlest;
  for (const auto& connection : connections) {
    if (connection->Evictable() && (!idlest || connection->LastActivity() < idlest->LastActivity())) {
      idlest = connection;
    }
  }
  if (idlest) idlest->Close();
}

void HttpServerCore::Sweep() {
  sweeper.expires_after(SweepEvery);
  sweeper.async_wait([this](beast::error_code error) {
    if (error || stopping) return;
    const Clock::time_point now = Clock::now();
    // Collected first, because Close erases from the list that the loop walks through. The copies
    // also keep each connection alive during its Close.
    std::vector<std::shared_ptr<Connection>> overdue;
    for (const auto& connection : connections) {
      if (connection->Overdue(now)) overdue.push_back(connection);
    }
    for (const auto& connection : overdue) connection->Close();
    Sweep();
  });
}

void HttpServerCore::Shutdown() {
  if (stopping) return;
  stopping = true;
  beast::error_code ignored;
  acceptor.close(ignored);
  sweeper.cancel();
  acceptPause.cancel();
  routes.Stopping();
  std::vector<std::shared_ptr<Connection>> idle;
  for (const auto& connection : connections) {
    if (!connection->Answering()) idle.push_back(connection);
  }
  for (const auto& connection : idle) connection->Close();
  if (connections.empty()) return io.stop();
  stopGrace.expires_after(StopGrace);
  stopGrace.async_wait([this](beast::error_code) {
    while (!connections.empty()) {
      const std::shared_ptr<Connection> connection = connections.front();
      connection->Close();
    }
    io.stop();
  });
}

HttpServer::HttpServer(HttpRoutes& routes, HttpLimits limits) : impl_(std::make_unique<HttpServerCore>(routes, std::move(limits))) {}

HttpServer::~HttpServer() = default;

void HttpServer::Bind(const std::string& address, int port) {
  const auto refuse = [&] {
    return RunError(ErrorKind::Server, InvalidArgument, QStringLiteral("Auf %1, Port %2 lässt sich nicht hören (Adresse falsch oder "
                                                    "Port belegt).")
                                         .arg(QString::fromStdString(address))
                                         .arg(port));
  };
  beast::error_code error;
  const asio::ip::address ip = asio::ip::make_address(address, error);
  if (error) throw refuse();
  const tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
  tcp::acceptor& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), error);
  if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) throw refuse();
  impl_->port = acceptor.local_endpoint().port();
}

int HttpServer::Port() const { return impl_->port; }

void HttpServer::Serve() {
  // Both start a pending operation before run, which would return at once without work.
  impl_->Sweep();
  impl_->Accept();
  impl_->io.run();
}

void HttpServer::Stop() {
  // Only queued here, so Stop may return before the connections are closed; the return of Serve
  // marks the end. The server must exist until then.
  asio::post(impl_->io, [impl = impl_.get()] { impl->Shutdown(); });
}

}  // namespace Kalotrax
