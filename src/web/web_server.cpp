// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/web_server.h"

#include "web/practice_routes.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUrl>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <array>
#include <atomic>
#include <ctime>

#include "files/descriptor_write.h"
#include "files/locked_folder.h"
#include "model/resolution_proof.h"
#include "picture/proof_layout.h"
#include "practice/exercise.h"
#include "support/limits.h"
#include "support/json_writer.h"
#include "support/run_error.h"
#include "support/unique_fd.h"
#include "support/visible_text.h"
#include "web/byte_range.h"
#include "web/child_run.h"
#include "web/document_name.h"
#include "engine/set_outcome.h"

namespace Kalotrax {
namespace {

// Answers the requests of the web page: its own files, the settings, the runs and the documents
// they leave. Head judges a request by path, method and headers and says how large its body may
// be; Handle then routes it. For a run, StartRun checks the parameters and submits a job to the
// pool, in which MakeRun writes the input into a folder, has a child process work on it, spools
// the sets to a file and publishes the documents. The answer is put together at the end or, for a
// stream, begun before the child and fed from the growing spool. Requests and jobs share runs_,
// guarded by runsMutex_, through which a streamed run can be cancelled.
constexpr auto JsonType = "application/json; charset=utf-8";
constexpr auto TextType = "text/plain; charset=utf-8";
// The user's input in the run's folder: the command line's messages name it
// by its file name, so it is the name the page's user knows it by.
const std::string InputFile = "Eingabe";
const std::string SpoolFile = "ergebnisse.json";
// What a run may report (its sets as JSON), at most; a run under way holds
// room for its documents and this much in the disk budget.
constexpr std::uint64_t MostResults = std::uint64_t{32} << 20;
// The most runs the store keeps at once, whatever their size.
constexpr std::size_t MostKeptRuns = 10'000;

// Never more than maxDocument, so documents and results of one run together need at most twice
// that; the check of --store-max relies on it.
std::uint64_t ResultRoom(const WebOptions& options) { return std::min(MostResults, options.maxDocument); }

// A resource that cannot be opened gives an empty text, which the constructor takes as the sign
// that the page is missing.
std::string ResourceText(const QString& name) {
  QFile file(QStringLiteral(":/page/") + name);
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Model keys in numeric order.
std::string Json(const QJsonObject& object) { return JsonText(object).toStdString(); }

QJsonValue TextOrNull(const std::string& text) {
  return text.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(text));
}

// Everything of a run's answer but its sets; beside an error its kind.
QJsonObject AnswerTail(const std::string& tex, const std::string& pdf, const QString& error, ErrorKind kind,
                       const std::string& expires) {
  // The keys tex, pdf, error and expires are there in each answer, null when there is nothing to
  // say; errorKind appears only beside an error.
  QJsonObject tail;
  tail[QLatin1String("tex")] = TextOrNull(tex);
  tail[QLatin1String("pdf")] = TextOrNull(pdf);
  tail[QLatin1String("error")] = error.isEmpty() ? QJsonValue() : QJsonValue(error);
  if (!error.isEmpty()) tail[QLatin1String("errorKind")] = QString::fromLatin1(ErrorKindWord(kind));
  tail[QLatin1String("expires")] = TextOrNull(expires);
  return tail;
}

// With nosniff a browser keeps to the Content-Type sent and does not guess HTML from a user's
// text. With no-referrer the address of a document, which contains its ID, is not passed on when a
// link is followed.
void CommonHeaders(Answer& answer) {
  answer.Set("X-Content-Type-Options", "nosniff");
  answer.Set("Referrer-Policy", "no-referrer");
}

// Puts the text in as one body part, even when it is empty. Callers that send a file or a stream
// therefore clear the body before they add their own.
Answer Plain(int status, const std::string& type, std::string body) {
  Answer answer;
  answer.status = status;
  CommonHeaders(answer);
  answer.Set("Content-Type", type);
  answer.body.push_back(BodyPart{std::move(body), nullptr, 0, 0});
  return answer;
}

// An answer of /api/run without sets: a refusal or a failure.
Answer RunRefusal(int status, const QString& error, ErrorKind kind) {
  // The sets are an empty array and not left out, so the page can read a refusal as it reads a
  // finished run.
  QJsonObject object = AnswerTail({}, {}, error, kind, {});
  object[QLatin1String("sets")] = QJsonArray();
  Answer answer = Plain(status, JsonType, Json(object));
  answer.Set("Cache-Control", "no-store");
  return answer;
}

// A refusal that its status says all of: the request's fault, or the server's.
Answer RunRefusal(int status, const QString& error) {
  // So 500 counts as Internal, 501 and 503 as Server, and 400, 403, 404, 413 and 429 as Request.
  return RunRefusal(status, error, status == 500 ? ErrorKind::Internal : status > 500 ? ErrorKind::Server : ErrorKind::Request);
}

std::string RetryAfter(std::chrono::milliseconds timeout) {
  // The header takes whole seconds, so the time is rounded up: 2500 ms give (2500 + 999) / 1000 =
  // 3, and 10'000 ms stay 10.
  return std::to_string(std::max<long long>(1, (timeout.count() + 999) / 1000));
}

std::string UtcText(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  std::tm utc{};
  // gmtime_r fills the caller's own structure. The shared one of gmtime could be overwritten by
  // another run that publishes at the same moment.
  gmtime_r(&seconds, &utc);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text.data();
}

// A size as people say it: "1 MiB", "64 KiB", "500 Bytes".
QString Size(std::uint64_t bytes) {
  // MiB only for whole multiples: 1.5 MiB read "1536 KiB". KiB are rounded down, 1500 bytes to "1
  // KiB", so a limit is not announced as larger than it is.
  if (bytes >= (std::uint64_t{1} << 20) && bytes % (std::uint64_t{1} << 20) == 0) {
    return QString::number(bytes >> 20) + QStringLiteral(" MiB");
  }
  if (bytes >= 1024) return QString::number(bytes / 1024) + QStringLiteral(" KiB");
  return QString::number(bytes) + QStringLiteral(" Bytes");
}

// The input modes: the value of ?modus= and the child's options for it.
struct InputMode {
  const char* name;
  std::vector<std::string> options;
};
// StartRun keeps a pointer to the options of one entry while its job waits in the pool; that holds
// because the array lives as long as the program. Settings lists the names in this order.
const std::array<InputMode, 3> InputModes{
    {{"saetze", {}}, {"dimacs", {"--dimacs"}}, {"formeln", {"--formel"}}}};

// Only the text for 413 uses maxBody, which is why callers with another fixed status pass 0.
QString StatusText(int status, std::size_t maxBody) {
  switch (status) {
    case 400: return QStringLiteral("Die Anfrage ist fehlerhaft.");
    case 404: return QStringLiteral("Nicht gefunden.");
    case 413:
      return QStringLiteral("Die Eingabe ist zu groß: Dieser Server nimmt höchstens %1 an.").arg(Size(maxBody));
    case 429:
      return QStringLiteral("Von dieser Adresse laufen oder warten schon so viele Anfragen, wie einem Nutzer "
                            "zustehen. Bitte warten, bis eine beantwortet ist.");
    case 431: return QStringLiteral("Die Kopfzeilen der Anfrage sind zu lang oder zu viele.");
    case 501: return QStringLiteral("Diese Übertragungskodierung (Transfer-Encoding) kennt der Server nicht.");
    case 503: return QStringLiteral("Der Server ist ausgelastet. Bitte gleich noch einmal versuchen.");
    case 500: return QStringLiteral("Im Server ist ein unerwarteter Fehler aufgetreten; er steht im Protokoll des Servers.");
    default: return QStringLiteral("Die Anfrage ließ sich nicht beantworten (Status %1).").arg(status);
  }
}

// The sets of a run as they end, in a file of the run's folder, so that
// the server's memory does not grow with the number of sets: as the items
// of a JSON array, or (streamed) one JSON line each, sent as they come.
class Spool {
 public:
  // O_EXCL refuses a name that already exists, be it a file or a link. The file is opened for
  // reading as well, since the answer is later sent from this same descriptor.
  Spool(const std::string& path, bool streamed)
      : file_(std::make_shared<OpenFile>(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600))) {
    if (file_->Fd() < 0) throw RunError(ErrorKind::Server, DeviceIo, QStringLiteral("Der Server kann die Ergebnisse nicht ablegen."));
    // Set only for a stream; the other methods tell the two forms apart by this pointer.
    if (streamed) growing_ = std::make_shared<GrowingBody>(file_);
  }
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;
  // A stream always ends with a last line, also when the run failed.
  ~Spool() {
    // Reached with ended_ still false when MakeRun is left by an exception. StartRun can then no
    // longer answer, because the stream has used up the reply, so the error has to go into the
    // stream itself.
    if (growing_ && !ended_) End(Json(AnswerTail({}, {}, StatusText(500, 0), ErrorKind::Internal, {})));
  }
  void Add(const QJsonObject& set) {
    const std::string text = Json(set);
    // An empty file marks the first item. Two sets leave {..},{..} in the file without brackets,
    // which MakeRun puts around them.
    Write(growing_ ? text + "\n" : size_ == 0 ? text : "," + text);
    // Told after the write, so that the sender does not read beyond what the file holds.
    if (growing_) growing_->Grew(size_);
  }
  // A line of a stream that is no set: the run's ID, the pages typeset.
  void Note(const QJsonObject& object) {
    // In a JSON array such a line would be taken for a set, so without a stream it is dropped.
    if (!growing_) return;
    Write(Json(object) + "\n");
    growing_->Grew(size_);
  }
  // For a stream only, as growing_ is null otherwise. Setting ended_ keeps the destructor from
  // adding a second last line.
  void End(const std::string& lastLine) {
    Write(lastLine + "\n");
    ended_ = true;
    growing_->End(size_);
  }
  // Covers what is written up to now, so it is taken after the last Add. The part shares the open
  // file: it can still be read once the Spool is destroyed and even when the name is gone from the
  // folder.
  BodyPart Part() const { return BodyPart{{}, file_, 0, size_}; }
  const std::shared_ptr<GrowingBody>& Growing() const { return growing_; }
  bool Failed() const { return failed_; }

 private:
  void Write(const std::string& text) {
    std::size_t written = 0;
    // The first failure sticks: later texts are not written, so no set lands behind a gap. size_
    // also counts the bytes of a write that broke off, to stay in step with the file.
    failed_ = failed_ || WriteAll(file_->Fd(), text, &written) != 0;
    size_ += written;
  }
  std::shared_ptr<const OpenFile> file_;
  std::shared_ptr<GrowingBody> growing_;
  std::uint64_t size_ = 0;
  bool failed_ = false;
  bool ended_ = false;
};

// Readable once the run is to end early (its stream's client left).
class CancelSignal {
 public:
  // The counter starts at 0, which makes the descriptor unreadable until Raise adds to it. If
  // eventfd fails, the descriptor is invalid and Raise does nothing.
  CancelSignal() : fd_(::eventfd(0, EFD_CLOEXEC)) {}
  int Fd() const { return fd_.Get(); }
  void Raise() const {
    // An eventfd takes an eight-byte number and adds it to its counter. It stays readable while
    // the counter is not 0, so raising it twice does no harm.
    const std::uint64_t one = 1;
    if (fd_.Valid()) (void)!::write(fd_.Get(), &one, sizeof one);
  }
  // The client left: no one is there to fetch what the run would keep.
  void Abandon() {
    // The flag comes before the signal: whoever is woken by the signal already finds it set. Raise
    // alone, as used by /api/cancel, ends the run but leaves its documents to be published.
    abandoned_ = true;
    Raise();
  }
  bool Abandoned() const { return abandoned_; }

 private:
  UniqueFd fd_;
  // Atomic because the callback that sets it may come from another thread than the job that reads
  // it.
  std::atomic<bool> abandoned_ = false;
};

// The files a finished run offers: its document and PDF, when they have the
// names its name gives and are plain files of its folder.
std::vector<std::string> KeptFiles(const ChildAnswer& answer, const QString& texFile, const std::string& folder,
                                   std::uint64_t& bytes, std::uint64_t& largest) {
  std::vector<std::string> files;
  bytes = 0;
  largest = 0;
  // Relies on texFile ending in a suffix of four characters: UEBUNG1.TEX gives UEBUNG1.PDF.
  const QString pdfFile = texFile.chopped(4) + QStringLiteral(".PDF");
  for (const QString& file : {answer.document, answer.pdf}) {
    const std::string plain = file.toStdString();
    struct stat info {};
    const std::string path = InFolder(folder, plain);
    // The names come from the child's report, so only the two expected ones count, and a path such
    // as "../x" is passed over. lstat does not follow a link, which therefore fails the test for a
    // regular file. What is skipped adds nothing to the sizes.
    if (plain.empty() || (file != texFile && file != pdfFile) || ::lstat(path.c_str(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
      continue;
    }
    files.push_back(plain);
    bytes += static_cast<std::uint64_t>(info.st_size);
    largest = std::max(largest, static_cast<std::uint64_t>(info.st_size));
  }
  return files;
}

// A verdict's word in ASCII ("unerfuellbar"): the page's name for its look.
QString VerdictKey(Verdict verdict) {
  QString key = VerdictWord(verdict);
  // Only lower-case umlauts and ß are replaced; a verdict's word with another letter beyond ASCII
  // would need a step of its own.
  key.replace(QChar(u'ä'), QLatin1String("ae")).replace(QChar(u'ö'), QLatin1String("oe"));
  return key.replace(QChar(u'ü'), QLatin1String("ue")).replace(QChar(u'ß'), QLatin1String("ss"));
}

}  // namespace

// The argument is moved into options_ first, and everything after it reads options_, not the
// emptied argument. Members are initialised in the order of their declaration, so options_ has to
// be declared before those that use it. For each run the store is told the room for documents plus
// results.
WebServer::WebServer(WebOptions options)
    : options_(std::move(options)),
      names_{options_.listen, options_.hosts},
      page_(ResourceText(QStringLiteral("index.html"))),
      style_(ResourceText(QStringLiteral("kalotrax.css"))),
      icon_(ResourceText(QStringLiteral("kalotrax.svg"))),
      store_(QDir::tempPath().toStdString(),
             StoreLimits{options_.keep, options_.storeMax, options_.maxDocument + ResultRoom(options_), MostKeptRuns}),
      http_(*this, HttpLimits{.connections = options_.connections,
                              .bodyMemory = BodyMemory(options_),
                              .clientBody = options_.clientBody,
                              .trustedProxies = options_.trustedProxies}),
      pool_(options_.jobs, options_.queue, ClientShare{options_.clientRuns, options_.clientQueue}) {
  for (QDirIterator it(QStringLiteral(":/page/katex"), QDirIterator::Subdirectories); it.hasNext();) {
    // For :/page/katex/fonts/a.woff2 the key is what follows the 13 characters of ":/page/katex/",
    // so fonts/a.woff2. ResourceText puts ":/page/" in front itself and so gets the path from its
    // 7th character on, katex/fonts/a.woff2.
    const QString path = it.next();
    if (it.fileInfo().isFile()) katex_[path.mid(13).toStdString()] = ResourceText(path.mid(7));
  }
  for (QDirIterator it(QStringLiteral(":/page"), {QStringLiteral("*.js")}, QDir::Files); it.hasNext();) {
    // Here the key keeps its slash, "/kalotrax.js", and is thus the path a browser asks for; the
    // resource's name is the same without the slash.
    const QString name = it.next().mid(6);
    scripts_[name.toStdString()] = ResourceText(name.mid(1));
  }
  // Ends the start when the resources are not built in, rather than serving an empty page later.
  if (page_.empty() || style_.empty() || !scripts_.contains("/kalotrax.js") || katex_.empty()) {
    throw RunError(ErrorKind::Internal, FileNotFound, QStringLiteral("Die Seite fehlt im Programm."));
  }
}

void WebServer::Bind() { http_.Bind(options_.listen, options_.port); }

// The pool is stopped only after the HTTP server has returned, so that requests still being
// handled find it working.
void WebServer::Serve() {
  http_.Serve();
  pool_.Stop();
}

// Gives the most bytes the body may have and, where needed, the refusal. The Host is checked first
// and for every path: a foreign name that resolves to this server would otherwise let another
// site's page appear as the server's own. A wrong method on a run or a cancel is answered like an
// unknown path, with 404.
HeadVerdict WebServer::Head(const Request& head) {
  const bool api = head.path.rfind("/api/", 0) == 0;
  if (!HostAllowed(head, names_)) {
    const QString text = QStringLiteral("Diese Anfrage nennt einen fremden Namen für den Server (Host: %1); "
                                        "erlaubt sind seine Adressen, localhost und die mit --host genannten Namen.")
                             .arg(VisibleText(QString::fromStdString(head.Header("host")), 100));
    return {0, api ? RunRefusal(403, text) : Plain(403, TextType, text.toStdString() + "\n")};
  }
  if (head.path == "/api/cancel") {
    if (head.method != "POST") return {0, RunRefusal(404, StatusText(404, 0))};
    // A browser lets pages of other sites send a POST here as well, so the origin is checked and
    // not just the method.
    if (!FromOwnPage(head, names_)) {
      return {0, RunRefusal(403, QStringLiteral("Läufe bricht dieser Server nur von seiner eigenen Seite aus ab."))};
    }
    return {0, std::nullopt};
  }
  // The practice's exercise is asked for by GET; its checks are those of a run.
  if (head.path == "/api/aufgabe" && !FromOwnPage(head, names_)) {
    return {0, RunRefusal(403, QStringLiteral("Aufgaben macht dieser Server nur für seine eigene Seite."))};
  }
  if (head.path != "/api/run" && head.path != "/api/pruefen") return {0, std::nullopt};
  if (head.method != "POST") return {0, RunRefusal(404, StatusText(404, 0))};
  if (!FromOwnPage(head, names_)) {
    return {0, RunRefusal(403, QStringLiteral("Läufe nimmt dieser Server nur von seiner eigenen Seite an."))};
  }
  if (FormBody(head.Header("content-type"))) {
    return {0, RunRefusal(415, QStringLiteral("Bitte die Klauselmengen als text/plain senden."))};
  }
  // Only /api/run and /api/pruefen come this far; the paths let through above have a body limit of
  // 0.
  return {options_.maxBody, std::nullopt};
}

// Paths below /api/ get JSON in the shape of a run's answer, others a line of text, so that a
// script can parse its failures as it does its results.
Answer WebServer::Failure(const Request& request, int status) const {
  const QString text = StatusText(status, options_.maxBody);
  Answer answer = request.path.rfind("/api/", 0) == 0 ? RunRefusal(status, text)
                                                      : Plain(status, TextType, text.toStdString() + "\n");
  // Both statuses pass by themselves once other runs end, and the time limit of one run serves as
  // the wait to name.
  if (status == 503 || status == 429) answer.Set("Retry-After", RetryAfter(options_.timeout));
  return answer;
}

// The order counts: the paths that take a POST come before the test of the method, which would
// answer them with 404. HandlePractice returns true when it has taken the request, and nothing
// more may be replied then. A run is answered later, from its job; the branches after the practice
// reply at once.
void WebServer::Handle(Request request, std::function<void(Answer)> reply) {
  if (request.path == "/api/run") return StartRun(std::move(request), reply);
  if (request.path == "/api/cancel") return reply(Cancel(request));
  if (HandlePractice(request, reply, {options_, store_, pool_})) return;
  if (request.method != "GET" && request.method != "HEAD") return reply(Failure(request, 404));
  if (request.path.rfind("/documents/", 0) == 0) return reply(Document(request));
  if (request.path == "/api/name") return reply(NameAnswer(request));
  if (request.path == "/api/einstellungen") return reply(Settings());
  reply(StaticFile(request.path));
}

// The name rule for the page, which checks a name while it is typed.
Answer WebServer::NameAnswer(const Request& request) {
  const std::optional<std::string> name = request.Param("name");
  if (!name) return RunRefusal(400, QStringLiteral("Der Parameter name fehlt."));
  const QString typed = QString::fromStdString(*name);
  // The same check as in StartRun, so page and run agree on a name. A name that breaks the rule is
  // still answered with 200, its error in the object; 400 is for a missing parameter only.
  const DocumentName checked = CheckDocumentName(typed);
  QJsonObject object;
  object[QLatin1String("name")] = typed;
  object[QLatin1String("file")] = checked.error.isEmpty() ? QJsonValue(checked.file) : QJsonValue();
  object[QLatin1String("error")] = checked.error.isEmpty() ? QJsonValue() : QJsonValue(checked.error);
  Answer answer = Plain(200, JsonType, Json(object));
  answer.Set("Cache-Control", "no-store");
  return answer;
}

Answer WebServer::Settings() const {
  QJsonArray modes;
  for (const InputMode& mode : InputModes) modes.append(QLatin1String(mode.name));
  // The page takes the verdicts' words from here, in the order its summary counts them.
  QJsonArray verdicts;
  for (const Verdict verdict : Verdicts) {
    verdicts.append(QJsonObject{{QLatin1String("word"), VerdictWord(verdict)}, {QLatin1String("key"), VerdictKey(verdict)}});
  }
  QJsonObject object;
  object[QLatin1String("maxBody")] = static_cast<qint64>(options_.maxBody);
  // The page gets seconds and minutes as fractions where needed: 10'000 ms become 10, 2500 ms
  // become 2.5, and a keep of 1'800'000 ms becomes 30.
  object[QLatin1String("timeout")] = static_cast<double>(options_.timeout.count()) / 1000.0;
  object[QLatin1String("keep")] = static_cast<double>(options_.keep.count()) / 60000.0;
  object[QLatin1String("stepSets")] = StepSets;
  // The procedure's limits, which the page's texts name.
  object[QLatin1String("maxVariable")] = MaxVariable;
  object[QLatin1String("maxCount")] = MaxCount;
  object[QLatin1String("maxProofLines")] = static_cast<qint64>(MaxProofLines);
  object[QLatin1String("maxPictureLines")] = static_cast<qint64>(MaxPictureLines);
  object[QLatin1String("exerciseVariables")] = QJsonObject{{QLatin1String("fewest"), ExerciseRules::FewestVariables},
                                                           {QLatin1String("most"), ExerciseRules::MostVariables},
                                                           {QLatin1String("default"), ExerciseRules::DefaultVariables}};
  object[QLatin1String("modes")] = modes;
  object[QLatin1String("verdicts")] = verdicts;
  Answer answer = Plain(200, JsonType, Json(object));
  answer.Set("Cache-Control", "no-store");
  return answer;
}

Answer WebServer::Cancel(const Request& request) {
  // The function is copied under the lock and called after it is released, so the mutex is not
  // held while foreign code runs. The run may end in between: the copy shares ownership of the
  // signal, and raising it then has no effect.
  std::function<void()> cancel;
  {
    const std::lock_guard lock(runsMutex_);
    const auto run = runs_.find(request.Param("run").value_or(""));
    if (run != runs_.end()) cancel = run->second;
  }
  if (!cancel) return RunRefusal(404, QStringLiteral("Dieser Lauf ist schon zu Ende oder unbekannt."));
  // Only raises the signal and does not wait; the run's own stream tells how it ended.
  cancel();
  Answer answer = Plain(200, JsonType, R"({"cancelled":true})");
  answer.Set("Cache-Control", "no-store");
  return answer;
}

// Makes a run known to Cancel under a new ID. Each call needs a Leave with the same ID, or the
// entry stays in runs_ for good; MakeRun ties the two together with Enrolment.
std::string WebServer::Enrol(std::function<void()> cancel) {
  std::string id = NewDocumentId();
  const std::lock_guard lock(runsMutex_);
  runs_[id] = std::move(cancel);
  return id;
}

void WebServer::Leave(const std::string& id) {
  const std::lock_guard lock(runsMutex_);
  runs_.erase(id);
}

// All parameters are checked before the pool is asked, so a wrong request gets its 400 at once and
// takes no place in the queue. What is missing has a default: the name AUSGABE, a PDF, no stream,
// no solution, the mode saetze.
void WebServer::StartRun(Request request, const std::function<void(Answer)>& reply) {
  RunOrder order;
  order.name = request.Param("name").value_or("AUSGABE");
  const DocumentName name = CheckDocumentName(QString::fromStdString(order.name));
  if (!name.error.isEmpty()) return reply(RunRefusal(400, name.error));
  order.file = name.file;
  const std::string pdf = request.Param("pdf").value_or("1");
  if (pdf != "0" && pdf != "1") return reply(RunRefusal(400, QStringLiteral("pdf darf nur 0 oder 1 sein.")));
  order.pdf = pdf == "1";
  const std::string stream = request.Param("stream").value_or("0");
  if (stream != "0" && stream != "1") return reply(RunRefusal(400, QStringLiteral("stream darf nur 0 oder 1 sein.")));
  order.stream = stream == "1";
  const std::string solution = request.Param("loesungsweg").value_or("0");
  if (solution != "0" && solution != "1") {
    return reply(RunRefusal(400, QStringLiteral("loesungsweg darf nur 0 oder 1 sein.")));
  }
  order.solution = solution == "1";
  const std::string mode = request.Param("modus").value_or("saetze");
  // order.mode stays null when no name matches, which the next step takes as an unknown mode.
  for (const InputMode& known : InputModes) {
    if (mode == known.name) order.mode = &known.options;
  }
  if (order.mode == nullptr) {
    return reply(RunRefusal(400, QStringLiteral("Die Art der Eingabe \u201E%1\u201C gibt es nicht.")
                                     .arg(VisibleText(QString::fromStdString(mode), 40))));
  }
  // A stream's answer begins before the run: a failure after it is the stream's last line.
  const auto once = [reply, replied = std::make_shared<std::atomic<bool>>(false)](Answer answer) {
    // exchange returns the former value, so only the first call gets through. The flag is held by
    // a shared pointer because the function is copied, and the copies have to count as one.
    if (!replied->exchange(true)) reply(std::move(answer));
  };
  order.presence = request.presence;
  // The job outlives this call, so it owns the body and has its own copies of order and reply. Of
  // the request only the body is moved out; its client and path are still needed below.
  auto job = [this, body = std::move(request.body), order, reply = once] {
    // No reply here, as there is no one left to read it; the place in the pool goes to the next
    // run at once.
    if (order.presence && order.presence->Gone()) return;  // its client left while it waited
    try {
      MakeRun(body, order, reply);
    } catch (const RunError& error) {
      // Covers what fails before the answer has begun, such as a full disk. For a stream already
      // under way `once` drops this answer.
      Answer answer = RunRefusal(503, error.message(), error.kind());
      answer.Set("Retry-After", RetryAfter(options_.timeout));
      reply(std::move(answer));
    } catch (const std::exception& error) {
      // The cause goes to the server's log, and the client gets the general text, which points to
      // that log.
      LogLine("kalotrax-web: unerwarteter Fehler bei einem Lauf: " + Printable(error.what()));
      reply(RunRefusal(500, StatusText(500, 0)));
    }
  };
  // Busy concerns the whole pool and gives 503; the other refusal is about this client's share and
  // gives 429.
  const RunPool::Admission admission = pool_.Submit(std::move(job), request.client);
  if (admission != RunPool::Admission::Accepted) {
    reply(Failure(request, admission == RunPool::Admission::Busy ? 503 : 429));
  }
}

void WebServer::MakeRun(const std::string& body, const RunOrder& order, const std::function<void(Answer)>& reply) {
  // Declared first and so destroyed last: when an exception ends the run, the ID is withdrawn
  // first, then the spool closes its stream, and only then does the folder go.
  RunFolder folder = store_.Begin();
  UniqueFd input(::open((folder.Path() + "/" + InputFile).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  // Keeps the first error. Closing counts too, since a file system may report a failed write only
  // then, and the child must not start on a shortened input.
  int failed = input.Valid() ? WriteAll(input.Get(), body) : errno;
  if (const int closed = input.Close(); failed == 0) failed = closed;
  if (failed != 0) throw RunError(ErrorKind::Server, DiskFull, QStringLiteral("Der Server kann die Eingabe gerade nicht ablegen."));
  Spool spool(folder.Path() + "/" + SpoolFile, order.stream);
  const auto cancel = std::make_shared<CancelSignal>();
  // A streamed run has an ID, first in its stream, by which its client may cancel it.
  struct Enrolment {
    WebServer& server;
    std::string id;
    // Takes the ID back on every way out of MakeRun, exceptions included. It is empty for a run
    // without a stream, which was not enrolled.
    ~Enrolment() {
      if (!id.empty()) server.Leave(id);
    }
  } enrolment{*this, {}};
  // A client that leaves before its answer, or during its stream, ends its run.
  if (order.presence) order.presence->OnLeave([cancel] { cancel->Abandon(); });
  if (order.stream) {
    // The callbacks hold the signal by shared pointer, as they may still be called after MakeRun
    // has returned. A client that leaves abandons the run, while one that cancels by ID only
    // raises the signal and keeps its documents.
    spool.Growing()->OnAbandon([cancel] { cancel->Abandon(); });
    enrolment.id = Enrol([cancel] { cancel->Raise(); });
    // Enrolled before it is written, so the ID already works when the client reads it; written
    // before the reply, so it is the stream's first line.
    spool.Note(QJsonObject{{QLatin1String("run"), QString::fromStdString(enrolment.id)}});
    Answer answer = Plain(200, "application/x-ndjson; charset=utf-8", {});
    // Plain has put in an empty part; the content is to come from the growing file alone.
    answer.body.clear();
    answer.Set("Cache-Control", "no-store");
    // Asks a reverse proxy that knows this header to pass the lines on as they come, not to gather
    // them first.
    answer.Set("X-Accel-Buffering", "no");
    answer.growing = spool.Growing();
    reply(std::move(answer));
  }
  // There is no option for the address space, so the default of ChildLimits is taken from a fresh
  // object.
  const ChildLimits limits{options_.timeout, ChildLimits{}.addressSpace, options_.maxDocument, ResultRoom(options_)};
  // The file name checked, not the name typed: the command line reads a name's ".tex" its own way.
  ChildRequest request{options_.cli, folder.Path(), InputFile, order.file.toStdString(), order.pdf, pool_.StopFd(),
                       cancel->Fd(), *order.mode};
  request.solution = order.solution;
  // Holds this thread of the pool until the child has ended. Sets and page counts arrive through
  // the two callbacks meanwhile; the page counts show only in a stream.
  ChildAnswer child = RunChild(
      request, limits, [&spool](const QJsonObject& set) { spool.Add(set); },
      [&spool](int pages) { spool.Note(QJsonObject{{QLatin1String("pages"), pages}}); });
  // Replaces whatever the child reported, because with sets missing the answer is incomplete even
  // after a successful run.
  if (spool.Failed()) {
    child.error = QStringLiteral("Der Server konnte nicht alle Ergebnisse ablegen (Speicher voll).");
    child.errorKind = ErrorKind::Server;
  }
  // Before Publish: with both names empty KeptFiles finds nothing, and no documents are stored for
  // a client that is gone.
  if (cancel->Abandoned()) child.document = child.pdf = QString();
  const std::string tail = Json(Publish(folder, child, order.file));
  folder.Finish();  // before the answer: what it does not offer is gone
  if (order.stream) return spool.End(tail);
  Answer answer = Plain(200, JsonType, "{\"sets\":[");
  answer.Set("Cache-Control", "no-store");
  answer.body.push_back(spool.Part());
  // The answer is joined from three parts: the opening {"sets":[, the spool, and ], followed by
  // the tail without its first brace. The comma is right because the tail has at least the keys of
  // AnswerTail.
  answer.body.push_back(BodyPart{"]," + tail.substr(1), nullptr, 0, 0});
  answer.sets = child.sets;
  reply(std::move(answer));
}

// Keeps the run's documents within their limit; the answer without its sets.
QJsonObject WebServer::Publish(RunFolder& folder, ChildAnswer& child, const QString& texFile) {
  std::uint64_t bytes = 0;
  std::uint64_t largest = 0;
  std::vector<std::string> files = KeptFiles(child, texFile, folder.Path(), bytes, largest);
  // The run's writes stop at the file-size limit; the document is then cut short.
  const bool cut = !child.document.isEmpty() && !child.error.isEmpty() && child.errorKind == ErrorKind::OutputTooLarge;
  // The sum may reach the limit, a single file may not: writing stops at the limit, so a file of
  // exactly that size may be cut short. With 32 MiB, two files of 16 MiB pass, but one of 32 MiB
  // does not.
  if (child.tooLarge || cut || bytes > options_.maxDocument || largest >= options_.maxDocument) {
    files.clear();
    // Measured again in the folder, because the child may have named no file although it left one;
    // a file that is not there counts as 0.
    const auto size = [&folder](const QString& file) {
      struct stat info {};
      const std::string path = InFolder(folder.Path(), file.toStdString());
      return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    };
    child.error = DocumentTooLarge(options_.maxDocument, size(texFile), size(texFile.chopped(4) + QStringLiteral(".PDF")));
    child.errorKind = ErrorKind::DocumentsTooLarge;
  }
  std::string tex;
  std::string pdf;
  std::string expires;
  // Without an entry in the store the three texts stay empty and appear as null in the answer.
  if (const std::optional<Published> published = store_.Publish(folder, files)) {
    // The PDF may be there alone, so each file is told apart by its name and not by its position.
    // The path made here is the one Document takes apart again.
    for (const std::string& file : files) {
      (file == child.document.toStdString() ? tex : pdf) =
          "/documents/" + published->id + "/" + PathName(QString::fromStdString(file));
    }
    expires = UtcText(published->expires);
  }
  QJsonObject tail = AnswerTail(tex, pdf, child.error, child.errorKind, expires);
  // Lines count from 1; 0 means that the error has no place in the input.
  if (child.errorLine > 0) {
    tail[QLatin1String("errorAt")] =
        QJsonObject{{QLatin1String("line"), child.errorLine}, {QLatin1String("column"), child.errorColumn}};
  }
  if (!child.errors.isEmpty()) tail[QLatin1String("errors")] = child.errors;
  if (!child.warnings.isEmpty()) tail[QLatin1String("warnings")] = child.warnings;
  return tail;
}

Answer WebServer::Document(const Request& request) {
  // What is left is ID/NAME; Handle has made sure of the prefix. It is split before decoding, so
  // an encoded slash ends up in the name and cannot move the border between the two.
  const std::string rest = request.path.substr(std::string("/documents/").size());
  const std::size_t slash = rest.find('/');
  // The file name comes percent-encoded (ÜBUNG1.TEX as %C3%9CBUNG1.TEX).
  const std::string name =
      slash == std::string::npos ? std::string() : QUrl::fromPercentEncoding(QByteArray::fromStdString(rest.substr(slash + 1))).toStdString();
  const std::optional<Borrowed> document =
      slash == std::string::npos ? std::nullopt : store_.Borrow(rest.substr(0, slash), name);
  // The store's hold is handed to the open file and so lasts as long as the answer needs it.
  // Without a document the descriptor is -1, which the next test turns into a 404.
  const auto file = std::make_shared<OpenFile>(
      document ? ::open(document->path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW) : -1,
      document ? document->hold : nullptr);
  struct stat info {};
  // A path without a name, an unknown document, a link and a folder all get the same 404. The test
  // looks at the open descriptor, not the path, so the file examined is the one sent.
  if (file->Fd() < 0 || ::fstat(file->Fd(), &info) != 0 || !S_ISREG(info.st_mode)) return Failure(request, 404);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  const bool isPdf = name.size() > 4 && name.compare(name.size() - 4, 4, ".PDF") == 0;
  const std::optional<ByteRange> range = RangeOf(request.Header("range"), size);
  Answer answer = Plain(200, isPdf ? "application/pdf" : "text/x-tex", {});
  answer.body.clear();
  answer.Set("Cache-Control", "no-store");
  // The page shows documents in a frame of its own, so the same origin is allowed here, whereas
  // the page itself forbids being framed.
  answer.Set("X-Frame-Options", "SAMEORIGIN");
  answer.Set("Accept-Ranges", "bytes");
  answer.Set("Content-Disposition", "inline; " + DispositionName(QString::fromStdString(name)));
  // A length of 0 marks a range outside the file; the answer then names only the size and has no
  // body.
  if (range && range->length == 0) {
    answer.status = 416;
    answer.Set("Content-Range", "bytes */" + std::to_string(size));
    return answer;
  }
  const ByteRange part = range.value_or(ByteRange{0, size});
  if (range) {
    answer.status = 206;
    // The last position is inclusive: first 0 and length 100 of 250 bytes give "bytes 0-99/250".
    answer.Set("Content-Range", "bytes " + std::to_string(part.first) + "-" +
                                    std::to_string(part.first + part.length - 1) + "/" + std::to_string(size));
  }
  answer.body.push_back(BodyPart{{}, file, part.first, part.length});
  return answer;
}

Answer WebServer::StaticFile(const std::string& path) const {
  if (path.rfind("/katex/", 0) == 0) {
    // Drops the 7 characters of "/katex/", as the keys have no slash in front. An unknown name
    // falls through to the 404 at the end.
    const auto file = katex_.find(std::string_view(path).substr(7));
    if (file != katex_.end()) {
      const std::string& name = file->first;
      // Other endings are taken for fonts; a new kind of file in that folder needs a case of its
      // own.
      const char* type = name.ends_with(".js")    ? "text/javascript; charset=utf-8"
                         : name.ends_with(".css") ? "text/css; charset=utf-8"
                                                  : "font/woff2";
      Answer answer = Plain(200, type, file->second);
      answer.Set("Cache-Control", "max-age=86400");
      return answer;
    }
  }
  // A browser asks for /favicon.ico beside a document it shows by itself (the PDF).
  static const std::array<std::pair<const char*, const char*>, 4> types{{{"/", "text/html; charset=utf-8"},
                                                                         {"/kalotrax.css", "text/css; charset=utf-8"},
                                                                         {"/kalotrax.svg", "image/svg+xml"},
                                                                         {"/favicon.ico", "image/svg+xml"}}};
  // Paired with `types` by position, so both lists must keep the same order. It is not static,
  // because it points into this object.
  const std::array<const std::string*, 4> bodies{&page_, &style_, &icon_, &icon_};
  const auto pageFile = [](const char* type, const std::string& body) {
    Answer answer = Plain(200, type, body);
    // no-cache makes the browser ask again before it uses its copy, so page, style and scripts
    // stay in step after an update; the KaTeX files may be kept for a day.
    answer.Set("Cache-Control", "no-cache");
    // Scripts and styles come from this server only, and inline ones are blocked. Frames from the
    // server itself are allowed for the PDF, but no page may put this one into a frame.
    answer.Set("Content-Security-Policy",
               "default-src 'self'; frame-src 'self'; object-src 'none'; base-uri 'none'; form-action 'self'; "
               "frame-ancestors 'none'");
    return answer;
  };
  if (const auto script = scripts_.find(path); script != scripts_.end()) {
    return pageFile("text/javascript; charset=utf-8", script->second);
  }
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (path == types[i].first) return pageFile(types[i].second, *bodies[i]);
  }
  // Failure reads only the path, to choose between JSON and text. An unknown path below /api/ ends
  // here as well and gets JSON.
  Request none;
  none.path = path;
  return Failure(none, 404);
}

}  // namespace Kalotrax
