// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The numbered-file table behind OpenFile, PutText and PutLine. Records are
// one byte each and always written in sequence, so a file is a descriptor, a
// record counter and an output buffer written out in large blocks.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "support/background_writer.h"
#include "support/file_error.h"
#include "support/file_name.h"
#include "support/run_error.h"
#include "support/std.h"
#include "support/visible_text.h"

namespace Kalotrax::STD {
namespace {

using Kalotrax::RunError;

enum class Mode { Random, Input, Output, Binary, Append };

constexpr std::size_t FlushThreshold = std::size_t{256} * 1024;

class OpenedFile {
 public:
  OpenedFile(int fd, bool owned, Mode mode, std::int32_t recordLength, QString name, BlockSink* sink = nullptr)
      : fd_(fd),
        owned_(owned),
        mode_(mode),
        recordLength_(recordLength),
        name_(std::move(name)),
        sink_(sink),
        writer_(fd, owned) {}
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
                     QStringLiteral("Die Datei \"%1\" ist nur zum Lesen geöffnet.").arg(VisibleText(name_)));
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

  // Bytes made elsewhere, written as Put would write them.
  bool PutBlock(Block& block, bool wait) {
    if (block.size == 0) return true;
    if (mode_ == Mode::Input) Put({});  // the same error as writing
    if (!wait && sink_ == nullptr && writer_.Full()) return false;
    // A small block joins the buffer; a bigger one goes as it is, without a copy.
    if (block.size < FlushThreshold / 16) {
      Put({block.data.get(), block.size});
      block.size = 0;
      return true;
    }
    if (buffer_.size != 0) Submit();
    nextRecord_ += static_cast<std::int64_t>(block.size);
    if (sink_ != nullptr) {
      sink_->Take(block);
    } else if (const int err = writer_.Submit(block); err != 0) {
      Failed(err);
    }
    return true;
  }

  // Everything put so far is in the file when this returns.
  void Flush() {
    if (sink_ != nullptr) {
      if (buffer_.size != 0) sink_->Take(buffer_);
      return;
    }
    const int err = buffer_.size != 0 ? writer_.SubmitAndDrain(buffer_) : writer_.Drain();
    if (err != 0) Failed(err);
  }
  void StartFlush() {
    if (buffer_.size != 0) Submit();
  }

  // Writes out and closes; the descriptor is gone afterwards in any case.
  // The first write error not reported before comes back.
  std::optional<RunError> Close() {
    if (sink_ != nullptr) {
      if (buffer_.size != 0) sink_->Take(buffer_);
      return std::nullopt;
    }
    int err = buffer_.size != 0 && !reported_ ? writer_.SubmitAndDrain(buffer_) : writer_.Drain();
    buffer_.size = 0;
    if (owned_ && fd_ >= 0 && ::close(fd_) != 0 && err == 0 && errno != EINTR) err = errno;
    fd_ = -1;
    if (err == 0 || reported_) return std::nullopt;
    reported_ = true;
    return WriteError(err);
  }

 private:
  // Room for `n` more bytes; a line longer than the room gets a block of its own size.
  void Grow(std::size_t n) {
    if (buffer_.size != 0) Submit();
    if (n > buffer_.capacity) buffer_ = Block(std::max(n, FlushThreshold));
  }

  void Submit() {
    if (sink_ != nullptr) {
      sink_->Take(buffer_);
      return;
    }
    if (const int err = writer_.Submit(buffer_); err != 0) Failed(err);
  }

  // A failed write is reported once; what follows it is dropped, never retried.
  void Failed(int err) {
    buffer_.size = 0;
    if (reported_) return;
    reported_ = true;
    throw WriteError(err);
  }

  // An attached descriptor has no file name to show; its name says what it is.
  RunError WriteError(int err) const {
    return FileError(owned_ ? FileAction::Write : FileAction::WriteStream, name_, err);
  }

  int fd_;
  bool owned_;
  Mode mode_;
  std::int32_t recordLength_;
  QString name_;
  std::int64_t nextRecord_ = 1;
  BlockSink* sink_;  // takes the blocks instead of the writer, when set
  Block buffer_{FlushThreshold};
  bool reported_ = false;
  BackgroundWriter writer_;  // last: its thread ends before the rest goes
};

std::map<std::int32_t, std::unique_ptr<OpenedFile>>& Table() {
  static std::map<std::int32_t, std::unique_ptr<OpenedFile>> table;
  return table;
}

// Per thread, as each thread of a run writes a file number of its own.
thread_local QChar lastCharacter = QLatin1Char(' ');

// The file last looked up, as most writes go to the same one.
// measured: a look-up in the table for every line costs 8 % more
// instructions for 20,000 short sets.
thread_local std::int32_t cachedNumber = 0;
thread_local OpenedFile* cachedFile = nullptr;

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
    throw RunError(Kalotrax::BadFileNameOrNumber, QStringLiteral("Ungültiger Dateiname \"%1\".").arg(VisibleText(name)));
  }
  return NameBytes(name);
}

}  // namespace

void Close(std::int32_t fileNumber) {
  const auto it = Table().find(fileNumber);
  if (it == Table().end()) return;
  std::unique_ptr<OpenedFile> file = std::move(it->second);
  Table().erase(it);
  cachedFile = nullptr;
  if (std::optional<RunError> error = file->Close()) throw *error;
}

namespace {

void CloseAside(int fd) {
  try {
    std::thread([fd] { ::close(fd); }).detach();
  } catch (const std::system_error&) {
    ::close(fd);  // no thread to be had: then here
  }
}

// How often a name is cleared again when something new keeps appearing there.
constexpr int ClearingAttempts = 8;

const QString BeingWritten = QStringLiteral("Sie wird gerade von einem anderen Lauf geschrieben.");

int OpenRetrying(const char* path, int flags) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// False when another open description holds the lock. Where the file system
// has no locks, the run goes on without one.
bool TakeLock(int fd) {
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 || errno != EWOULDBLOCK;
}

// The former regular file at the name, held locked until the new file is
// locked too, so that a second run cannot slip in between.
struct Former {
  int fd = -1;
  Former() = default;
  Former(const Former&) = delete;
  Former& operator=(const Former&) = delete;
  // Closed on a thread of its own: with the last reference the kernel frees
  // the pages of a former document, hundreds of megabytes perhaps, and that
  // need not hold up the run.
  ~Former() {
    if (fd >= 0) CloseAside(fd);
  }
};

// Whether the file open as `fd` is still the one at the name.
bool StillAtName(const QByteArray& path, int fd) {
  struct stat held {};
  struct stat now {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.constData(), &now) == 0 && held.st_dev == now.st_dev &&
         held.st_ino == now.st_ino;
}

// Deletes what is at the name and is no regular file (a link above all),
// without following it. It is first taken aside, to a name of its own in the
// same folder, and deleted there only when it is still no regular file: a
// run that took the name meanwhile finds its new document put back. False
// when the name changed meanwhile.
bool DeleteAside(const QString& name, const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  const QByteArray aside = path.left(slash + 1) + ".kalotrax-" +
                           QByteArray::number(QRandomGenerator::system()->generate64(), 16);
  if (::renameat2(AT_FDCWD, path.constData(), AT_FDCWD, aside.constData(), RENAME_NOREPLACE) != 0) {
    if (errno == ENOENT || errno == EEXIST) return false;
    if (errno != EINVAL || ::rename(path.constData(), aside.constData()) != 0) {
      throw FileError(FileAction::Delete, name, errno);
    }
  }
  struct stat taken {};
  if (::lstat(aside.constData(), &taken) == 0 && !S_ISREG(taken.st_mode) && !S_ISDIR(taken.st_mode)) {
    if (::unlink(aside.constData()) != 0) throw FileError(FileAction::Delete, name, errno);
    return true;
  }
  // Something else was taken: it goes back, where nothing stands. Without
  // that kind of rename, a link and an unlink do the same for a file.
  if (::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE) == 0) return false;
  if (errno == EINVAL && ::link(aside.constData(), path.constData()) == 0) {
    ::unlink(aside.constData());
    return false;
  }
  throw FileError(FileAction::Create, name, errno);
}

// Clears the name for the new file, by the lock-file protocol: a regular
// file is deleted only once this run holds its lock and has seen that it is
// still the file at the name, so that a run never deletes another run's new
// document. False when the name changed meanwhile, to be tried again.
bool ClearName(const QString& name, const QByteArray& path, Former& former) {
  struct stat st {};
  if (::lstat(path.constData(), &st) != 0) {
    if (errno == ENOENT) return true;
    throw FileError(FileAction::Create, name, errno);
  }
  if (S_ISDIR(st.st_mode)) throw FileError(FileAction::Create, name, EISDIR);
  if (!S_ISREG(st.st_mode)) return DeleteAside(name, path);
  former.fd = OpenRetrying(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK);
  if (former.fd < 0) {
    if (errno == ELOOP || errno == ENOENT) return false;
    throw FileError(FileAction::Create, name, errno);
  }
  if (::fstat(former.fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (!TakeLock(former.fd)) throw FileError(FileAction::Create, name, Kalotrax::PermissionDenied, BeingWritten);
  if (!StillAtName(path, former.fd)) return false;
  if (::unlink(path.constData()) != 0 && errno != ENOENT) throw FileError(FileAction::Delete, name, errno);
  return true;
}

}  // namespace

void OpenFile(const QString& name, std::int32_t fileNumber, const QString& mode, std::int32_t recordLength) {
  Close(fileNumber);
  const QByteArray path = EncodedName(name);
  const QString word = mode.toLower();
  std::optional<Mode> m;
  int flags = 0;
  if (word.isEmpty() || word == QLatin1String("random")) {
    m = Mode::Random, flags = O_RDWR;
  } else if (word == QLatin1String("input")) {
    m = Mode::Input, flags = O_RDONLY;
  } else if (word == QLatin1String("output")) {
    m = Mode::Output, flags = O_WRONLY;
  } else if (word == QLatin1String("binary")) {
    m = Mode::Binary, flags = O_RDWR;
  } else if (word == QLatin1String("append")) {
    m = Mode::Append, flags = O_WRONLY | O_APPEND;
  }

  // Whatever file of that name existed is gone, and the file opened is new
  // and empty. A link at the name is deleted, never followed, and the new
  // file is made only where nothing is: something that appears meanwhile
  // (a link planted in a shared folder) is cleared again, a few times.
  for (int attempt = 0;; ++attempt) {
    if (attempt == ClearingAttempts) throw FileError(FileAction::Create, name, EEXIST);
    Former former;
    if (!ClearName(name, path, former)) continue;
    if (!m) throw RunError(Kalotrax::InvalidArgument, QStringLiteral("Ungültiger Dateimodus \"%1\".").arg(VisibleText(mode)));

    if (m == Mode::Input) {
      const int fd = OpenRetrying(path.constData(), flags | O_NOFOLLOW);
      if (fd < 0) throw FileError(FileAction::Open, name, errno);
      cachedFile = nullptr;
      Table()[fileNumber] = std::make_unique<OpenedFile>(fd, true, *m, recordLength, name);
      return;
    }
    const int fd = OpenRetrying(path.constData(), flags | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) throw FileError(FileAction::Create, name, errno);
    // Another run may have locked the new file first, or taken its name
    // already: then that run goes on.
    if (!TakeLock(fd) || !StillAtName(path, fd)) {
      ::close(fd);
      throw FileError(FileAction::Create, name, Kalotrax::PermissionDenied, BeingWritten);
    }
    cachedFile = nullptr;
    Table()[fileNumber] = std::make_unique<OpenedFile>(fd, true, *m, recordLength, name);
    return;
  }
}

void AttachDescriptor(std::int32_t fileNumber, int fd, const QString& displayName) {
  Close(fileNumber);
  cachedFile = nullptr;
  Table()[fileNumber] = std::make_unique<OpenedFile>(fd, false, Mode::Output, 1, displayName);
}

void AttachSink(std::int32_t fileNumber, BlockSink& sink) {
  Close(fileNumber);
  cachedFile = nullptr;
  Table()[fileNumber] = std::make_unique<OpenedFile>(-1, false, Mode::Output, 1, QString(), &sink);
}

bool PutBlock(std::uint8_t fileNumber, Block& block, bool wait) {
  if (block.size == 0) return true;
  const char last = block.data[block.size - 1];
  if (!Opened(fileNumber).PutBlock(block, wait)) return false;
  lastCharacter = QLatin1Char(last);
  return true;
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

}  // namespace Kalotrax::STD
