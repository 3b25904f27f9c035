// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The errors of a run, each made by one function here so that its message is
// written once. A RunError ends the run: the run driver catches it at the top
// of a run, closes the document and reports the message. A LimitExceeded
// ends only the clause set in which the clause model ran out of room.

#include <QString>
#include <QStringView>
#include <exception>

#include "support/limits.h"

namespace Kalotrax {

// The kinds of error a run can end with, as numbers: the message names the
// cause in words, the number lets code and tests tell the kinds apart.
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

class LimitExceeded : public std::exception {
 public:
  // Which limit: the clauses of the list, or the literals of one clause.
  enum class Kind { Clauses, Literals };
  LimitExceeded(Kind kind, QString reason) : kind_(kind), reason_(std::move(reason)) {}
  Kind kind() const { return kind_; }
  // German, without a full stop: "mehr als 32767 Klauseln"
  const QString& reason() const { return reason_; }
  const char* what() const noexcept override { return "Kalotrax::LimitExceeded"; }

 private:
  Kind kind_;
  QString reason_;
};

LimitExceeded TooManyClauses();
LimitExceeded TooManyLiterals();
// A number of clause set `set` that has no 16-bit form; `number` as read.
RunError NumberOutOfRange(QStringView number, int set);
// An index outside 0..last: `what` names it ("Klauselindex").
RunError IndexOutOfRange(QStringView what, int index, int last);
// ReplacePairs was given `count` texts, an odd number.
RunError OddPairList(qsizetype count);

}  // namespace Kalotrax
