// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/child_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QJsonDocument>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "support/run_error.h"
#include "support/unique_fd.h"
#include "programs/tex_check.h"
#include "web/run_starter.h"

namespace Kalotrax {
namespace {

using Clock = std::chrono::steady_clock;

// After the request to end, how long the run may take to write what it has.
constexpr std::chrono::milliseconds EndingGrace{1000};
// The same when the server stops: it must be gone within two seconds.
constexpr std::chrono::milliseconds StoppingGrace{500};
// After the kill, how long the pipes may stay open before the answer is
// given without them.
constexpr std::chrono::milliseconds DrainAfterKill{500};
constexpr std::size_t ErrorTail = 4096;
// The address sanitizer reserves terabytes of address space at start: its
// builds of kalotrax-cli cannot run under the limit.
#ifdef __SANITIZE_ADDRESS__
constexpr bool LimitAddressSpace = false;
#else
constexpr bool LimitAddressSpace = true;
#endif

// Everything the starter needs for the run, made in the server.
StartOrder Order(const ChildRequest& request, const ChildLimits& limits, bool pdf) {
  StartOrder order;
  order.arguments = {request.cli};
  if (request.arguments.empty()) {
    // One thread per run: the server runs many children side by side.
    // The page renders each set's steps from their values.
    order.arguments.insert(order.arguments.end(), {"--json", "--modell", "--schritte", "--threads=1"});
    order.arguments.push_back("--schritte-bis=" + std::to_string(StepSets));
    if (request.solution) order.arguments.emplace_back("--loesungsweg");
    if (pdf) order.arguments.emplace_back("--pdf");
    order.arguments.insert(order.arguments.end(), request.mode.begin(), request.mode.end());
    order.arguments.push_back("--output=" + request.name);
  } else {
    order.arguments.insert(order.arguments.end(), request.arguments.begin(), request.arguments.end());
  }
  if (!request.input.empty()) {
    order.arguments.emplace_back("--");
    order.arguments.push_back(request.input);
  }
  // TMPDIR is the run's folder: whatever the run leaves there goes with it.
  order.environment = {"TMPDIR=" + request.folder};
  order.folder = request.folder;
  const auto cpuSeconds = static_cast<rlim_t>(std::ceil(static_cast<double>(limits.time.count()) / 1000.0)) + 1;
  order.cpu = {cpuSeconds, cpuSeconds + 1};
  order.fileSize = {limits.fileSize, limits.fileSize};
  order.addressSpace = {limits.addressSpace, limits.addressSpace};
  order.limitAddressSpace = LimitAddressSpace;
  return order;
}

struct Spawned {
  pid_t pid = -1;
  UniqueFd out;
  UniqueFd err;
  UniqueFd report;  // the exit status, once the run has ended and its group is gone
  std::optional<int> status;

  explicit Spawned(StartedRun run)
      : pid(run.pid), out(std::move(run.out)), err(std::move(run.err)), report(std::move(run.report)) {}
  // Signals the run's group while it has not been reported ended: until
  // then its number cannot belong to another group.
  void KillGroup(int signal) const {
    if (!status) ::kill(-pid, signal);
  }
  void Signal(int signal) const {
    if (!status) ::kill(pid, signal);
  }
  void TakeReport() {
    int value = 0;
    const ssize_t got = RetryOnEintr([&] { return ::read(report.Get(), &value, sizeof value); });
    status = got == sizeof value ? value : W_EXITCODE(127, 0);
    report.Close();
  }
};

QString Seconds(std::chrono::milliseconds time) {
  const double seconds = static_cast<double>(time.count()) / 1000.0;
  QString text = QString::number(seconds, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(','));
  return text + (seconds == 1.0 ? QStringLiteral(" Sekunde") : QStringLiteral(" Sekunden"));
}

QString Mebibytes(std::uint64_t bytes) {
  if (bytes % (std::uint64_t{1} << 20) != 0) return QString::number(bytes >> 10) + QStringLiteral(" KiB");
  return QString::number(bytes >> 20) + QStringLiteral(" MiB");
}

// The child's JSON lines as they come: a finished set, the pages typeset so
// far, or the run's last line.
struct Reading {
  const SetSink& sink;
  const PageSink& pages;
  ChildAnswer answer;
  bool completed = false;
  bool typesetting = false;  // every set is written and pdflatex has begun

  void Take(const QByteArray& line) {
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject()) return;
    const QJsonObject object = document.object();
    // A practice run's objects: an exercise, or a checked step (which has no
    // "set"; a set's own object may hold "steps" with --schritte).
    const bool practice = object.contains(QLatin1String("exercise")) ||
                          (object.contains(QLatin1String("steps")) && !object.contains(QLatin1String("set")));
    if (practice) {
      sink(object);
    } else if (object.contains(QLatin1String("set"))) {
      ++answer.sets;
      sink(object);  // as the command line wrote it
    } else if (object.contains(QLatin1String("pages"))) {
      typesetting = true;
      if (pages) pages(object.value(QLatin1String("pages")).toInt());
    } else if (object.contains(QLatin1String("document"))) {
      completed = true;
      answer.document = QFileInfo(object.value(QLatin1String("document")).toString()).fileName();
      answer.pdf = QFileInfo(object.value(QLatin1String("pdf")).toString()).fileName();
      answer.error = object.value(QLatin1String("error")).toString();
      // A word this server does not know is a command line of another version.
      answer.errorKind = ErrorKindOfWord(object.value(QLatin1String("errorKind")).toString()).value_or(ErrorKind::RunFailed);
      answer.errorLine = object.value(QLatin1String("line")).toInt();
      answer.errorColumn = object.value(QLatin1String("column")).toInt();
      answer.errors = object.value(QLatin1String("errors")).toArray();
      answer.warnings = object.value(QLatin1String("warnings")).toArray();
    }
  }
};

struct Collected {
  int status = 0;
  bool timedOut = false;
  bool stopped = false;
  bool cancelled = false;
  bool tooMuch = false;
  std::string errors;  // the tail of standard error
};

// Reads the child's output until both pipes close. Running until the
// deadline; then asked to end (it stops at its next step cycle and writes
// what it has); then killed with its whole group.
class Collector {
 public:
  Collector(Spawned& child, const ChildLimits& limits, const ChildRequest& request, Reading& reading)
      : child_(child),
        limits_(limits),
        stopFd_(request.stopFd),
        cancelFd_(request.cancelFd),
        reading_(reading),
        phaseEnds_(Clock::now() + limits.time) {}
  Collected Run();

 private:
  enum class Phase { Running, Ending, Killed };
  bool Advance(Clock::time_point now);
  void EndNow(std::chrono::milliseconds grace);
  void KillGroup();
  void ReadFrom(UniqueFd& fd, bool isOutput);
  void TakeOutput(const char* data, std::size_t size);

  Spawned& child_;
  const ChildLimits& limits_;
  const int stopFd_;
  const int cancelFd_;
  Reading& reading_;
  Phase phase_ = Phase::Running;
  Clock::time_point phaseEnds_;
  Collected collected_;
  std::string pending_;  // standard output since the last line end
  std::uint64_t printed_ = 0;
  std::array<char, 65536> buffer_{};
};

Collected Collector::Run() {
  while (child_.out.Get() >= 0 || child_.err.Get() >= 0) {
    if (!Advance(Clock::now())) break;
    const bool running = phase_ == Phase::Running;
    std::array<pollfd, 5> fds{pollfd{child_.out.Get(), POLLIN, 0}, pollfd{child_.err.Get(), POLLIN, 0},
                              pollfd{running ? stopFd_ : -1, POLLIN, 0}, pollfd{running ? cancelFd_ : -1, POLLIN, 0},
                              pollfd{child_.report.Get(), POLLIN, 0}};
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(phaseEnds_ - Clock::now()).count() + 1;
    if (::poll(fds.data(), fds.size(), static_cast<int>(std::clamp<long long>(wait, 0, 1000))) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[2].revents != 0 || fds[3].revents != 0) {
      (fds[2].revents != 0 ? collected_.stopped : collected_.cancelled) = true;
      EndNow(StoppingGrace);
    }
    if (fds[0].revents != 0) ReadFrom(child_.out, true);
    if (fds[1].revents != 0) ReadFrom(child_.err, false);
    if (fds[4].revents != 0) child_.TakeReport();
  }
  if (!collected_.tooMuch && !pending_.empty()) reading_.Take(QByteArray::fromStdString(pending_));
  return collected_;
}

// False once the pipes are given up.
bool Collector::Advance(Clock::time_point now) {
  if (now < phaseEnds_) return true;
  if (phase_ == Phase::Killed) return false;
  if (phase_ == Phase::Ending) {
    KillGroup();
    return true;
  }
  collected_.timedOut = true;
  EndNow(EndingGrace);
  return true;
}

void Collector::EndNow(std::chrono::milliseconds grace) {
  if (phase_ != Phase::Running) return;
  child_.Signal(SIGTERM);
  phase_ = Phase::Ending;
  phaseEnds_ = Clock::now() + grace;
}

void Collector::KillGroup() {
  child_.KillGroup(SIGKILL);
  phase_ = Phase::Killed;
  phaseEnds_ = Clock::now() + DrainAfterKill;
}

void Collector::ReadFrom(UniqueFd& fd, bool isOutput) {
  const ssize_t got = ::read(fd.Get(), buffer_.data(), buffer_.size());
  if (got < 0 && errno == EINTR) return;
  if (got <= 0) {
    fd.Close();
    return;
  }
  const auto size = static_cast<std::size_t>(got);
  if (isOutput) return TakeOutput(buffer_.data(), size);
  collected_.errors.append(buffer_.data(), size);
  if (collected_.errors.size() > ErrorTail) collected_.errors.erase(0, collected_.errors.size() - ErrorTail);
}

void Collector::TakeOutput(const char* data, std::size_t size) {
  printed_ += size;
  if (collected_.tooMuch) return;
  pending_.append(data, size);
  std::size_t start = 0;
  for (std::size_t end; (end = pending_.find('\n', start)) != std::string::npos; start = end + 1) {
    reading_.Take(QByteArray(pending_.data() + start, static_cast<qsizetype>(end - start)));
  }
  pending_.erase(0, start);
  // One line may be as long as the whole output: a set as read can be as large as the input, a formula's far larger.
  if (printed_ > limits_.output) {
    collected_.tooMuch = true;
    pending_.clear();
    KillGroup();
  }
}

// Ends whatever the run started and left behind, and collects the exit status.
int Reap(Spawned& child) {
  pollfd report{child.report.Get(), POLLIN, 0};
  if (!child.status && ::poll(&report, 1, 0) > 0) child.TakeReport();
  child.KillGroup(SIGKILL);
  if (!child.status) child.TakeReport();
  return *child.status;
}

struct Why {
  ErrorKind kind;
  QString text;  // German
};

// Why a run ended before its last line.
Why Diagnose(const Collected& collected, const ChildLimits& limits) {
  const int signal = WIFSIGNALED(collected.status) ? WTERMSIG(collected.status) : 0;
  if (collected.cancelled) return {ErrorKind::Cancelled, QStringLiteral("Der Lauf wurde abgebrochen.")};
  if (collected.stopped) {
    return {ErrorKind::ServerStopped,
            QStringLiteral("Der Server wurde beendet; der Lauf wurde abgebrochen. Gezeigt sind die Klauselmengen, "
                           "die bis dahin entschieden waren.")};
  }
  if (collected.timedOut || signal == SIGXCPU) {
    return {ErrorKind::TimeLimit, QStringLiteral("Der Lauf hat die Zeitgrenze von %1 überschritten und wurde beendet. "
                                                 "Gezeigt sind die Klauselmengen, die bis dahin entschieden waren.")
                                      .arg(Seconds(limits.time))};
  }
  if (collected.tooMuch) {
    return {ErrorKind::ResultsTooLarge,
            QStringLiteral("Der Lauf hat mehr als %1 an Ergebnissen gemeldet, die Grenze dieses Servers, und wurde "
                           "beendet.")
                .arg(Mebibytes(limits.output))};
  }
  if (signal == SIGXFSZ) return {ErrorKind::DocumentsTooLarge, DocumentTooLarge(limits.fileSize)};
  if (signal != 0) {
    return {ErrorKind::RunFailed, QStringLiteral("Der Lauf ist unerwartet abgebrochen (Signal %1); vielleicht reichte "
                                                 "der Speicher von %2 nicht.")
                                      .arg(signal)
                                      .arg(Mebibytes(limits.addressSpace))};
  }
  if (WIFEXITED(collected.status) && WEXITSTATUS(collected.status) == 127) {
    return {ErrorKind::Server, QStringLiteral("Der Server kann kalotrax-cli nicht starten.")};
  }
  const QStringList lines = QString::fromUtf8(collected.errors.data(), static_cast<qsizetype>(collected.errors.size()))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return {ErrorKind::RunFailed, lines.isEmpty() ? QStringLiteral("Der Lauf hat kein Ergebnis gemeldet.")
                                                : QStringLiteral("Der Lauf ist gescheitert: ") + lines.last().trimmed()};
}

}  // namespace

QString DocumentTooLarge(std::uint64_t limit, std::uint64_t tex, std::uint64_t pdf) {
  // "21,4 MB" as people read a file's size; below a megabyte in kilobytes.
  const auto size = [](std::uint64_t bytes) {
    const bool mega = bytes >= 1'000'000;
    return QString::number(static_cast<double>(bytes) / (mega ? 1e6 : 1e3), 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')) +
           (mega ? QStringLiteral(" MB") : QStringLiteral(" KB"));
  };
  QStringList files;
  if (tex > 0) files << QStringLiteral(".TEX ") + size(tex);
  if (pdf > 0) files << QStringLiteral(".PDF ") + size(pdf);
  const QString sizes = files.isEmpty() ? QStringLiteral("mehr als %1").arg(Mebibytes(limit))
                                        : files.join(QStringLiteral(" und ")) +
                                              (files.size() > 1 ? QStringLiteral(", zusammen mehr als ")
                                                                : QStringLiteral(", mehr als ")) +
                                              Mebibytes(limit);
  return QStringLiteral("Die Dateien des Laufs wurden zu groß (%1) und werden nicht aufbewahrt. Gezeigt sind die "
                        "Klauselmengen, die bis dahin entschieden waren.")
      .arg(sizes);
}

ChildAnswer RunChild(const ChildRequest& request, const ChildLimits& limits, const SetSink& sink,
                     const PageSink& pages) {
  // Without TeX the run goes on without its PDF, and the answer says what to install.
  std::optional<RunError> noTex;
  if (request.pdf) {
    try {
      CheckPdflatex();
    } catch (const RunError& e) {
      noTex = e;
    }
  }
  Spawned child(RunStarter::Start(Order(request, limits, request.pdf && !noTex)));
  Reading reading{sink, pages, {}, false, false};
  Collected collected = Collector(child, limits, request, reading).Run();
  collected.status = Reap(child);
  ChildAnswer answer = std::move(reading.answer);
  const bool cutOff = collected.tooMuch || collected.stopped;
  if (reading.completed && !collected.timedOut && !collected.cancelled && !cutOff) {
    if (answer.error.isEmpty() && noTex) {
      answer.error = noTex->message();
      answer.errorKind = noTex->kind();
    }
    return answer;
  }
  // The limit reached or a cancel while typesetting: the child stopped
  // pdflatex and named the whole document in its last line; only the PDF is missing.
  if (reading.completed && reading.typesetting && (collected.timedOut || collected.cancelled) &&
      !answer.document.isEmpty() && !cutOff) {
    answer.pdf.clear();
    answer.errorKind = collected.cancelled ? ErrorKind::Cancelled : ErrorKind::TimeLimit;
    answer.error = collected.cancelled
                       ? QStringLiteral("Der Lauf wurde beim PDF-Setzen abgebrochen: Alle Klauselmengen sind "
                                        "entschieden und das Dokument ist vollständig, nur das PDF fehlt.")
                       : QStringLiteral("Das PDF-Setzen dauerte zu lange; ohne \u201APDF setzen\u2018 erneut versuchen.");
    return answer;
  }
  // Stopped before its last line: its documents may be half written.
  answer.document.clear();
  answer.pdf.clear();
  const Why why = Diagnose(collected, limits);
  answer.error = why.text;
  answer.errorKind = why.kind;
  answer.tooLarge = WIFSIGNALED(collected.status) && WTERMSIG(collected.status) == SIGXFSZ && !cutOff &&
                    !collected.timedOut;
  return answer;
}

}  // namespace Kalotrax
