// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "programs/command_line_german.h"
#include "programs/console.h"
#include "programs/preamble_format.h"
#include "programs/tex_check.h"
#include "picture/proof_picture.h"
#include "protocol/protocol.h"
#include "protocol/solution_text.h"
#include "support/run_error.h"
#include "web/run_starter.h"
#include "web/web_options.h"
#include "web/web_server.h"

namespace {

// SIGINT and SIGTERM are taken by one thread of their own; every other
// thread inherits the blocked mask.
sigset_t BlockStopSignals() {
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a client that leaves early is no reason to end
  return stopSignals;
}

// Every connection is a descriptor, every run a few more: the soft limit is
// raised as far as the hard one allows, and the connections fit under it.
Kalotrax::WebOptions FitDescriptors(Kalotrax::WebOptions options) {
  const rlim_t spare = 64 + 8 * static_cast<rlim_t>(options.jobs);
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return options;
  const rlim_t wanted = static_cast<rlim_t>(options.connections) + spare;
  if (files.rlim_cur < wanted) {
    files.rlim_cur = std::min(wanted, files.rlim_max);
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
  }
  if (files.rlim_cur < wanted) {
    const int fit = static_cast<int>(files.rlim_cur > spare + 16 ? files.rlim_cur - spare : 16);
    Kalotrax::Print(STDERR_FILENO, QStringLiteral("kalotrax-web: Es sind nur %1 Dateideskriptoren erlaubt; höchstens %2 "
                                 "Verbindungen statt %3.\n")
                      .arg(files.rlim_cur)
                      .arg(fit)
                      .arg(options.connections));
    options.connections = fit;
  }
  return options;
}

// The runs' preamble formats, made before the run starter and any thread
// start (both take the environment that names it): the protocol's, and the
// worked solution's that the page asks for, with the picture's line where
// TeX has TikZ, as the runs write it. Without them the runs compile with the
// stock format. The runs, which may not write there, find TikZ by the
// record kept beside the formats.
void MakeFormats(std::optional<Kalotrax::RunFormats>& formats) {
  namespace Protocol = Kalotrax::Protocol;
  const std::string_view picture = Kalotrax::TikzInstalled() ? Kalotrax::TikzPreambleLine : std::string_view();
  try {
    formats.emplace(std::vector<std::string>{Kalotrax::PreambleText(Protocol::DocumentPreamble(false)),
                                             Kalotrax::PreambleText(Protocol::DocumentPreamble(true, picture))},
                    QFile::encodeName(Kalotrax::FindPdflatex()).toStdString());
  } catch (const Kalotrax::RunError&) {
    return;
  }
  if (!picture.empty()) Kalotrax::TikzInstalled(formats->Folder());
}

int Serve(const Kalotrax::WebOptions& options, const sigset_t& stopSignals) {
  std::optional<Kalotrax::WebServer> server;
  try {
    server.emplace(options);
    server->Bind();
  } catch (const Kalotrax::RunError& error) {
    Kalotrax::Print(STDERR_FILENO, QStringLiteral("kalotrax-web: ") + error.message() + QLatin1Char('\n'));
    return 1;
  }
  std::jthread stopper([&server, &stopSignals] {
    int received = 0;
    sigwait(&stopSignals, &received);
    server->Stop();
  });
  const std::string& host = options.listen;
  const bool v6 = host.find(':') != std::string::npos;
  Kalotrax::Print(STDERR_FILENO, QStringLiteral("kalotrax-web: bereit auf http://%1:%2/\n")
                    .arg(QString::fromStdString(v6 ? "[" + host + "]" : host))
                    .arg(server->Port()));
  server->Serve();
  // Serving may also end by itself: wake the stopper so that it can end.
  kill(getpid(), SIGTERM);
  stopper.join();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("kalotrax-web"));
  QCoreApplication::setApplicationVersion(QStringLiteral(KALOTRAX_VERSION));
  Kalotrax::CommandLineGerman german;
  QCoreApplication::installTranslator(&german);

  const Kalotrax::WebCommandLine command =
      Kalotrax::ParseWebCommandLine(QCoreApplication::arguments(), QCoreApplication::applicationDirPath());
  if (!command.options) {
    Kalotrax::Print(command.exitStatus == 0 ? STDOUT_FILENO : STDERR_FILENO, command.text);
    return command.exitStatus;
  }
  const sigset_t stopSignals = BlockStopSignals();
  std::optional<Kalotrax::RunFormats> formats;
  MakeFormats(formats);
  try {
    Kalotrax::RunStarter::Begin();  // before the server's first thread
  } catch (const Kalotrax::RunError& error) {
    Kalotrax::Print(STDERR_FILENO, QStringLiteral("kalotrax-web: ") + error.message() + QLatin1Char('\n'));
    return 1;
  }
  const int status = Serve(FitDescriptors(*command.options), stopSignals);
  Kalotrax::RunStarter::End();
  return status;
}
