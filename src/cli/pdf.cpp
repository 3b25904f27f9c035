// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/pdf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

#include "files/descriptor_write.h"
#include "files/file_error.h"
#include "support/file_name.h"
#include "files/locked_folder.h"
#include "programs/preamble_format.h"
#include "programs/tex_check.h"
#include "support/visible_text.h"
#include "support/unique_fd.h"

namespace Kalotrax {
namespace {

// The names inside the temporary folder: plain, so that no folder or file
// name of the user's can upset TeX.
const QString Job = QStringLiteral("protokoll");

// TeX Live's own line buffer; raised only when a line needs more.
constexpr qint64 DefaultBufSize = 200000;

// pdflatex could not make the PDF; the message says why.
RunError PdfFailure(const QString& message) { return RunError(ErrorKind::TexFailed, DeviceIo, message); }

// The user's names are bytes (they need not be UTF-8): every file beside the
// document is reached through these, never through Qt's decoding of names.

// Hands each piece of the file `name` at `path` to `take`.
template <class Take>
void ReadPieces(const QString& name, const QByteArray& path, Take take) {
  const UniqueFd fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) throw FileError(FileAction::Open, name, errno);
  std::array<char, std::size_t{1} << 16> piece;
  for (;;) {
    const ssize_t n = RetryOnEintr([&] { return ::read(fd.Get(), piece.data(), piece.size()); });
    if (n < 0) throw FileError(FileAction::Read, name, errno);
    if (n == 0) break;
    take(std::string_view(piece.data(), static_cast<std::size_t>(n)));
  }
}

// What pdflatex is set up by: the length of the document's longest line,
// without its line end, and its first bytes, which hold its preamble.
struct DocumentShape {
  qint64 longest = 0;
  std::string head;
};

constexpr std::size_t HeadBytes = 16384;

DocumentShape Shape(const QString& texName) {
  DocumentShape shape;
  qint64 current = 0;
  ReadPieces(texName, NameBytes(texName), [&](std::string_view piece) {
    if (shape.head.size() < HeadBytes) shape.head += piece.substr(0, HeadBytes - shape.head.size());
    for (const char c : piece) {
      if (c == '\n') {
        shape.longest = std::max(shape.longest, current);
        current = 0;
      } else {
        ++current;
      }
    }
  });
  shape.longest = std::max(shape.longest, current);
  return shape;
}

// The preamble format for the document, made now when there is none yet;
// nothing (the stock format) where there is no folder for it or making it fails.
std::optional<std::string> DocumentFormat(const std::string& head, const QString& pdflatex,
                                          const std::function<bool()>& interrupted) {
  const std::string_view preamble = PreambleOf(head);
  const std::optional<FormatFolder> folder = RunFormatFolder();
  if (preamble.empty() || !folder) return std::nullopt;
  return ProvideFormat(*folder, preamble, QFile::encodeName(pdflatex).toStdString(), interrupted);
}

// Writes the bytes of the file `from` as the file `toName`, whole or not at
// all: into a new file beside it, then renamed over the name, so that
// whatever stands at the name (a link planted in a shared folder, too) is
// replaced, never followed.
void ReplaceWith(const QByteArray& from, const QString& toName) {
  const QByteArray to = NameBytes(toName);
  QByteArray fresh = to + ".XXXXXX";
  UniqueFd fd(::mkostemp(fresh.data(), O_CLOEXEC));
  if (!fd.Valid()) throw FileError(FileAction::Write, toName, errno);
  // mkostemp makes the file for its owner alone; it gets the rights a new document gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  int err = ::fchmod(fd.Get(), 0666 & ~mask) == 0 ? 0 : errno;
  try {
    ReadPieces(NameFromBytes(from), from, [&](std::string_view piece) {
      if (err == 0) err = WriteAll(fd.Get(), piece);
    });
  } catch (const RunError&) {
    fd.Reset();
    ::unlink(fresh.constData());
    throw;
  }
  if (const int closed = fd.Close(); err == 0) err = closed;
  if (err == 0 && ::rename(fresh.constData(), to.constData()) != 0) err = errno;
  if (err == 0) return;
  ::unlink(fresh.constData());
  throw FileError(FileAction::Write, toName, err);
}

// The document as seen from another folder: its name made absolute.
QByteArray AbsoluteName(const QString& name) {
  QByteArray bytes = NameBytes(name);
  if (bytes.startsWith('/')) return bytes;
  std::array<char, 4096> here{};
  if (::getcwd(here.data(), here.size()) == nullptr) return bytes;
  return QByteArray(here.data()) + '/' + bytes;
}

// Counts the pages as pdflatex reports them, "[1] [2] [3" on its terminal
// output, across pieces of output cut anywhere.
class PageCounter {
 public:
  explicit PageCounter(const PdfProgress& progress) : out_(progress.terminal), told_(progress.pages) {
    if (told_) told_(0);
  }
  PageCounter(const PageCounter&) = delete;
  PageCounter& operator=(const PageCounter&) = delete;
  ~PageCounter() {
    if (shown_) std::fputc('\n', out_);
  }

  void Take(const QByteArray& piece) {
    if (!out_ && !told_) return;
    pending_ += piece;
    qsizetype i = 0;
    qsizetype keep = pending_.size();
    while ((i = pending_.indexOf('[', i)) >= 0) {
      qsizetype j = i + 1;
      int number = 0;
      while (j < pending_.size() && pending_[j] >= '0' && pending_[j] <= '9' && number < 1000000) {
        number = number * 10 + (pending_[j] - '0');
        ++j;
      }
      if (j == pending_.size()) {  // the number may go on in the next piece
        keep = i;
        break;
      }
      // TeX wraps its terminal lines, which may cut a page number in two;
      // a number somewhat above the count is taken, anything else is text.
      if (j > i + 1 && number > pages_ && number <= pages_ + 50) {
        pages_ = number;
        if (told_) told_(pages_);
        if (out_) {
          std::fprintf(out_, "\rpdflatex: Seite %d", pages_);
          std::fflush(out_);
          shown_ = true;
        }
      }
      i = j;
    }
    pending_.remove(0, keep == pending_.size() ? pending_.size() : keep);
  }

 private:
  std::FILE* out_;
  const std::function<void(int)>& told_;
  QByteArray pending_;
  int pages_ = 0;
  bool shown_ = false;
};

// The first error line of a TeX log, "! ...", or an empty text.
QString FirstErrorLine(const QString& logPath) {
  QFile log(logPath);
  if (!log.open(QIODevice::ReadOnly)) return QString();
  while (!log.atEnd()) {
    const QByteArray line = log.readLine().trimmed();
    if (line.startsWith("! ")) return QString::fromUtf8(line);
  }
  return QString();
}

// The pages TeX says it wrote, at the end of its log ("Output written on
// protokoll.pdf (3 pages, 1234 bytes)."); 0 when it does not say.
int PagesWritten(const QString& logPath) {
  QFile log(logPath);
  if (!log.open(QIODevice::ReadOnly)) return 0;
  constexpr qint64 Tail = 4096;
  log.seek(std::max<qint64>(0, log.size() - Tail));
  const QByteArray tail = log.read(Tail);
  const QByteArray said = "Output written on ";
  const qsizetype at = tail.lastIndexOf(said);
  if (at < 0) return 0;
  const qsizetype open = tail.indexOf('(', at);
  const qsizetype end = tail.indexOf(" page", open);
  return open < 0 || end < 0 ? 0 : tail.mid(open + 1, end - open - 1).toInt();
}

// The German message for a failed compilation, from TeX's first error line.
QString TexFailure(const QString& errorLine, qint64 longest, qint64 bufSize) {
  if (errorLine.contains(QLatin1String("Unable to read an entire line"))) {
    return QStringLiteral("Eine Zeile des Dokuments ist für TeX zu lang (%1 Zeichen bei einem Puffer von %2): %3")
        .arg(longest)
        .arg(bufSize)
        .arg(errorLine);
  }
  if (errorLine.contains(QLatin1String("TeX capacity exceeded"))) {
    return QStringLiteral("Das Dokument ist für TeX zu groß, ein Speicher von TeX reicht nicht: %1").arg(errorLine);
  }
  QString message = QStringLiteral("pdflatex meldet einen Fehler: %1").arg(errorLine);
  if (errorLine.contains(QLatin1String("babel"))) message += QStringLiteral(" ") + TexPackagesHint() + QStringLiteral(".");
  return message;
}

// A TMPDIR full, or nearly: pdflatex could not finish its files there. Its
// log may be missing or cut then, so the folder's free room tells it.
bool NoRoomIn(const QDir& work) {
  constexpr qint64 FullBelow = qint64{64} * 1024;
  struct statvfs st {};
  if (::statvfs(QFile::encodeName(work.path()).constData(), &st) != 0) return false;
  return static_cast<qint64>(st.f_bavail) * static_cast<qint64>(st.f_frsize) < FullBelow || st.f_favail == 0;
}

// The document as pdflatex's input in the folder `work`: a link to it, or a
// copy where the folder takes no link.
void HandOver(const QString& texName, const QDir& work) {
  const QString input = work.filePath(Job + QStringLiteral(".tex"));
  if (::symlink(AbsoluteName(texName).constData(), QFile::encodeName(input).constData()) == 0) return;
  try {
    ReplaceWith(NameBytes(texName), input);
  } catch (const RunError& e) {
    throw PdfFailure(QStringLiteral("Das Dokument %1 lässt sich nicht an pdflatex übergeben: %2")
                         .arg(VisibleText(texName), e.message()));
  }
}

// pdflatex in the folder `work`, its line buffer raised to the document's
// longest line: TeX reads a line whole into its buffer, and every formula is
// one line. An environment variable of TeX Live's settings overrides its texmf.cnf.
void SetUp(QProcess& tex, const QDir& work, qint64 bufSize, const QString& pdflatex,
           const std::optional<std::string>& format) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("buf_size"), QString::number(bufSize));
  tex.setProcessEnvironment(env);
  tex.setWorkingDirectory(work.path());
  tex.setProcessChannelMode(QProcess::MergedChannels);
  tex.setProgram(pdflatex);
  QStringList arguments;
  if (format) arguments << QStringLiteral("-fmt=") + QFile::decodeName(QByteArray::fromStdString(*format));
  // The plain name in its working folder: TeX would read a path as TeX.
  arguments << QStringLiteral("-interaction=nonstopmode") << QStringLiteral("-halt-on-error")
            << QStringLiteral("-no-shell-escape") << QStringLiteral("-jobname=") + Job << Job + QStringLiteral(".tex");
  tex.setArguments(arguments);
}

// Runs pdflatex to its end; false when it was stopped on request.
bool RunToEnd(QProcess& tex, const PdfProgress& progress, const std::function<bool()>& interrupted) {
  tex.start(QIODevice::ReadOnly);
  if (!tex.waitForStarted(-1)) {
    throw RunError(ErrorKind::TexMissing, DeviceIo,
                   QStringLiteral("pdflatex lässt sich nicht starten. %1.").arg(TexPackagesHint()));
  }
  PageCounter pages(progress);
  // TeX's terminal output is taken as it comes: it shows the pages, and is
  // not kept (a long run writes megabytes of it).
  while (!tex.waitForFinished(200)) {
    pages.Take(tex.readAll());
    if (interrupted()) {
      tex.kill();
      tex.waitForFinished(-1);
      return false;
    }
  }
  pages.Take(tex.readAll());
  return true;
}

// The failure of a pdflatex that ended badly; TeX's log goes beside the document.
RunError Failure(const QProcess& tex, const QString& texName, const QDir& work, qint64 longest,
                 qint64 bufSize) {
  const QString log = work.filePath(Job + QStringLiteral(".log"));
  const QString errorLine = FirstErrorLine(log);
  QString message;
  if (NoRoomIn(work)) {
    message = QStringLiteral("Kein Platz mehr in %1, dem temporären Ordner (TMPDIR), in dem pdflatex arbeitet. "
                             "Ein TMPDIR mit mehr freiem Platz hilft.")
                  .arg(VisibleText(QDir::tempPath()));
  } else if (!errorLine.isEmpty()) {
    message = TexFailure(errorLine, longest, bufSize);
  } else if (tex.exitStatus() != QProcess::NormalExit) {
    message = QStringLiteral("pdflatex wurde beendet, bevor das PDF fertig war.");
  } else {
    message = QStringLiteral("pdflatex endete mit dem Status %1.").arg(tex.exitCode());
  }
  const QString logName = BesideDocument(texName, QStringLiteral(".LOG"));
  try {
    ReplaceWith(QFile::encodeName(log), logName);
    message += QStringLiteral(" Das Protokoll von TeX steht in %1.").arg(VisibleText(logName));
  } catch (const RunError& e) {
    if (QFile::exists(log)) message += QStringLiteral(" ") + e.message();
  }
  return PdfFailure(message);
}

PdfResult Compile(const QString& texName, const PdfProgress& progress, const std::function<bool()>& interrupted) {
  const QString pdflatex = FindPdflatex();  // it may have gone since the run began
  const DocumentShape shape = Shape(texName);
  const qint64 longest = shape.longest;
  const qint64 given = qEnvironmentVariable("buf_size").toLongLong();
  const qint64 bufSize = std::max({DefaultBufSize, given, 2 * longest + 100000});
  // A killed run's folder is found and deleted by the next one.
  std::optional<LockedFolder> folder;
  try {
    folder.emplace(QFile::encodeName(QDir::tempPath()).toStdString(), "kalotrax-cli");
  } catch (const RunError& e) {
    throw PdfFailure(QStringLiteral("Für pdflatex lässt sich kein temporärer Ordner anlegen: %1").arg(e.message()));
  }
  const QDir work(QFile::decodeName(QByteArray::fromStdString(folder->Path())));
  HandOver(texName, work);
  QProcess tex;
  SetUp(tex, work, bufSize, pdflatex, DocumentFormat(shape.head, pdflatex, interrupted));
  PdfResult result;
  if (!RunToEnd(tex, progress, interrupted)) {
    result.interrupted = true;
    return result;
  }
  if (tex.exitStatus() != QProcess::NormalExit || tex.exitCode() != 0) throw Failure(tex, texName, work, longest, bufSize);
  const QString pdf = work.filePath(Job + QStringLiteral(".pdf"));
  if (!QFile::exists(pdf)) {
    result.warning = QStringLiteral("Das Dokument %1 hat keine Seite; pdflatex hat keine PDF-Datei geschrieben.")
                         .arg(VisibleText(texName));
    return result;
  }
  result.pages = PagesWritten(work.filePath(Job + QStringLiteral(".log")));
  result.pdf = BesideDocument(texName, QStringLiteral(".PDF"));
  ReplaceWith(QFile::encodeName(pdf), result.pdf);
  return result;
}

}  // namespace

QString BesideDocument(const QString& texName, const QString& suffix) {
  QString base = texName;
  if (base.endsWith(QLatin1String(".TEX"))) base.chop(4);
  return base + suffix;
}

void RemoveBesideDocument(const QString& texName) {
  for (const QString& suffix : {QStringLiteral(".PDF"), QStringLiteral(".LOG")}) {
    const QString name = BesideDocument(texName, suffix);
    const QByteArray path = NameBytes(name);
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0) {
      if (errno == ENOENT) continue;
      throw FileError(FileAction::Delete, name, errno);
    }
    // A link is deleted, never followed; anything but a file stays.
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) continue;
    if (::unlink(path.constData()) != 0 && errno != ENOENT) throw FileError(FileAction::Delete, name, errno);
  }
}

PdfResult CompileDocument(const QString& texName, const PdfProgress& progress, const std::function<bool()>& interrupted) {
  try {
    return Compile(texName, progress, interrupted);
  } catch (const RunError& e) {
    // What failed while pdflatex worked is its failure, but for a file beside the document.
    const bool beside = e.kind() == ErrorKind::OutputUnwritable || e.kind() == ErrorKind::OutputTooLarge ||
                        e.kind() == ErrorKind::TexMissing;
    throw RunError(beside ? e.kind() : ErrorKind::TexFailed, e.code(),
                   e.message() + QStringLiteral(" %1 bleibt erhalten.").arg(VisibleText(texName)));
  }
}

}  // namespace Kalotrax
