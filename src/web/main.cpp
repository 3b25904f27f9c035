// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstdio>
#include <optional>
#include <thread>

#include "support/command_line_german.h"
#include "support/run_error.h"
#include "web/web_options.h"
#include "web/web_server.h"

namespace {

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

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

int Serve(const Kalotrax::WebOptions& options, const sigset_t& stopSignals) {
  std::optional<Kalotrax::WebServer> server;
  try {
    server.emplace(options);
    server->Bind();
  } catch (const Kalotrax::RunError& error) {
    Print(stderr, QStringLiteral("kalotrax-web: ") + error.message() + QLatin1Char('\n'));
    return 1;
  }
  std::jthread stopper([&server, &stopSignals] {
    int received = 0;
    sigwait(&stopSignals, &received);
    server->Stop();
  });
  const std::string& host = options.listen;
  const bool v6 = host.find(':') != std::string::npos;
  Print(stderr, QStringLiteral("kalotrax-web: bereit auf http://%1:%2/\n")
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
    Print(command.exitStatus == 0 ? stdout : stderr, command.text);
    return command.exitStatus;
  }
  const sigset_t stopSignals = BlockStopSignals();
  return Serve(*command.options, stopSignals);
}
