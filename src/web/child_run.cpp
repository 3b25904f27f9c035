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
#include <QJsonObject>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

extern char** environ;

namespace Kalotrax {
namespace {

using Clock = std::chrono::steady_clock;

// After the request to end, how long the run may take to write what it has.
constexpr std::chrono::milliseconds EndingGrace{1000};
// After the kill, how long the pipes may stay open (a grandchild that left
// the process group) before the answer is given without them.
constexpr std::chrono::milliseconds DrainAfterKill{2000};
// What a run may print: a JSON line per set, a few hundred thousand sets.
constexpr std::size_t MaxOutput = std::size_t{64} << 20;
constexpr std::size_t ErrorTail = 4096;
// The address sanitizer reserves terabytes of address space at start: its
// builds of kalotrax-cli cannot run under the limit.
#ifdef __SANITIZE_ADDRESS__
constexpr bool LimitAddressSpace = false;
#else
constexpr bool LimitAddressSpace = true;
#endif

class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Close(); }

  int Get() const { return fd_; }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

bool MakePipe(Fd& read, Fd& write) {
  std::array<int, 2> fds{};
  if (::pipe2(fds.data(), O_CLOEXEC) != 0) return false;
  read = Fd(fds[0]);
  write = Fd(fds[1]);
  return true;
}

QString Seconds(std::chrono::milliseconds time) {
  const double seconds = static_cast<double>(time.count()) / 1000.0;
  QString text = QString::number(seconds, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(','));
  return text + (seconds == 1.0 ? QStringLiteral(" Sekunde") : QStringLiteral(" Sekunden"));
}

QString Mebibytes(std::uint64_t bytes) { return QString::number(bytes >> 20) + QStringLiteral(" MiB"); }

// One JSON line of the child: a finished set, or the last line of the run.
void TakeLine(const QByteArray& line, ChildAnswer& answer) {
  const QJsonDocument document = QJsonDocument::fromJson(line);
  if (!document.isObject()) return;
  const QJsonObject object = document.object();
  if (object.contains(QLatin1String("set"))) {
    QJsonObject set;
    set[QLatin1String("number")] = object.value(QLatin1String("set"));
    set[QLatin1String("verdict")] = object.value(QLatin1String("verdict"));
    for (const QLatin1String key : {QLatin1String("model"), QLatin1String("reason")}) {
      if (object.contains(key)) set[key] = object.value(key);
    }
    answer.sets.append(set);
  } else if (object.contains(QLatin1String("document"))) {
    answer.completed = true;
    answer.document = QFileInfo(object.value(QLatin1String("document")).toString()).fileName();
    answer.pdf = QFileInfo(object.value(QLatin1String("pdf")).toString()).fileName();
    answer.error = object.value(QLatin1String("error")).toString();
  }
}

// The last line the child wrote on standard error that says something.
QString LastLine(const std::string& text) {
  const QStringList lines = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return lines.isEmpty() ? QString() : lines.last().trimmed();
}

}  // namespace

ChildAnswer RunChild(const ChildRequest& request, const ChildLimits& limits) {
  ChildAnswer answer;
  const auto failed = [&answer](const QString& message) {
    answer.error = message;
    return answer;
  };

  std::vector<std::string> arguments = {request.cli, "--json", "--modell"};
  if (request.pdf) arguments.emplace_back("--pdf");
  arguments.push_back("--output=" + request.name);
  arguments.emplace_back("--");
  arguments.push_back(request.input);
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  // Everything the child needs is made before fork: between fork and exec
  // a child of a threaded program may call async-signal-safe functions only.
  const auto cpuSeconds = static_cast<rlim_t>(std::ceil(static_cast<double>(limits.time.count()) / 1000.0)) + 1;
  const rlimit cpu{cpuSeconds, cpuSeconds + 1};
  const rlimit fileSize{limits.fileSize, limits.fileSize};
  const rlimit addressSpace{limits.addressSpace, limits.addressSpace};
  const rlimit noCore{0, 0};
  sigset_t noSignals;
  sigemptyset(&noSignals);

  const Fd nothing(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  Fd outRead;
  Fd outWrite;
  Fd errRead;
  Fd errWrite;
  if (nothing.Get() < 0 || !MakePipe(outRead, outWrite) || !MakePipe(errRead, errWrite)) {
    return failed(QStringLiteral("Der Server kann gerade keinen Lauf beginnen (keine Dateideskriptoren frei)."));
  }

  const pid_t pid = ::fork();
  if (pid < 0) return failed(QStringLiteral("Der Server kann gerade keinen Lauf beginnen (fork gescheitert)."));
  if (pid == 0) {
    ::setpgid(0, 0);
    ::dup2(nothing.Get(), STDIN_FILENO);
    ::dup2(outWrite.Get(), STDOUT_FILENO);
    ::dup2(errWrite.Get(), STDERR_FILENO);
    ::close_range(3, ~0U, 0);
    ::sigprocmask(SIG_SETMASK, &noSignals, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::setrlimit(RLIMIT_FSIZE, &fileSize);
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (LimitAddressSpace) ::setrlimit(RLIMIT_AS, &addressSpace);
    if (::chdir(request.folder.c_str()) == 0) ::execve(argv[0], argv.data(), environ);
    ::_exit(127);
  }
  // Set here too, so that the group exists before the first kill.
  ::setpgid(pid, pid);
  outWrite.Close();
  errWrite.Close();

  std::string pending;  // stdout since the last line end
  std::string errors;   // the tail of stderr
  std::size_t printed = 0;
  bool timedOut = false;
  bool tooMuch = false;
  // Running until the deadline; then asked to end (it stops at its next
  // step cycle and writes what it has); then killed with its whole group.
  enum class Phase { Running, Ending, Killed } phase = Phase::Running;
  Clock::time_point phaseEnds = Clock::now() + limits.time;
  const auto killGroup = [&] {
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    phase = Phase::Killed;
    phaseEnds = Clock::now() + DrainAfterKill;
  };

  std::array<char, 65536> buffer{};
  for (;;) {
    std::array<pollfd, 2> fds{pollfd{outRead.Get(), POLLIN, 0}, pollfd{errRead.Get(), POLLIN, 0}};
    if (fds[0].fd < 0 && fds[1].fd < 0) break;
    const Clock::time_point now = Clock::now();
    if (now >= phaseEnds) {
      if (phase == Phase::Killed) break;
      if (phase == Phase::Ending) {
        killGroup();
        continue;
      }
      timedOut = true;
      ::kill(pid, SIGTERM);
      phase = Phase::Ending;
      phaseEnds = now + EndingGrace;
      continue;
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(phaseEnds - now).count() + 1;
    if (::poll(fds.data(), fds.size(), static_cast<int>(std::min<long long>(wait, 1000))) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].fd, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        (i == 0 ? outRead : errRead).Close();
        continue;
      }
      const auto size = static_cast<std::size_t>(got);
      if (i == 1) {
        errors.append(buffer.data(), size);
        if (errors.size() > ErrorTail) errors.erase(0, errors.size() - ErrorTail);
        continue;
      }
      printed += size;
      if (printed > MaxOutput) {
        if (!tooMuch) {
          tooMuch = true;
          killGroup();
        }
        continue;
      }
      pending.append(buffer.data(), size);
      std::size_t start = 0;
      for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
        TakeLine(QByteArray(pending.data() + start, static_cast<qsizetype>(end - start)), answer);
      }
      pending.erase(0, start);
    }
  }
  if (!tooMuch && !pending.empty()) TakeLine(QByteArray::fromStdString(pending), answer);
  // Whatever the run started and left behind goes with it.
  ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }

  if (answer.completed && !timedOut && !tooMuch) return answer;
  // Stopped before its last line: its documents may be half written.
  answer.completed = false;
  answer.document.clear();
  answer.pdf.clear();
  const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  if (timedOut || signal == SIGXCPU) {
    return failed(QStringLiteral("Der Lauf hat die Zeitgrenze von %1 überschritten und wurde beendet. "
                                 "Gezeigt sind die Klauselmengen, die bis dahin entschieden waren.")
                      .arg(Seconds(limits.time)));
  }
  if (tooMuch) return failed(QStringLiteral("Der Lauf hat zu viele Ergebnisse gemeldet und wurde beendet."));
  if (signal == SIGXFSZ) {
    return failed(QStringLiteral("Das Dokument wurde größer als %1 und der Lauf wurde beendet. "
                                 "Gezeigt sind die Klauselmengen, die bis dahin entschieden waren.")
                      .arg(Mebibytes(limits.fileSize)));
  }
  if (signal != 0) {
    return failed(QStringLiteral("Der Lauf ist unerwartet abgebrochen (Signal %1); vielleicht reichte der "
                                 "Speicher von %2 nicht.")
                      .arg(signal)
                      .arg(Mebibytes(limits.addressSpace)));
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    return failed(QStringLiteral("Der Server kann kalotrax-cli nicht starten."));
  }
  const QString said = LastLine(errors);
  return failed(said.isEmpty() ? QStringLiteral("Der Lauf hat kein Ergebnis gemeldet.")
                               : QStringLiteral("Der Lauf ist gescheitert: ") + said);
}

}  // namespace Kalotrax
