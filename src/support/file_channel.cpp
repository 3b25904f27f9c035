// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The numbered-file table behind OpenFile, PutText and PutLine. Records are
// one byte each and always written in sequence, so a file is a descriptor, a
// record counter and an output buffer written out in large blocks.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "support/background_writer.h"
#include "support/run_error.h"
#include "support/std.h"

namespace STD {
namespace {

using Kalotrax::RunError;

enum class Mode { Random, Input, Output, Binary, Append };

constexpr std::size_t FlushThreshold = std::size_t{256} * 1024;

struct Cause {
  int code;
  QString text;
};

Cause CauseOf(int err, bool creating) {
  switch (err) {
    case ENOENT:
      return creating ? Cause{Kalotrax::PathNotFound, QStringLiteral("Der Ordner existiert nicht.")}
                      : Cause{Kalotrax::FileNotFound, QStringLiteral("Die Datei existiert nicht.")};
    case ENOTDIR:
      return {Kalotrax::PathNotFound, QStringLiteral("Ein Teil des Pfades ist kein Ordner.")};
    case EACCES:
    case EPERM:
      return {Kalotrax::PermissionDenied, QStringLiteral("Keine Berechtigung.")};
    case EISDIR:
      return {Kalotrax::PathFileAccess, QStringLiteral("Der Name bezeichnet einen Ordner.")};
    case ENOSPC:
    case EDQUOT:
      return {Kalotrax::DiskFull, QStringLiteral("Der Datenträger ist voll.")};
    case EFBIG:
      return {Kalotrax::DiskFull, QStringLiteral("Die Datei ist zu groß.")};
    case EROFS:
      return {Kalotrax::PathFileAccess, QStringLiteral("Das Dateisystem ist schreibgeschützt.")};
    case ENAMETOOLONG:
      return {Kalotrax::BadFileNameOrNumber, QStringLiteral("Der Dateiname ist zu lang.")};
    case ETXTBSY:
    case EBUSY:
      return {Kalotrax::PermissionDenied, QStringLiteral("Die Datei wird von einem anderen Programm verwendet.")};
    case EIO:
      return {Kalotrax::DeviceIo, QStringLiteral("Ein-/Ausgabefehler des Geräts.")};
    case EPIPE:
      return {Kalotrax::DeviceIo, QStringLiteral("Der Empfänger der Ausgabe ist beendet.")};
    default:
      return {Kalotrax::PathFileAccess,
              QStringLiteral("Systemfehler %1 (%2).").arg(err).arg(QString::fromLocal8Bit(std::strerror(err)))};
  }
}

[[noreturn]] void Fail(const QString& what, const QString& name, int err, bool creating) {
  const Cause cause = CauseOf(err, creating);
  throw RunError(cause.code, QStringLiteral("%1 \"%2\" %3: %4").arg(what.section(QLatin1Char('|'), 0, 0), name,
                                                                    what.section(QLatin1Char('|'), 1, 1), cause.text));
}

const QString Create = QStringLiteral("Die Datei|kann nicht angelegt werden");
const QString Delete = QStringLiteral("Die Datei|kann nicht gelöscht werden");
const QString Open = QStringLiteral("Die Datei|kann nicht geöffnet werden");
const QString Write = QStringLiteral("In die Datei|kann nicht geschrieben werden");

class OpenedFile {
 public:
  OpenedFile(int fd, bool owned, Mode mode, std::int32_t recordLength, QString name)
      : fd_(fd), owned_(owned), mode_(mode), recordLength_(recordLength), name_(std::move(name)), writer_(fd) {}
  OpenedFile(const OpenedFile&) = delete;
  OpenedFile& operator=(const OpenedFile&) = delete;
  ~OpenedFile() {
    if (owned_ && fd_ >= 0) {
      writer_.Drain();
      ::close(fd_);
    }
  }

  std::int64_t NextRecord() const { return nextRecord_; }
  std::int32_t RecordLength() const { return recordLength_; }

  void Put(std::string_view bytes, std::string_view more = {}) {
    if (mode_ == Mode::Input) {
      throw RunError(Kalotrax::BadFileMode,
                     QStringLiteral("Die Datei \"%1\" ist nur zum Lesen geöffnet.").arg(name_));
    }
    const std::size_t n = bytes.size() + more.size();
    nextRecord_ += static_cast<std::int64_t>(n);
    if (buffer_.size + n > buffer_.capacity) Grow(n);
    char* const out = buffer_.data.get() + buffer_.size;
    if (!bytes.empty()) std::memcpy(out, bytes.data(), bytes.size());
    if (!more.empty()) std::memcpy(out + bytes.size(), more.data(), more.size());
    buffer_.size += n;
    if (buffer_.size >= FlushThreshold) Submit();
  }

  // Put of the line and CR LF, the most frequent call of all.
  void PutLine(std::string_view line) {
    const std::size_t n = line.size() + 2;
    if (mode_ == Mode::Input || buffer_.size + n > buffer_.capacity) [[unlikely]] {
      Put(line, "\r\n");
      return;
    }
    char* const out = buffer_.data.get() + buffer_.size;
    if (!line.empty()) std::memcpy(out, line.data(), line.size());
    out[line.size()] = '\r';
    out[line.size() + 1] = '\n';
    nextRecord_ += static_cast<std::int64_t>(n);
    buffer_.size += n;
    if (buffer_.size >= FlushThreshold) Submit();
  }

  std::span<char> Room(std::size_t size) {
    if (mode_ == Mode::Input) Put({});  // the same error as writing
    if (buffer_.size + size > buffer_.capacity) Grow(size);
    return {buffer_.data.get() + buffer_.size, buffer_.capacity - buffer_.size};
  }

  // Returns the last byte committed.
  char Commit(std::size_t used) {
    nextRecord_ += static_cast<std::int64_t>(used);
    buffer_.size += used;
    const char last = buffer_.data[buffer_.size - 1];
    if (buffer_.size >= FlushThreshold) Submit();
    return last;
  }

  // Everything put so far is in the file when this returns.
  void Flush() {
    StartFlush();
    if (const int err = writer_.Drain(); err != 0) Failed(err);
  }
  void StartFlush() {
    if (buffer_.size != 0) Submit();
  }

  // Writes out and closes; the descriptor is gone even when this throws.
  void Close() {
    std::optional<RunError> error;
    try {
      Flush();
    } catch (const RunError& e) {
      error = e;
    }
    if (owned_ && fd_ >= 0) {
      const int rc = ::close(fd_);
      const int err = errno;
      fd_ = -1;
      if (rc != 0 && !error && err != EINTR) {
        try {
          Fail(Write, name_, err, false);
        } catch (const RunError& e) {
          error = e;
        }
      }
    }
    fd_ = -1;
    if (error) throw *error;
  }

 private:
  // Room for `n` more bytes; a line longer than the room gets a block of its own size.
  void Grow(std::size_t n) {
    if (buffer_.size != 0) Submit();
    if (n > buffer_.capacity) buffer_ = Block(std::max(n, FlushThreshold));
  }

  void Submit() {
    if (const int err = writer_.Submit(buffer_); err != 0) Failed(err);
  }

  // A failed write is reported once; what follows it is dropped, never retried.
  void Failed(int err) {
    buffer_.size = 0;
    if (reported_) return;
    reported_ = true;
    if (!owned_) {
      // An attached descriptor has no file name to show; its name says what it is.
      const Cause cause = CauseOf(err, false);
      throw RunError(cause.code, QStringLiteral("In die %1 kann nicht geschrieben werden: %2").arg(name_, cause.text));
    }
    Fail(Write, name_, err, false);
  }

  int fd_;
  bool owned_;
  Mode mode_;
  std::int32_t recordLength_;
  QString name_;
  std::int64_t nextRecord_ = 1;
  Block buffer_{FlushThreshold};
  bool reported_ = false;
  BackgroundWriter writer_;  // last: its thread ends before the rest goes
};

std::map<std::int32_t, std::unique_ptr<OpenedFile>>& Table() {
  static std::map<std::int32_t, std::unique_ptr<OpenedFile>> table;
  return table;
}

QChar lastCharacter = QLatin1Char(' ');

// The file last looked up, as most writes go to the same one.
std::int32_t cachedNumber = 0;
OpenedFile* cachedFile = nullptr;

OpenedFile& Lookup(std::int32_t fileNumber);

// Most writes go to the file written last: that case stays inline.
inline OpenedFile& Opened(std::int32_t fileNumber) {
  if (cachedFile != nullptr && cachedNumber == fileNumber) [[likely]] return *cachedFile;
  return Lookup(fileNumber);
}

[[gnu::noinline]] OpenedFile& Lookup(std::int32_t fileNumber) {
  const auto it = Table().find(fileNumber);
  if (it == Table().end()) {
    throw RunError(Kalotrax::BadFileNameOrNumber,
                   QStringLiteral("Die Dateinummer %1 ist nicht geöffnet.").arg(fileNumber));
  }
  cachedNumber = fileNumber;
  cachedFile = it->second.get();
  return *cachedFile;
}

QByteArray EncodedName(const QString& name) {
  if (name.isEmpty() || name.contains(QChar(0))) {
    throw RunError(Kalotrax::BadFileNameOrNumber, QStringLiteral("Ungültiger Dateiname \"%1\".").arg(name));
  }
  return name.toLocal8Bit();
}

int OpenDescriptor(const QString& name, const QByteArray& path, int flags, const QString& what, bool creating) {
  int fd;
  do {
    fd = ::open(path.constData(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) Fail(what, name, errno, creating);
  return fd;
}

}  // namespace

void Close(std::int32_t fileNumber) {
  const auto it = Table().find(fileNumber);
  if (it == Table().end()) return;
  std::unique_ptr<OpenedFile> file = std::move(it->second);
  Table().erase(it);
  cachedFile = nullptr;
  file->Close();
}

namespace {

void CloseAside(int fd) {
  try {
    std::thread([fd] { ::close(fd); }).detach();
  } catch (const std::system_error&) {
    ::close(fd);  // no thread to be had: then here
  }
}

}  // namespace

void OpenFile(const QString& name, std::int32_t fileNumber, const QString& mode, std::int32_t recordLength) {
  // Close, create, close and delete: whatever file of that name existed is
  // gone, and the file opened below is always new and empty.
  Close(fileNumber);
  const QByteArray path = EncodedName(name);
  // The descriptor of the created file is closed after the delete, and on a
  // thread of its own: with the last reference the kernel frees the pages
  // of a former document, hundreds of megabytes perhaps, and that need not
  // hold up the run.
  const int former = OpenDescriptor(name, path, O_RDWR | O_CREAT, Create, true);
  if (::unlink(path.constData()) != 0) {
    const int err = errno;
    ::close(former);
    Fail(Delete, name, err, false);
  }
  CloseAside(former);

  const QString word = mode.toLower();
  Mode m;
  int flags;
  if (word.isEmpty() || word == QLatin1String("random")) {
    m = Mode::Random, flags = O_RDWR | O_CREAT | O_TRUNC;
  } else if (word == QLatin1String("input")) {
    m = Mode::Input, flags = O_RDONLY;
  } else if (word == QLatin1String("output")) {
    m = Mode::Output, flags = O_WRONLY | O_CREAT | O_TRUNC;
  } else if (word == QLatin1String("binary")) {
    m = Mode::Binary, flags = O_RDWR | O_CREAT;
  } else if (word == QLatin1String("append")) {
    m = Mode::Append, flags = O_WRONLY | O_CREAT | O_APPEND;
  } else {
    throw RunError(Kalotrax::InvalidArgument, QStringLiteral("Ungültiger Dateimodus \"%1\".").arg(mode));
  }
  const int fd = OpenDescriptor(name, path, flags, Open, m != Mode::Input);
  cachedFile = nullptr;
  Table()[fileNumber] = std::make_unique<OpenedFile>(fd, true, m, recordLength, name);
}

void AttachDescriptor(std::int32_t fileNumber, int fd, const QString& displayName) {
  Close(fileNumber);
  cachedFile = nullptr;
  Table()[fileNumber] = std::make_unique<OpenedFile>(fd, false, Mode::Output, 1, displayName);
}

void PutText(std::uint8_t fileNumber, const QString& text) {
  OpenedFile& file = Opened(fileNumber);
  if (text.isEmpty()) return;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar c : text) {
    // One byte per character; what Latin-1 cannot hold becomes "?".
    bytes.push_back(c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?');
  }
  file.Put(bytes);
  lastCharacter = text.back();
}

void PutText(std::uint8_t fileNumber, std::string_view ascii) {
  OpenedFile& file = Opened(fileNumber);
  if (ascii.empty()) return;
  file.Put(ascii);
  lastCharacter = QLatin1Char(ascii.back());
}

void PutLine(std::uint8_t fileNumber, const QString& text) {
  PutText(fileNumber, text);
  PutText(fileNumber, std::string_view("\r\n"));
}

void PutLine(std::uint8_t fileNumber, std::string_view ascii) {
  Opened(fileNumber).PutLine(ascii);
  lastCharacter = QLatin1Char('\n');
}

std::span<char> PutRoom(std::uint8_t fileNumber, std::size_t size) { return Opened(fileNumber).Room(size); }

void PutCommit(std::uint8_t fileNumber, std::size_t used) {
  if (used == 0) return;
  lastCharacter = QLatin1Char(Opened(fileNumber).Commit(used));
}

std::int64_t NextRecord(std::uint8_t fileNumber) { return Opened(fileNumber).NextRecord(); }

void Flush(std::uint8_t fileNumber) { Opened(fileNumber).Flush(); }

void StartFlush(std::uint8_t fileNumber) { Opened(fileNumber).StartFlush(); }

void CloseAll() {
  std::optional<RunError> first;
  while (!Table().empty()) {
    try {
      Close(Table().begin()->first);
    } catch (const RunError& e) {
      if (!first) first = e;
    }
  }
  if (first) throw *first;
}

void CloseAllQuietly() noexcept {
  try {
    CloseAll();
  } catch (...) {
  }
}

QChar LastCharacter() { return lastCharacter; }

}  // namespace STD
