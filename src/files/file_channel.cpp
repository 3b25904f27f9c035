// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The numbered-file table behind OpenFile, PutText and PutLine. Records are
// one byte each and always written in sequence, so an open file is a
// Document written to its descriptor in large blocks.
#include "files/file_channel.h"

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
#include <vector>

#include "files/background_writer.h"
#include "files/deferred_writer.h"
#include "files/document.h"
#include "files/file_error.h"
#include "support/file_name.h"
#include "support/run_error.h"
#include "support/visible_text.h"
#include "support/unique_fd.h"

namespace Kalotrax {
namespace {


enum class Mode { Random, Input, Output, Binary, Append };

constexpr std::size_t BlockBytes = std::size_t{256} * 1024;

// A document written to a descriptor, its full blocks on the writer's thread.
class FileDocument : public Document {
 public:
  FileDocument(int fd, bool owned, QString name)
      : Document(BlockBytes), fd_(fd), owned_(owned), own_(owned ? fd : -1), name_(std::move(name)), writer_(fd, owned) {}
  FileDocument(const FileDocument&) = delete;
  FileDocument& operator=(const FileDocument&) = delete;
  ~FileDocument() override {
    if (own_.Valid()) {
      if (deferred_) deferred_->Drain();
      writer_.Drain();
    }
    own_.Reset();
  }

  // The descriptor of a file of its own, -1 for an attached one.
  int OwnDescriptor() const { return owned_ ? fd_ : -1; }

  // Writes out and closes; the descriptor is gone afterwards in any case.
  // A write failed: what came after it was dropped.
  bool Failed() const { return reported_; }

  // Throws the first write error not reported before.
  void Close() {
    Block& buffer = Buffer();
    int err = 0;
    if (deferred_) {
      if (buffer.size != 0 && !reported_) err = deferred_->Submit(buffer);
      const int drained = deferred_->Drain();
      if (err == 0) err = drained;
    }
    const bool last = buffer.size != 0 && !reported_ && !deferred_;
    const int written = last ? writer_.SubmitAndDrain(buffer) : writer_.Drain();
    if (err == 0) err = written;
    buffer.size = 0;
    buffer.deferred.clear();
    if (const int closed = own_.Close(); err == 0) err = closed;
    fd_ = -1;
    if (err == 0 || reported_) return;
    reported_ = true;
    throw WriteError(err);
  }

 protected:
  void Pass(Block& block) override {
    if (reported_) {
      block.size = 0;  // after a failed write nothing more is written
      block.deferred.clear();
      return;
    }
    if (!block.deferred.empty() && !deferred_) deferred_ = std::make_unique<DeferredWriter>(writer_);
    if (const int err = deferred_ ? deferred_->Submit(block) : writer_.Submit(block); err != 0) Failed(err);
    // A document past its first block is large: its lists are worth making on the writer's side.
    TakeDeferredText();
  }

  DeferredMade MakeDeferred() override {
    if (!deferred_) return {0, 0};
    // A failed write stays with deferred_ and is reported by the next write or Close.
    deferred_->Drain();
    return deferred_->Made();
  }

 private:
  // A failed write is reported once; what follows it is dropped, never retried.
  void Failed(int err) {
    Buffer().size = 0;
    Buffer().deferred.clear();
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
  UniqueFd own_;  // the descriptor when it is the document's own
  QString name_;
  bool reported_ = false;
  BackgroundWriter writer_;  // its thread ends before the rest goes
  std::unique_ptr<DeferredWriter> deferred_;  // last: hands on to writer_ until it ends
};

struct OpenedFile {
  OpenedFile(Mode m, const QString& n, int fd, bool owned) : mode(m), name(n), document(fd, owned, n) {}
  Mode mode;
  QString name;
  FileDocument document;
};

std::map<std::int32_t, std::unique_ptr<OpenedFile>>& Table() {
  static std::map<std::int32_t, std::unique_ptr<OpenedFile>> table;
  return table;
}

// The one-character buffer of PutText.
QChar lastCharacter = QLatin1Char(' ');

// How many KeptLocks live, and the descriptors that hold the locks of the
// files closed meanwhile: a copy of a descriptor shares its lock.
int keepingLocks = 0;
std::vector<UniqueFd>& KeptDescriptors() {
  static std::vector<UniqueFd> kept;
  return kept;
}

OpenedFile& Opened(std::int32_t fileNumber) {
  const auto it = Table().find(fileNumber);
  if (it == Table().end()) {
    throw RunError(ErrorKind::Internal, Kalotrax::BadFileNameOrNumber,
                   QStringLiteral("Die Dateinummer %1 ist nicht geöffnet.").arg(fileNumber));
  }
  return *it->second;
}

// The document of an open file for writing.
FileDocument& Writable(std::int32_t fileNumber) {
  OpenedFile& file = Opened(fileNumber);
  if (file.mode == Mode::Input) {
    throw RunError(ErrorKind::Internal, Kalotrax::BadFileMode,
                   QStringLiteral("Die Datei \"%1\" ist nur zum Lesen geöffnet.").arg(VisibleText(file.name)));
  }
  return file.document;
}

void Insert(std::int32_t fileNumber, int fd, bool owned, Mode mode, const QString& name) {
  Table()[fileNumber] = std::make_unique<OpenedFile>(mode, name, fd, owned);
}

QByteArray EncodedName(const QString& name) {
  if (name.isEmpty() || name.contains(QChar(0))) {
    throw RunError(ErrorKind::OutputName, Kalotrax::BadFileNameOrNumber, QStringLiteral("Ungültiger Dateiname \"%1\".").arg(VisibleText(name)));
  }
  return NameBytes(name);
}

}  // namespace

void CloseFile(std::int32_t fileNumber) {
  const auto it = Table().find(fileNumber);
  if (it == Table().end()) return;
  std::unique_ptr<OpenedFile> file = std::move(it->second);
  Table().erase(it);
  if (file->document.Size() != 0) lastCharacter = QLatin1Char(file->document.LastByte());
  if (const int fd = file->document.OwnDescriptor(); keepingLocks > 0 && fd >= 0) {
    // Without a descriptor to spare, the lock ends with the file.
    if (UniqueFd copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0)); copy.Valid()) KeptDescriptors().push_back(std::move(copy));
  }
  file->document.Close();
}

KeptLocks::KeptLocks() { ++keepingLocks; }

KeptLocks::~KeptLocks() {
  if (--keepingLocks > 0) return;
  KeptDescriptors().clear();
}

namespace {

// Without a thread to be had, the descriptor is closed here, with the callable.
void CloseAside(UniqueFd fd) {
  try {
    std::thread([fd = std::move(fd)]() mutable { fd.Reset(); }).detach();
  } catch (const std::system_error&) {
  }
}

// How often a name is cleared again when something new keeps appearing there.
constexpr int ClearingAttempts = 8;

const QString BeingWritten = QStringLiteral("Sie wird gerade von einem anderen Lauf geschrieben.");

int OpenRetrying(const char* path, int flags) {
  return RetryOnEintr([&] { return ::open(path, flags | O_CLOEXEC, 0666); });
}

// False when another open description holds the lock. Where the file system
// has no locks, the run goes on without one.
bool TakeLock(int fd) {
  return RetryOnEintr([fd] { return ::flock(fd, LOCK_EX | LOCK_NB); }) == 0 || errno != EWOULDBLOCK;
}

// The former regular file at the name, held locked until the new file is
// locked too, so that a second run cannot slip in between.
struct Former {
  UniqueFd fd;
  Former() = default;
  Former(const Former&) = delete;
  Former& operator=(const Former&) = delete;
  // Closed on a thread of its own: with the last reference the kernel frees
  // the pages of a former document, hundreds of megabytes perhaps, and that
  // need not hold up the run.
  ~Former() {
    if (fd.Valid()) CloseAside(std::move(fd));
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
  former.fd.Reset(OpenRetrying(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK));
  if (!former.fd.Valid()) {
    if (errno == ELOOP || errno == ENOENT) return false;
    throw FileError(FileAction::Create, name, errno);
  }
  if (::fstat(former.fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (!TakeLock(former.fd.Get())) throw FileError(FileAction::Create, name, Kalotrax::PermissionDenied, BeingWritten);
  if (!StillAtName(path, former.fd.Get())) return false;
  if (::unlink(path.constData()) != 0 && errno != ENOENT) throw FileError(FileAction::Delete, name, errno);
  return true;
}

}  // namespace

// Records are one byte, whatever record length is given.
void STD::OpenFile(const QString& name, std::int32_t fileNumber, const QString& mode, std::int32_t /*recordLength*/) {
  CloseFile(fileNumber);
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
    if (!m) throw RunError(ErrorKind::Internal, Kalotrax::InvalidArgument, QStringLiteral("Ungültiger Dateimodus \"%1\".").arg(VisibleText(mode)));

    if (m == Mode::Input) {
      const int fd = OpenRetrying(path.constData(), flags | O_NOFOLLOW);
      if (fd < 0) throw FileError(FileAction::Open, name, errno);
      Insert(fileNumber, fd, true, *m, name);
      return;
    }
    UniqueFd fd(OpenRetrying(path.constData(), flags | O_CREAT | O_EXCL | O_NOFOLLOW));
    if (!fd.Valid() && errno == EEXIST) continue;
    if (!fd.Valid()) throw FileError(FileAction::Create, name, errno);
    // Another run may have locked the new file first, or taken its name
    // already: then that run goes on.
    if (!TakeLock(fd.Get()) || !StillAtName(path, fd.Get())) {
      throw FileError(FileAction::Create, name, Kalotrax::PermissionDenied, BeingWritten);
    }
    Insert(fileNumber, fd.Release(), true, *m, name);
    return;
  }
}

void CheckNotLocked(const QString& name) {
  const QByteArray path = EncodedName(name);
  const UniqueFd fd(OpenRetrying(path.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK));
  if (!fd.Valid()) return;  // opening the file for the run says what is wrong, if anything
  struct stat st {};
  const bool locked = ::fstat(fd.Get(), &st) == 0 && S_ISREG(st.st_mode) && !TakeLock(fd.Get());
  if (locked) throw FileError(FileAction::Create, name, Kalotrax::PermissionDenied, BeingWritten);
}

void AttachDescriptor(std::int32_t fileNumber, int fd, const QString& displayName) {
  CloseFile(fileNumber);
  Insert(fileNumber, fd, false, Mode::Output, displayName);
}

Document& DocumentOf(std::int32_t fileNumber) { return Writable(fileNumber); }

void STD::PutText(std::uint8_t fileNumber, const QString& text) {
  Document& document = Writable(fileNumber);
  if (text.isEmpty()) return;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar c : text) {
    // One byte per character; what Latin-1 cannot hold becomes "?".
    bytes.push_back(c.unicode() < 256 ? static_cast<char>(c.unicode()) : '?');
  }
  document.Put(bytes);
  lastCharacter = text.back();
}

void STD::PutText(std::uint8_t fileNumber, std::string_view ascii) {
  Document& document = Writable(fileNumber);
  if (ascii.empty()) return;
  document.Put(ascii);
  lastCharacter = QLatin1Char(ascii.back());
}

void STD::PutLine(std::uint8_t fileNumber, const QString& text) {
  PutText(fileNumber, text);
  PutText(fileNumber, std::string_view("\r\n"));
}

void STD::PutLine(std::uint8_t fileNumber, std::string_view ascii) {
  Writable(fileNumber).PutLine(ascii);
  lastCharacter = QLatin1Char('\n');
}

std::int64_t NextRecord(std::uint8_t fileNumber) { return Opened(fileNumber).document.Size() + 1; }

void CloseAllFiles() {
  std::optional<RunError> first;
  while (!Table().empty()) {
    try {
      CloseFile(Table().begin()->first);
    } catch (const RunError& e) {
      if (!first) first = e;
    }
  }
  if (first) throw *first;
}

bool CloseAllFilesQuietly() noexcept {
  bool whole = true;
  for (const auto& [number, file] : Table()) whole = whole && !file->document.Failed();
  try {
    CloseAllFiles();
  } catch (...) {
    whole = false;
  }
  return whole;
}

QChar LastCharacter() { return lastCharacter; }

}  // namespace Kalotrax
