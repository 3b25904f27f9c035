// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings of kalotrax-web, read from its command line.

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kalotrax {

struct WebOptions {
  std::string listen = "127.0.0.1";
  int port = 8080;                            // 0: any free port
  std::vector<std::string> hosts;             // further names of the server (--host)
  static constexpr int QueuePerJob = 16;      // runs that may wait, for each of jobs
  int jobs = 1;                               // runs at the same time (the command line: the cores)
  int queue = QueuePerJob;                    // runs waiting beyond those
  int connections = 1000;                     // open connections at most
  std::chrono::milliseconds timeout{10'000};  // per run
  std::size_t maxBody = std::size_t{1} << 20;
  std::uint64_t maxDocument = std::uint64_t{32} << 20;  // all files of a run together
  std::uint64_t storeMax = std::uint64_t{1} << 30;      // every run kept or under way
  std::chrono::milliseconds keep{30 * 60'000};          // how long documents stay at most
  std::string cli;                            // absolute path of kalotrax-cli
  // One client's share (the command line: see ReadOptions).
  int clientRuns = 1;                         // of its runs at once
  int clientQueue = QueuePerJob;              // of its runs waiting beyond those
  std::uint64_t clientBody = std::uint64_t{8} << 20;  // of the bodies' memory
  std::vector<std::string> trustedProxies;    // whose X-Forwarded-For names the client
};

// The memory all bodies may take at once, as far as they have come.
std::uint64_t BodyMemory(const WebOptions& options);

// What the command line asked for: settings to serve with, or a text to
// print and an exit status (help, version, wrong usage).
struct WebCommandLine {
  std::optional<WebOptions> options;
  QString text;
  int exitStatus = 0;
};

// `arguments` as QCoreApplication::arguments() gives them; `ownFolder` is
// where kalotrax-cli is looked for first.
WebCommandLine ParseWebCommandLine(const QStringList& arguments, const QString& ownFolder);

}  // namespace Kalotrax
