// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One run of kalotrax-cli as a child process: started from an argument
// vector (never a shell) in a folder of its own, with limits on address
// space, CPU time and file size, killed with everything it started when
// its time is up. The answer is read from the JSON Lines it prints.

#include <QJsonArray>
#include <QString>
#include <chrono>
#include <cstdint>
#include <string>

namespace Kalotrax {

struct ChildLimits {
  std::chrono::milliseconds time{10'000};
  std::uint64_t addressSpace = std::uint64_t{2} << 30;
  std::uint64_t fileSize = std::uint64_t{256} << 20;
};

struct ChildRequest {
  std::string cli;     // absolute path of kalotrax-cli
  std::string folder;  // the run's own folder; input and documents live there
  std::string input;   // the clause sets' file name inside `folder`
  std::string name;    // the output name, a plain file name
  bool pdf = true;
};

struct ChildAnswer {
  QJsonArray sets;   // {"number", "verdict", "model", "reason"} as each set ended
  QString document;  // file names inside the folder, empty when there is none
  QString pdf;
  QString error;     // German, empty when the run went through
  bool completed = false;  // the run printed its last line and ended by itself
};

ChildAnswer RunChild(const ChildRequest& request, const ChildLimits& limits);

}  // namespace Kalotrax
