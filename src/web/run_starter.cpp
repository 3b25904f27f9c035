// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/run_starter.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>

#include "support/run_error.h"
#include "support/unique_fd.h"

extern char** environ;

namespace Kalotrax {
namespace {

// The fixed part of a start order on the socket; the strings follow, each
// ended by a zero byte: the folder, the arguments, the environment.
struct Wire {
  rlimit cpu;
  rlimit fileSize;
  rlimit addressSpace;
  std::uint32_t limitAddressSpace;
  std::uint32_t arguments;
  std::uint32_t environment;
};

// A start order is a few hundred bytes; anything longer is refused whole.
constexpr std::size_t MostOrder = std::size_t{1} << 16;
constexpr int StarterSocket = 3;

UniqueFd serverEnd;  // the server's end of the socket, set once before any thread
pid_t starterPid = -1;

RunError CannotStart(const char* why) {
  return RunError(ErrorKind::Server, DeviceIo, QStringLiteral("Der Server kann gerade keinen Lauf beginnen (%1).").arg(QLatin1String(why)));
}

void WriteInt(int fd, int value) {
  RetryOnEintr([&] { return ::write(fd, &value, sizeof value); });
}

bool ReadInt(int fd, int& value) {
  return RetryOnEintr([&] { return ::read(fd, &value, sizeof value); }) == sizeof value;
}

// ---------------------------------------------------------------- the starter

// An order as the starter received it, with pointers into its own buffer.
struct Order {
  Wire wire{};
  const char* folder = nullptr;
  std::vector<char*> argv;
  std::vector<char*> envp;
};

class Starter {
 public:
  Starter();
  [[noreturn]] void Serve();

 private:
  bool Receive();
  bool Parse(std::size_t size, Order& order);
  void Launch(const Order& order, int out, int err, UniqueFd report);
  [[noreturn]] void Become(const Order& order, int out, int err) const;
  void Reap();
  [[noreturn]] void EndAll();

  int nothing_ = -1;
  sigset_t runMask_{};   // what the runs start with: nothing blocked
  sigset_t waitMask_{};  // while waiting: everything but SIGCHLD blocked as before
  std::vector<std::string> base_;  // the server's environment
  std::vector<char> buffer_ = std::vector<char>(MostOrder);
  std::map<pid_t, UniqueFd> runs_;  // each run under way and its report pipe
};

void NoteChild(int /*signal*/) {}

Starter::Starter() {
  ::prctl(PR_SET_NAME, "kalotrax-runs");
  nothing_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  for (char** entry = environ; *entry != nullptr; ++entry) base_.emplace_back(*entry);
  sigemptyset(&runMask_);
  sigset_t childOnly;
  sigemptyset(&childOnly);
  sigaddset(&childOnly, SIGCHLD);
  ::sigprocmask(SIG_BLOCK, &childOnly, &waitMask_);
  sigdelset(&waitMask_, SIGCHLD);
  struct sigaction note {};
  note.sa_handler = NoteChild;
  ::sigaction(SIGCHLD, &note, nullptr);
}

void Starter::Serve() {
  for (;;) {
    pollfd socket{StarterSocket, POLLIN, 0};
    // SIGCHLD is let through only while waiting here: no end is missed.
    const int ready = ::ppoll(&socket, 1, nullptr, &waitMask_);
    const int error = errno;
    Reap();
    if (ready < 0 && error != EINTR) EndAll();
    if (ready > 0 && !Receive()) EndAll();
  }
}

// False once the server's end has closed.
bool Starter::Receive() {
  std::array<int, 3> fds{-1, -1, -1};
  alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof fds)> control{};
  iovec data{buffer_.data(), buffer_.size()};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control.data();
  message.msg_controllen = control.size();
  const ssize_t got = ::recvmsg(StarterSocket, &message, MSG_CMSG_CLOEXEC);
  if (got < 0) return errno == EINTR || errno == EAGAIN;
  if (got == 0) return false;
  const cmsghdr* header = CMSG_FIRSTHDR(&message);
  if (header != nullptr && header->cmsg_type == SCM_RIGHTS && header->cmsg_len == CMSG_LEN(sizeof fds)) {
    std::memcpy(fds.data(), CMSG_DATA(header), sizeof fds);
  }
  const UniqueFd out(fds[0]);
  const UniqueFd err(fds[1]);
  UniqueFd report(fds[2]);
  Order order;
  const bool whole = (message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) == 0;
  if (report.Valid() && whole && Parse(static_cast<std::size_t>(got), order)) {
    Launch(order, out.Get(), err.Get(), std::move(report));
  } else if (report.Valid()) {
    WriteInt(report.Get(), -EINVAL);
  }
  return true;
}

bool Starter::Parse(std::size_t size, Order& order) {
  if (size < sizeof(Wire) || buffer_[size - 1] != '\0') return false;
  std::memcpy(&order.wire, buffer_.data(), sizeof(Wire));
  std::vector<char*> strings;
  for (std::size_t at = sizeof(Wire); at < size; at += std::strlen(buffer_.data() + at) + 1) {
    strings.push_back(buffer_.data() + at);
  }
  const std::size_t arguments = order.wire.arguments;
  if (arguments == 0 || strings.size() != 1 + arguments + order.wire.environment) return false;
  order.folder = strings[0];
  order.argv.assign(strings.begin() + 1, strings.begin() + 1 + static_cast<std::ptrdiff_t>(arguments));
  order.argv.push_back(nullptr);
  const auto overrides = strings.begin() + 1 + static_cast<std::ptrdiff_t>(arguments);
  // The server's environment, each name set by the order replaced.
  for (std::string& entry : base_) {
    const std::size_t nameLength = entry.find('=');
    const bool replaced = std::any_of(overrides, strings.end(), [&](const char* set) {
      return std::strncmp(set, entry.c_str(), nameLength + 1) == 0;
    });
    if (!replaced) order.envp.push_back(entry.data());
  }
  order.envp.insert(order.envp.end(), overrides, strings.end());
  order.envp.push_back(nullptr);
  return true;
}

// Takes `report`: kept for the run's end, or closed when the run cannot begin.
void Starter::Launch(const Order& order, int out, int err, UniqueFd report) {
  const pid_t pid = ::fork();
  if (pid == 0) Become(order, out, err);
  if (pid < 0) {
    WriteInt(report.Get(), -errno);
    return;
  }
  // Set here too, so that the group exists before the server's first kill.
  ::setpgid(pid, pid);
  WriteInt(report.Get(), pid);
  runs_[pid] = std::move(report);
}

[[noreturn]] void Starter::Become(const Order& order, int out, int err) const {
  ::setpgid(0, 0);
  ::dup2(nothing_, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  ::close_range(3, ~0U, 0);
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGCHLD, SIG_DFL);
  ::sigprocmask(SIG_SETMASK, &runMask_, nullptr);
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CPU, &order.wire.cpu);
  ::setrlimit(RLIMIT_FSIZE, &order.wire.fileSize);
  ::setrlimit(RLIMIT_CORE, &noCore);
  if (order.wire.limitAddressSpace != 0) ::setrlimit(RLIMIT_AS, &order.wire.addressSpace);
  if (::chdir(order.folder) == 0) ::execve(order.argv[0], order.argv.data(), order.envp.data());
  ::_exit(127);
}

// Each run that ended: its group is killed (what it left behind goes with
// it) while its process still holds the group's number, then it is reaped
// and the server told.
void Starter::Reap() {
  for (;;) {
    siginfo_t info{};
    if (::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0) return;
    const pid_t pid = info.si_pid;
    ::kill(-pid, SIGKILL);
    int status = 0;
    RetryOnEintr([&] { return ::waitpid(pid, &status, 0); });
    const auto run = runs_.find(pid);
    if (run == runs_.end()) continue;
    WriteInt(run->second.Get(), status);
    runs_.erase(run);
  }
}

// The server is gone: so is every run.
[[noreturn]] void Starter::EndAll() {
  for (const auto& [pid, report] : runs_) ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(-1, &status, 0) > 0 || errno == EINTR) {
  }
  ::_exit(0);
}

}  // namespace

// ---------------------------------------------------------------- the server's side

void RunStarter::Begin() {
  std::array<int, 2> ends{};
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends.data()) != 0) throw CannotStart("kein Socket");
  UniqueFd ours(ends[0]);
  const UniqueFd theirs(ends[1]);  // the starter's: it never returns here, so the server's copy goes
  const pid_t pid = ::fork();
  if (pid < 0) throw CannotStart("fork gescheitert");
  if (pid == 0) {
    ::dup2(ends[1], StarterSocket);  // without close-on-exec; the runs close it themselves
    ::close_range(StarterSocket + 1, ~0U, 0);
    Starter().Serve();
  }
  serverEnd = std::move(ours);
  starterPid = pid;
}

void RunStarter::End() {
  if (!serverEnd.Valid()) return;
  serverEnd.Reset();
  int status = 0;
  RetryOnEintr([&] { return ::waitpid(starterPid, &status, 0); });
}

StartedRun RunStarter::Start(const StartOrder& order) {
  if (!serverEnd.Valid()) throw CannotStart("kein Starter");
  std::string wire(sizeof(Wire), '\0');
  const Wire fixed{order.cpu, order.fileSize, order.addressSpace, order.limitAddressSpace ? 1U : 0U,
                   static_cast<std::uint32_t>(order.arguments.size()),
                   static_cast<std::uint32_t>(order.environment.size())};
  std::memcpy(wire.data(), &fixed, sizeof fixed);
  for (const std::string* text : {&order.folder}) wire.append(*text).push_back('\0');
  for (const std::string& text : order.arguments) wire.append(text).push_back('\0');
  for (const std::string& text : order.environment) wire.append(text).push_back('\0');
  if (wire.size() > MostOrder) throw CannotStart("Aufruf zu lang");
  // Three pipes: the run's output, its errors, and the starter's report.
  std::array<UniqueFd, 6> fds;
  for (std::size_t i = 0; i < fds.size(); i += 2) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw CannotStart("keine Dateideskriptoren frei");
    fds[i].Reset(ends[0]);
    fds[i + 1].Reset(ends[1]);
  }
  const std::array<int, 3> theirs{fds[1].Get(), fds[3].Get(), fds[5].Get()};
  alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof theirs)> control{};
  iovec data{wire.data(), wire.size()};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control.data();
  message.msg_controllen = control.size();
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof theirs);
  std::memcpy(CMSG_DATA(header), theirs.data(), sizeof theirs);
  const ssize_t sent = RetryOnEintr([&] { return ::sendmsg(serverEnd.Get(), &message, MSG_NOSIGNAL); });
  for (const std::size_t i : {1, 3, 5}) fds[i].Reset();
  int pid = -1;
  if (sent < 0 || !ReadInt(fds[4].Get(), pid) || pid <= 0) throw CannotStart(sent < 0 ? "Starter fehlt" : "fork gescheitert");
  return StartedRun{pid, std::move(fds[0]), std::move(fds[2]), std::move(fds[4])};
}

}  // namespace Kalotrax
