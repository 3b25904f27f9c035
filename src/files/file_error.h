// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The German messages of failed file operations: what could not be done to
// which file, and why. Every such message of the program is made here.

#include <QString>

#include "support/run_error.h"

namespace Kalotrax {

enum class FileAction {
  Create,       // the document: deleting the former file and making the new one
  Delete,
  Open,
  Write,        // into a named file
  WriteStream,  // into a stream named by its German name ("Standardausgabe")
  Read,         // the input file
  ReadStream,   // the input stream ("Standardeingabe")
};

// The message for `action` on `name` failing with the system's `err`.
Kalotrax::RunError FileError(FileAction action, const QString& name, int err);
// The same with a cause of the program's own.
Kalotrax::RunError FileError(FileAction action, const QString& name, int code, const QString& cause);

}  // namespace Kalotrax

