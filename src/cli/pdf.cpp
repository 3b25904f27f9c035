// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/pdf.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>

namespace Kalotrax {
namespace {

// The names inside the temporary folder: plain, so that no folder or file
// name of the user's can upset TeX.
const QString Job = QStringLiteral("protokoll");

const QString Packages = QStringLiteral(
    "Unter Debian installieren: sudo apt-get install texlive-latex-base texlive-lang-german");

// TeX Live's own line buffer; raised only when a line needs more.
constexpr qint64 DefaultBufSize = 200000;

// The length of the longest line, without its line end; -1 when unreadable.
qint64 LongestLine(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  qint64 longest = 0;
  qint64 current = 0;
  QByteArray chunk;
  while (!(chunk = file.read(qint64{1} << 20)).isEmpty()) {
    for (const char c : chunk) {
      if (c == '\n') {
        longest = std::max(longest, current);
        current = 0;
      } else {
        ++current;
      }
    }
  }
  return file.error() == QFileDevice::NoError ? std::max(longest, current) : -1;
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

// What a failed write of a file is, in German.
QString WriteCause(const QFileDevice& file) {
  switch (file.error()) {
    case QFileDevice::PermissionsError:
      return QStringLiteral("Keine Berechtigung.");
    case QFileDevice::ResourceError:
      return QStringLiteral("Kein Platz mehr auf dem Datenträger.");
    default:
      return QStringLiteral("Schreibfehler.");
  }
}

// Copies `from` to `to` as a whole or not at all; returns the German cause of
// a failure, or an empty text.
QString CopyWhole(const QString& from, const QString& to) {
  QFile in(from);
  if (!in.open(QIODevice::ReadOnly)) return QStringLiteral("pdflatex hat die Datei nicht geschrieben.");
  QSaveFile out(to);
  if (!out.open(QIODevice::WriteOnly)) return WriteCause(out);
  QByteArray chunk;
  while (!(chunk = in.read(qint64{1} << 20)).isEmpty()) {
    if (out.write(chunk) != chunk.size()) return WriteCause(out);
  }
  if (!out.commit()) return WriteCause(out);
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
  const QString kept = QStringLiteral(" %1 bleibt erhalten.").arg(texName);
  const QString pdflatex = QStandardPaths::findExecutable(QStringLiteral("pdflatex"));
  if (pdflatex.isEmpty()) {
    result.error = QStringLiteral("pdflatex wurde nicht gefunden. %1.%2").arg(Packages, kept);
    return result;
  }
  const qint64 longest = LongestLine(texName);
  if (longest < 0) {
    result.error = QStringLiteral("Das Dokument %1 lässt sich für pdflatex nicht lesen.").arg(texName);
    return result;
  }
  QTemporaryDir work;
  if (!work.isValid()) {
    result.error = QStringLiteral("Für pdflatex lässt sich kein temporärer Ordner anlegen: %1.%2")
                       .arg(work.errorString(), kept);
    return result;
  }
  const QString input = work.filePath(Job + QStringLiteral(".tex"));
  if (!QFile::link(QFileInfo(texName).absoluteFilePath(), input) && !QFile::copy(texName, input)) {
    result.error = QStringLiteral("Das Dokument %1 lässt sich nicht an pdflatex übergeben.").arg(texName);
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
                    QStringLiteral("-no-shell-escape"), QStringLiteral("-jobname=") + Job, input});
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
    if (CopyWhole(log, logName).isEmpty()) result.error += QStringLiteral(" Das Protokoll von TeX steht in %1.").arg(logName);
    result.error += kept;
    return result;
  }
  if (!QFileInfo::exists(pdf)) {
    result.warning = QStringLiteral("Das Dokument %1 hat keine Seite; pdflatex hat keine PDF-Datei geschrieben.").arg(texName);
    return result;
  }
  const QString pdfName = BesideDocument(texName, QStringLiteral(".PDF"));
  if (const QString cause = CopyWhole(pdf, pdfName); !cause.isEmpty()) {
    result.error = QStringLiteral("\"%1\" kann nicht geschrieben werden: %2").arg(pdfName, cause);
    return result;
  }
  result.pdf = pdfName;
  return result;
}

}  // namespace Kalotrax
