// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The numbered files of the module STD (OpenFile, PutText, PutLine) over
// the run's document, what the window's run writes its protocol through
// (file 1), and what their owners need besides.

#include <QString>
#include <cstdint>
#include <string_view>

namespace Kalotrax {
class Document;
}  // namespace Kalotrax

namespace Kalotrax::STD {

// Every existing file of that name is replaced by a new, empty one, then the
// file is opened under `fileNumber` in the given mode ("random", "input",
// "output", "binary", "append", case-insensitive; "" means random).
void OpenFile(const QString& name, std::int32_t fileNumber, const QString& mode, std::int32_t recordLength);
// Writes one byte per character from the file's next record on.
void PutText(std::uint8_t fileNumber, const QString& text);
// Fast path for text that is already ASCII (the protocol lines).
void PutText(std::uint8_t fileNumber, std::string_view ascii);
void PutLine(std::uint8_t fileNumber, const QString& text);
void PutLine(std::uint8_t fileNumber, std::string_view ascii);

}  // namespace Kalotrax::STD

namespace Kalotrax {

// Number of the next record (1-based) of an open file.
std::int64_t NextRecord(std::uint8_t fileNumber);
void CloseFile(std::int32_t fileNumber);
// Closes every open file. Buffered data is written first; the first write
// error is thrown after all files are closed.
void CloseAllFiles();
// Closes every file without throwing (for the quit path and error cleanup);
// false when a write of one failed, now or before, so that it lacks bytes
// written to it.
bool CloseAllFilesQuietly() noexcept;

// While one lives, a file keeps its lock when it is closed, until the
// KeptLocks goes: a run's document stays locked while what is made of it
// (its PDF) is written, so that no other run replaces it meanwhile.
class KeptLocks {
 public:
  KeptLocks();
  KeptLocks(const KeptLocks&) = delete;
  KeptLocks& operator=(const KeptLocks&) = delete;
  ~KeptLocks();
};

// Throws the error that opening `name` gives when another run holds the file
// there locked; returns when nobody does, or nothing lockable is there.
void CheckNotLocked(const QString& name);

// Divert file number `fileNumber` to an already open descriptor, e.g. standard
// output, instead of a named file. The descriptor is not closed. Errors name
// it by `displayName` ("Standardausgabe").
void AttachDescriptor(std::int32_t fileNumber, int fd, const QString& displayName);

// The document of an open file, for a run that writes it directly: its
// bytes do not pass the one-character buffer until the file is closed.
Document& DocumentOf(std::int32_t fileNumber);

// The one-character buffer of PutText (the last character written).
QChar LastCharacter();

}  // namespace Kalotrax

// The module STD of the program, also where no namespace of its own is open.
namespace STD = Kalotrax::STD;
