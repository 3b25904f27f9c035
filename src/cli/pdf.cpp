// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/pdf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <string_view>

#include "support/descriptor_write.h"
#include "support/file_error.h"
#include "support/file_name.h"
#include "support/visible_text.h"

namespace Kalotrax {
namespace {

// The names inside the temporary folder: plain, so that no folder or file
// name of the user's can upset TeX.
const QString Job = QStringLiteral("protokoll");

const QString Packages = QStringLiteral(
    "Unter Debian installieren: sudo apt-get install texlive-latex-base texlive-lang-german");

// TeX Live's own line buffer; raised only when a line needs more.
constexpr qint64 DefaultBufSize = 200000;

// The user's names are bytes (they need not be UTF-8): every file beside the
// document is reached through these, never through Qt's decoding of names.

// Hands each piece of the file at `path` to `take`; 0 or the errno of a failure.
template <class Take>
int ReadPieces(const QByteArray& path, Take take) {
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  char piece[1 << 16];
  int err = 0;
  for (;;) {
    const ssize_t n = ::read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    take(std::string_view(piece, static_cast<std::size_t>(n)));
  }
  ::close(fd);
  return err;
}

// The length of the longest line, without its line end; -1 when unreadable.
qint64 LongestLine(const QString& path) {
  qint64 longest = 0;
  qint64 current = 0;
  const int err = ReadPieces(STD::NameBytes(path), [&](std::string_view piece) {
    for (const char c : piece) {
      if (c == '\n') {
        longest = std::max(longest, current);
        current = 0;
      } else {
        ++current;
      }
    }
  });
  return err == 0 ? std::max(longest, current) : -1;
}

// Writes the bytes of the file `from` as the file `to`, whole or not at all:
// into a new file beside it, then renamed over the name, so that whatever
// stands at the name (a link planted in a shared folder, too) is replaced,
// never followed. 0 or the errno of the failure.
int ReplaceWith(const QByteArray& from, const QByteArray& to) {
  QByteArray fresh = to + ".XXXXXX";
  const int fd = ::mkostemp(fresh.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  // mkostemp makes the file for its owner alone; it gets the rights a new document gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  int err = ::fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
  if (err == 0) {
    const int readErr = ReadPieces(from, [&](std::string_view piece) {
      if (err == 0) err = STD::WriteAll(fd, piece);
    });
    if (err == 0) err = readErr;
  }
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(fresh.constData(), to.constData()) != 0) err = errno;
  if (err != 0) ::unlink(fresh.constData());
  return err;
}

// The document as seen from another folder: its name made absolute.
QByteArray AbsoluteName(const QString& name) {
  QByteArray bytes = STD::NameBytes(name);
  if (bytes.startsWith('/')) return bytes;
  char here[4096];
  if (::getcwd(here, sizeof here) == nullptr) return bytes;
  return QByteArray(here) + '/' + bytes;
}

// Counts the pages as pdflatex reports them, "[1] [2] [3" on its terminal
// output, across pieces of output cut anywhere.
class PageCounter {
 public:
  explicit PageCounter(std::FILE* out) : out_(out) {}
  PageCounter(const PageCounter&) = delete;
  PageCounter& operator=(const PageCounter&) = delete;
  ~PageCounter() {
    if (shown_) std::fputc('\n', out_);
  }

  void Take(const QByteArray& piece) {
    if (!out_) return;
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
        std::fprintf(out_, "\rpdflatex: Seite %d", pages_);
        std::fflush(out_);
        shown_ = true;
      }
      i = j;
    }
    pending_.remove(0, keep == pending_.size() ? pending_.size() : keep);
  }

 private:
  std::FILE* out_;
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
  if (errorLine.contains(QLatin1String("babel"))) message += QStringLiteral(" ") + Packages + QStringLiteral(".");
  return message;
}

}  // namespace

QString BesideDocument(const QString& texName, const QString& suffix) {
  QString base = texName;
  if (base.endsWith(QLatin1String(".TEX"))) base.chop(4);
  return base + suffix;
}

PdfResult CompileDocument(const QString& texName, std::FILE* progress, const std::function<bool()>& interrupted) {
  PdfResult result;
  const QString shownName = STD::VisibleText(texName);
  const QString kept = QStringLiteral(" %1 bleibt erhalten.").arg(shownName);
  const QString pdflatex = QStandardPaths::findExecutable(QStringLiteral("pdflatex"));
  if (pdflatex.isEmpty()) {
    result.error = QStringLiteral("pdflatex wurde nicht gefunden. %1.%2").arg(Packages, kept);
    return result;
  }
  const qint64 longest = LongestLine(texName);
  if (longest < 0) {
    result.error = QStringLiteral("Das Dokument %1 lässt sich für pdflatex nicht lesen.").arg(shownName);
    return result;
  }
  QTemporaryDir work;
  if (!work.isValid()) {
    result.error = QStringLiteral("Für pdflatex lässt sich kein temporärer Ordner anlegen: %1.%2")
                       .arg(work.errorString(), kept);
    return result;
  }
  const QString input = work.filePath(Job + QStringLiteral(".tex"));
  if (::symlink(AbsoluteName(texName).constData(), QFile::encodeName(input).constData()) != 0 &&
      ReplaceWith(STD::NameBytes(texName), QFile::encodeName(input)) != 0) {
    result.error = QStringLiteral("Das Dokument %1 lässt sich nicht an pdflatex übergeben.").arg(shownName);
    return result;
  }

  // TeX reads a line whole into its buffer; every formula is one line. An
  // environment variable of TeX Live's settings overrides its texmf.cnf.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const qint64 given = env.value(QStringLiteral("buf_size")).toLongLong();
  const qint64 bufSize = std::max({DefaultBufSize, given, 2 * longest + 100000});
  env.insert(QStringLiteral("buf_size"), QString::number(bufSize));

  QProcess tex;
  tex.setProcessEnvironment(env);
  tex.setWorkingDirectory(work.path());
  tex.setProcessChannelMode(QProcess::MergedChannels);
  tex.setProgram(pdflatex);
  tex.setArguments({QStringLiteral("-interaction=nonstopmode"), QStringLiteral("-halt-on-error"),
                    QStringLiteral("-no-shell-escape"), QStringLiteral("-jobname=") + Job, Job + QStringLiteral(".tex")});
  tex.start(QIODevice::ReadOnly);
  if (!tex.waitForStarted(-1)) {
    result.error = QStringLiteral("pdflatex lässt sich nicht starten. %1.%2").arg(Packages, kept);
    return result;
  }
  {
    PageCounter pages(progress);
    // TeX's terminal output is taken as it comes: it shows the pages, and
    // is not kept (a long run writes megabytes of it).
    while (!tex.waitForFinished(200)) {
      pages.Take(tex.readAll());
      if (interrupted()) {
        tex.kill();
        tex.waitForFinished(-1);
        result.interrupted = true;
        return result;
      }
    }
    pages.Take(tex.readAll());
  }

  const QString log = work.filePath(Job + QStringLiteral(".log"));
  const QString pdf = work.filePath(Job + QStringLiteral(".pdf"));
  if (tex.exitStatus() != QProcess::NormalExit || tex.exitCode() != 0) {
    const QString errorLine = FirstErrorLine(log);
    if (!errorLine.isEmpty()) {
      result.error = TexFailure(errorLine, longest, bufSize);
    } else if (tex.exitStatus() != QProcess::NormalExit) {
      result.error = QStringLiteral("pdflatex wurde beendet, bevor das PDF fertig war.");
    } else {
      result.error = QStringLiteral("pdflatex endete mit dem Status %1.").arg(tex.exitCode());
    }
    const QString logName = BesideDocument(texName, QStringLiteral(".LOG"));
    if (ReplaceWith(QFile::encodeName(log), STD::NameBytes(logName)) == 0) result.error += QStringLiteral(" Das Protokoll von TeX steht in %1.").arg(STD::VisibleText(logName));
    result.error += kept;
    return result;
  }
  if (!QFile::exists(pdf)) {
    result.warning = QStringLiteral("Das Dokument %1 hat keine Seite; pdflatex hat keine PDF-Datei geschrieben.").arg(shownName);
    return result;
  }
  const QString pdfName = BesideDocument(texName, QStringLiteral(".PDF"));
  if (const int err = ReplaceWith(QFile::encodeName(pdf), STD::NameBytes(pdfName)); err != 0) {
    result.error = STD::FileError(STD::FileAction::Write, pdfName, err).message();
    return result;
  }
  result.pdf = pdfName;
  return result;
}

}  // namespace Kalotrax
