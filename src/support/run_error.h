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
#include <optional>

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

// What ended a run, as a value beside its German message: the command line's
// "errorKind" (ErrorKindWord), which the web server passes on and adds its
// own to, so that nobody reads the cause out of the message. The README's
// table lists the words.
enum class ErrorKind {
  InputMissing,      // an input file that does not exist, a closed standard input
  InputUnreadable,   // an input that cannot be read: rights, a folder, a device, corrupt gzip or xz
  InputTooLarge,     // a line or a file beyond MaxInputBytes, more sets than can be numbered
  InputInvalid,      // a malformed DIMACS file or formula, a number beyond 16 bits
  OutputName,        // an output name that names no file
  OutputUnwritable,  // the document, a file beside it or the verdict lines cannot be written
  OutputTooLarge,    // a file the run writes grew beyond what the system lets it write
  TexMissing,        // pdflatex or babel's German not installed
  TexFailed,         // pdflatex could not make the PDF
  Signal,            // an end signal ended the run
  OutOfMemory,
  Internal,          // a fault of the program itself
  // The web server's own, of a run it started or refused:
  Cancelled,          // its client cancelled it, or left
  TimeLimit,          // it ran out of time
  ServerStopped,      // the server stopped while it ran
  DocumentsTooLarge,  // its documents beyond the server's limit
  ResultsTooLarge,    // it reported more than the server takes
  RunFailed,          // it ended without its last line
  Server,             // the server could not start it, store its input or give it room
  Request,            // the request was refused (a wrong parameter, a name, a size)
};

// The JSON word of `kind`: "input_missing", "tex_failed", ...
const char* ErrorKindWord(ErrorKind kind);
// The kind of a word as ErrorKindWord gives it; nothing for another word.
std::optional<ErrorKind> ErrorKindOfWord(QStringView word);

class RunError : public std::exception {
 public:
  RunError(ErrorKind kind, int code, QString message) : kind_(kind), code_(code), message_(std::move(message)) {}
  ErrorKind kind() const { return kind_; }
  int code() const { return code_; }
  // German, complete sentence(s), ready to be shown to the user.
  const QString& message() const { return message_; }
  const char* what() const noexcept override { return "Kalotrax::RunError"; }

 private:
  ErrorKind kind_;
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
