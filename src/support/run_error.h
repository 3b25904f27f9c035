// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A run-time error that ends the operation in which it occurs. The run driver
// catches it at the top of a run, closes the document and reports the message.

#include <QString>
#include <exception>

namespace Kalotrax {

// Error numbers as the user may know them from similar tools.
enum ErrorCode : int {
  InvalidArgument = 5,
  Overflow = 6,
  OutOfRange = 9,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  BadFileMode = 54,
  DiskFull = 61,
  PermissionDenied = 70,
  PathFileAccess = 75,
  PathNotFound = 76,
  DeviceIo = 57,
};

class RunError : public std::exception {
 public:
  RunError(int code, QString message) : code_(code), message_(std::move(message)) {}
  int code() const { return code_; }
  // German, complete sentence(s), ready to be shown to the user.
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return "Kalotrax::RunError"; }

 private:
  int code_;
  QString message_;
};

// Thrown when a clause set would take the clause model beyond its limits; the
// engine ends that set as a cancel would and the run goes on.
class LimitExceeded : public std::exception {
 public:
  explicit LimitExceeded(QString reason) : reason_(std::move(reason)) {}
  // German, without a full stop: "mehr als 32767 Klauseln"
  const QString& reason() const { return reason_; }
  const char* what() const noexcept override { return "Kalotrax::LimitExceeded"; }

 private:
  QString reason_;
};

}  // namespace Kalotrax
