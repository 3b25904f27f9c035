// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/web_server.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>

#include "support/json_writer.h"
#include "support/visible_text.h"
#include "web/child_run.h"

namespace Kalotrax {
namespace {

using Clock = std::chrono::steady_clock;

// Threads beyond the runs and their queue: the page, documents, refusals.
constexpr int SpareThreads = 8;
constexpr auto JsonType = "application/json; charset=utf-8";
constexpr auto TextType = "text/plain; charset=utf-8";
const std::string InputFile = "eingabe.txt";
// How much of a body beyond --max-body is read and dropped before the
// connection is given up.
constexpr std::size_t DrainBeyondLimit = std::size_t{64} << 20;

// What the log line of the request being answered on this thread says
// beyond the request itself.
struct RequestNote {
  Clock::time_point start;
  bool started = false;
  int sets = -1;
};
thread_local RequestNote note;

std::string Utf8(const QString& text) { return text.toStdString(); }

std::string ResourceText(const QString& name) {
  QFile file(QStringLiteral(":/page/") + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// The answer of /api/run; `sets` and `error` as the run left them.
std::string RunAnswer(const QJsonArray& sets, const std::string& tex, const std::string& pdf, const QString& error) {
  QJsonObject answer;
  answer[QLatin1String("sets")] = sets;
  answer[QLatin1String("tex")] = tex.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(tex));
  answer[QLatin1String("pdf")] = pdf.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(pdf));
  answer[QLatin1String("error")] = error.isEmpty() ? QJsonValue() : QJsonValue(error);
  return JsonText(answer).toStdString();  // model keys in numeric order
}

void Refuse(httplib::Response& response, int status, const QString& error) {
  response.status = status;
  response.set_content(RunAnswer({}, {}, {}, error), JsonType);
}

std::string Bytes(std::size_t count) { return std::to_string(count) + " Bytes"; }

// Control characters and bytes beyond ASCII of a request as \xNN, so that a
// path cannot forge or break a log line.
std::string Printable(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
      out += c;
    } else {
      std::array<char, 5> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\x%02x", byte);
      out += escaped.data();
    }
  }
  return out;
}

void Log(const httplib::Request& request, const httplib::Response& response) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  std::array<char, 32> time{};
  std::strftime(time.data(), time.size(), "%Y-%m-%dT%H:%M:%S", &utc);
  const std::string duration =
      note.started ? std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - note.start)
                                        .count()) +
                         " ms"
                   : std::string("- ms");
  const std::string sets = note.sets >= 0 ? std::to_string(note.sets) : std::string("-");
  std::array<char, 8> fraction{};
  std::snprintf(fraction.data(), fraction.size(), ".%03dZ", static_cast<int>(millis));
  const std::string line = std::string(time.data()) + fraction.data() + " " + std::to_string(response.status) + " " +
                           Printable(request.method) + " " + Printable(request.path) + " " + duration +
                           " Mengen=" + sets + "\n";
  static std::mutex stderrMutex;
  const std::lock_guard lock(stderrMutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  note = RequestNote{};
}

// German texts for the answers the library gives by itself.
QString StatusText(int status, std::size_t maxBody) {
  switch (status) {
    case 400: return QStringLiteral("Die Anfrage ist fehlerhaft.");
    case 404: return QStringLiteral("Nicht gefunden.");
    case 413:
      return QStringLiteral("Die Eingabe ist zu groß: Dieser Server nimmt höchstens %1 an "
                            "(als text/plain gesendet).")
          .arg(QString::fromStdString(Bytes(maxBody)));
    case 414: return QStringLiteral("Die Adresse ist zu lang.");
    case 503: return QStringLiteral("Der Server ist ausgelastet. Bitte gleich noch einmal versuchen.");
    default: return QStringLiteral("Die Anfrage ließ sich nicht beantworten (Status %1).").arg(status);
  }
}

// An open file, closed when the last copy of its provider is gone.
struct OpenFile {
  explicit OpenFile(int fd) : fd(fd) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  int fd;
};

bool WriteAll(const std::string& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const OpenFile file(fd);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string RetryAfter(std::chrono::milliseconds timeout) {
  return std::to_string(std::max<long long>(1, (timeout.count() + 999) / 1000));
}

}  // namespace

bool Listener::WidenBacklog() { return ::listen(svr_sock_, SOMAXCONN) == 0; }

bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name.front() == '.' || name.front() == '-') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

WebServer::WebServer(WebOptions options)
    : options_(std::move(options)),
      store_(QDir::tempPath().toStdString(), options_.keep),
      gate_(options_.jobs, options_.queue),
      page_(ResourceText(QStringLiteral("index.html"))),
      style_(ResourceText(QStringLiteral("kalotrax.css"))),
      script_(ResourceText(QStringLiteral("kalotrax.js"))),
      icon_(ResourceText(QStringLiteral("kalotrax.svg"))) {
  // Each waiting run holds a thread; the library owns the pool it is given.
  const std::size_t threads = static_cast<std::size_t>(options_.jobs) + static_cast<std::size_t>(options_.queue) + SpareThreads;
  server_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  server_.set_payload_max_length(options_.maxBody);
  server_.set_keep_alive_timeout(2);
  // The library's default adds SO_REUSEPORT, with which a second server on
  // the same port would share its connections instead of failing to start.
  server_.set_socket_options([](int socket) {
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server_.set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Referrer-Policy", "no-referrer"}});

  const auto staticFile = [](const std::string& body, const char* type) {
    return [&body, type](const httplib::Request&, httplib::Response& response) {
      response.set_content(body, type);
      response.set_header("Cache-Control", "no-cache");
      response.set_header("Content-Security-Policy",
                          "default-src 'self'; frame-src 'self'; object-src 'none'; base-uri 'none'; "
                          "form-action 'self'; frame-ancestors 'none'");
    };
  };
  server_.Get("/", staticFile(page_, "text/html; charset=utf-8"));
  server_.Get("/kalotrax.css", staticFile(style_, "text/css; charset=utf-8"));
  server_.Get("/kalotrax.js", staticFile(script_, "text/javascript; charset=utf-8"));
  server_.Get("/kalotrax.svg", staticFile(icon_, "image/svg+xml"));
  server_.Post("/api/run", [this](const httplib::Request& q, httplib::Response& r, const httplib::ContentReader& c) {
    Run(q, r, c);
  });
  server_.Get(R"(/documents/([^/]+)/([^/]+))",
              [this](const httplib::Request& q, httplib::Response& r) { Document(q, r); });

  server_.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    note.start = Clock::now();
    note.started = true;
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server_.set_error_handler(httplib::Server::HandlerWithResponse([this](const httplib::Request& request,
                                                                          httplib::Response& response) {
    if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    const QString text = StatusText(response.status, options_.maxBody);
    if (request.path.rfind("/api/", 0) == 0) {
      response.set_content(RunAnswer({}, {}, {}, text), JsonType);
    } else {
      response.set_content(Utf8(text) + "\n", TextType);
    }
    return httplib::Server::HandlerResponse::Handled;
  }));
  // Whatever went wrong inside, the client is told to come back, not that
  // the server broke.
  server_.set_exception_handler([this](const httplib::Request&, httplib::Response& response, const std::exception_ptr&) {
    Refuse(response, 503, QStringLiteral("Der Server konnte die Anfrage gerade nicht bearbeiten."));
    response.set_header("Retry-After", RetryAfter(options_.timeout));
  });
  server_.set_logger(Log);
}

QString WebServer::Bind() {
  if (!store_.Valid()) {
    return QStringLiteral("Der Ordner für die Dokumente lässt sich in %1 nicht anlegen.").arg(QDir::tempPath());
  }
  if (page_.empty() || style_.empty() || script_.empty()) return QStringLiteral("Die Seite fehlt im Programm.");
  const bool bound = options_.port == 0 ? (port_ = server_.bind_to_any_port(options_.listen)) > 0
                                        : server_.bind_to_port(options_.listen, options_.port);
  if (!bound || !server_.WidenBacklog()) {
    return QStringLiteral("Auf %1, Port %2 lässt sich nicht hören (Adresse falsch oder Port belegt).")
        .arg(QString::fromStdString(options_.listen))
        .arg(options_.port);
  }
  if (options_.port != 0) port_ = options_.port;
  return QString();
}

bool WebServer::Serve() { return server_.listen_after_bind(); }

void WebServer::Stop() { server_.stop(); }

void WebServer::Run(const httplib::Request& request, httplib::Response& response,
                    const httplib::ContentReader& content) {
  response.set_header("Cache-Control", "no-store");
  note.sets = 0;
  // Read here, so that the limit holds for a body sent in chunks too. What
  // lies beyond the limit is read and dropped (up to a bound), so that the
  // connection stays in step for the answer.
  std::string body;
  std::size_t received = 0;
  const std::size_t drainLimit = options_.maxBody + DrainBeyondLimit;
  const auto receive = [&](const char* data, std::size_t length) {
    received += std::min(length, drainLimit);
    if (received <= options_.maxBody) body.append(data, length);
    return received <= drainLimit;
  };
  const bool multipart = request.is_multipart_form_data();
  const bool read = multipart ? content([](const httplib::MultipartFormData&) { return true; }, receive)
                              : content(receive);
  if (received > options_.maxBody || response.status == 413) {
    return Refuse(response, 413, StatusText(413, options_.maxBody));
  }
  if (multipart) return Refuse(response, 415, QStringLiteral("Bitte die Klauselmengen als text/plain senden."));
  if (!read) return Refuse(response, 400, QStringLiteral("Die Eingabe kam nicht vollständig an."));
  const std::string name = request.has_param("name") ? request.get_param_value("name") : std::string("AUSGABE");
  if (!PlainName(name)) {
    return Refuse(response, 400,
                  QStringLiteral("Der Name \u201E%1\u201C ist kein einfacher Dateiname: erlaubt sind 1 bis 64 "
                                 "Buchstaben A\u2013Z, Ziffern und \u201E.\u201C, \u201E_\u201C, \u201E-\u201C, "
                                 "nicht am Anfang \u201E.\u201C oder \u201E-\u201C.")
                      .arg(STD::VisibleText(QString::fromStdString(name), 80)));
  }
  const std::string pdfParam = request.has_param("pdf") ? request.get_param_value("pdf") : std::string("1");
  if (pdfParam != "0" && pdfParam != "1") {
    return Refuse(response, 400, QStringLiteral("pdf darf nur 0 oder 1 sein."));
  }

  const RunSlot slot(gate_);
  if (!slot.Entered()) {
    response.set_header("Retry-After", RetryAfter(options_.timeout));
    return Refuse(response, 503, StatusText(503, options_.maxBody));
  }
  const std::string folder = store_.NewFolder();
  if (folder.empty() || !WriteAll(folder + "/" + InputFile, body)) {
    if (!folder.empty()) DocumentStore::Discard(folder);
    response.set_header("Retry-After", RetryAfter(options_.timeout));
    return Refuse(response, 503, QStringLiteral("Der Server kann die Eingabe gerade nicht ablegen."));
  }

  ChildLimits limits;
  limits.time = options_.timeout;
  const ChildAnswer answer = RunChild({options_.cli, folder, InputFile, name, pdfParam == "1"}, limits);
  std::error_code ignored;
  std::filesystem::remove(folder + "/" + InputFile, ignored);

  std::vector<std::string> files;
  for (const QString& file : {answer.document, answer.pdf}) {
    const std::string plain = file.toStdString();
    if (!plain.empty() && PlainName(plain) && std::filesystem::is_regular_file(std::filesystem::path(folder) / plain, ignored)) {
      files.push_back(plain);
    }
  }
  std::string tex;
  std::string pdf;
  if (files.empty()) {
    DocumentStore::Discard(folder);
  } else {
    const std::string base = "/documents/" + store_.Publish(folder, files) + "/";
    for (const std::string& file : files) {
      (file == answer.document.toStdString() ? tex : pdf) = base + file;
    }
  }
  note.sets = static_cast<int>(answer.sets.size());
  response.set_content(RunAnswer(answer.sets, tex, pdf, answer.error), JsonType);
}

void WebServer::Document(const httplib::Request& request, httplib::Response& response) {
  const std::optional<std::string> path = store_.Find(request.matches[1].str(), request.matches[2].str());
  const int fd = path ? ::open(path->c_str(), O_RDONLY | O_CLOEXEC) : -1;
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) ::close(fd);
    response.status = 404;
    return;
  }
  const auto file = std::make_shared<OpenFile>(fd);
  const std::string name = request.matches[2].str();
  const bool isPdf = name.size() > 4 && name.compare(name.size() - 4, 4, ".PDF") == 0;
  response.set_header("Cache-Control", "no-store");
  response.set_header("X-Frame-Options", "SAMEORIGIN");
  response.set_header("Content-Disposition", "inline; filename=\"" + name + "\"");
  // Read as it is sent: a document can be many megabytes.
  response.set_content_provider(
      static_cast<std::size_t>(info.st_size), isPdf ? "application/pdf" : "text/x-tex",
      [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        std::array<char, 65536> buffer{};
        const ssize_t n = ::pread(file->fd, buffer.data(), std::min(length, buffer.size()),
                                  static_cast<off_t>(offset));
        if (n <= 0) return false;
        sink.write(buffer.data(), static_cast<std::size_t>(n));
        return true;
      });
}

}  // namespace Kalotrax
