// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folders with a fault in them, and what changed in them.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <sys/mount.h>

#include <QElapsedTimer>
#include <QProcess>
#include <memory>
#include <vector>

#include "reliability/fault_probes.h"

namespace Kalotrax::Reliability {

// The faults a run can meet on its files and outputs.
enum class Fault {
  MissingFolder,
  FolderNotWritable,
  OutputIsFolder,
  DiskFull,
  StandardOutputFull,
  ReadOnlyFileSystem,
  NameTooLong,
  MissingInput,
  InputIsFolder,
  InputNotReadable,
  TooManyLinks,
  EmptyName,
  FolderOnlyName,
  DotsOnlyName,
  BeingWritten,
  EndlessLine,
  OutOfMemory,
  FileSizeLimit,
  StandardOutputClosed,
  VerdictsToClosedPipe,
  VerdictsToFullDevice,
};

// Which front end meets a fault: the command line meets them all.
enum class FrontEnd { CommandLine, Window };

// The one table of the fault tests of both front ends: the fault, the words
// its message must hold, and whether the window meets it too.
struct FaultCase {
  const char* name;
  Fault fault;
  const char* cause;
  bool window;
};

inline const std::vector<FaultCase>& FaultCases() {
  static const std::vector<FaultCase> cases = {
      {"folder missing", Fault::MissingFolder, "Ordner existiert nicht", true},
      {"folder not writable", Fault::FolderNotWritable, "Berechtigung", true},
      {"output is a folder", Fault::OutputIsFolder, "einen Ordner", true},
      {"disk full", Fault::DiskFull, "voll", true},
      {"standard output full", Fault::StandardOutputFull, "voll", false},
      {"read-only file system", Fault::ReadOnlyFileSystem, "schreibgeschützt", false},
      {"name too long", Fault::NameTooLong, "zu lang", false},
      {"input missing", Fault::MissingInput, "Datei existiert nicht", false},
      {"input is a folder", Fault::InputIsFolder, "Ordner", false},
      {"input not readable", Fault::InputNotReadable, "Berechtigung", false},
      {"too many links", Fault::TooManyLinks, "zu viele symbolische Verknüpfungen", false},
      {"empty name", Fault::EmptyName, "braucht einen Dateinamen", true},
      {"folder only", Fault::FolderOnlyName, "braucht einen Dateinamen", true},
      {"only dots", Fault::DotsOnlyName, "keinen Dateinamen", true},
      {"being written", Fault::BeingWritten, "von einem anderen Lauf geschrieben", true},
      {"endless line", Fault::EndlessLine, "Die Zeile 1 der Eingabedatei", false},
      {"out of memory", Fault::OutOfMemory, "Nicht genügend Arbeitsspeicher", false},
      {"file size limit", Fault::FileSizeLimit, "Die Datei ist zu groß.", false},
      {"standard output closed", Fault::StandardOutputClosed, "Empfänger", false},
      {"verdicts to a closed pipe", Fault::VerdictsToClosedPipe, "Empfänger", false},
      {"verdicts to a full device", Fault::VerdictsToFullDevice, "voll", false},
  };
  return cases;
}

// The rows of FaultCases that `frontEnd` meets, as the columns "fault" and "cause".
inline void AddFaultRows(FrontEnd frontEnd) {
  QTest::addColumn<Fault>("fault");
  QTest::addColumn<QString>("cause");
  for (const FaultCase& c : FaultCases()) {
    if (frontEnd == FrontEnd::Window && !c.window) continue;
    QTest::newRow(c.name) << c.fault << QString::fromUtf8(c.cause);
  }
}

// A small tmpfs, unmounted again when the case ends.
class SmallDisk {
 public:
  explicit SmallDisk(const QString& dir, bool readOnly = false) : dir_(dir.toLocal8Bit()) {
    mounted_ = ::mount("tmpfs", dir_.constData(), "tmpfs", readOnly ? MS_RDONLY : 0, "size=64k,mode=0777") == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.constData(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  QByteArray dir_;
  bool mounted_ = false;
};

// Every entry below `root` with its size, -1 for a folder.
inline QMap<QString, qint64> Snapshot(const QString& root) {
  QMap<QString, qint64> files;
  QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    it.next();
    files.insert(it.filePath(), it.fileInfo().isDir() ? -1 : it.fileInfo().size());
  }
  return files;
}

// What differs between two snapshots; `allowed` only counts when it existed before.
inline QStringList Changed(const QMap<QString, qint64>& before, const QMap<QString, qint64>& after,
                           const QString& allowed) {
  QStringList changed;
  for (auto it = after.begin(); it != after.end(); ++it)
    if (before.value(it.key(), -2) != it.value() && (it.key() != allowed || before.contains(it.key())))
      changed << it.key();
  for (auto it = before.begin(); it != before.end(); ++it)
    if (!after.contains(it.key())) changed << it.key() + QStringLiteral(" (gelöscht)");
  return changed;
}

// A set whose document is far larger than the small disk.
inline QByteArray BigInput() {
  QByteArray text;
  for (int i = 0; i < 20000; ++i) text += "{x1}, ";
  return text + "{x2}\n";
}

inline bool MakeFolder(const QString& path, QFile::Permissions perms) {
  return QDir().mkpath(path) && QFile::setPermissions(path, perms);
}

constexpr QFile::Permissions AllRights = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
constexpr QFile::Permissions ReadOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

// A fault of the output that both front ends meet, made in `root`: the name
// to give (-o NAME or Text2), the file the message must name, the input, and
// what keeps the fault up while the run goes.
struct OutputFault {
  QString name;
  QString file;
  QByteArray input = "{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\n";
  bool unprivileged = false;  // the run is made as nobody (root may write anywhere)
  std::unique_ptr<SmallDisk> disk;
  QProcess holder;  // the other run on the same name
  QString skipped;  // why the fault cannot be made here
};

// Makes `fault` in `root` into `made`; false for a fault that is not one of
// the output both front ends meet.
inline bool MakeOutputFault(Fault fault, const QString& root, OutputFault& made) {
  const auto small = [&](const QString& folder) {
    if (!TestUtil::IsRoot()) {
      made.skipped = QStringLiteral("ein kleines tmpfs einzuhängen braucht root-Rechte");
      return;
    }
    MakeFolder(root + folder, AllRights);
    made.disk = std::make_unique<SmallDisk>(root + folder);
    if (!made.disk->mounted()) made.skipped = QStringLiteral("mount -t tmpfs ist hier nicht möglich: ") + qt_error_string(errno);
  };
  switch (fault) {
    case Fault::MissingFolder:
      made.name = root + QStringLiteral("/fehlt/out");
      made.file = root + QStringLiteral("/fehlt/OUT.TEX");
      return true;
    case Fault::FolderNotWritable:
      MakeFolder(root + QStringLiteral("/gesperrt"), ReadOnly);
      made.name = root + QStringLiteral("/gesperrt/out");
      made.file = root + QStringLiteral("/gesperrt/OUT.TEX");
      made.unprivileged = true;
      return true;
    case Fault::OutputIsFolder:
      MakeFolder(root + QStringLiteral("/OUT.TEX"), AllRights);
      made.name = root + QStringLiteral("/out");
      made.file = root + QStringLiteral("/OUT.TEX");
      return true;
    case Fault::DiskFull:
      small(QStringLiteral("/voll"));
      made.name = root + QStringLiteral("/voll/out");
      made.file = root + QStringLiteral("/voll/OUT.TEX");
      made.input = BigInput();
      return true;
    case Fault::EmptyName:
      made.name = QString();
      made.file = QStringLiteral("Es ist kein Ausgabename angegeben");
      return true;
    case Fault::FolderOnlyName:
      made.name = root + QLatin1Char('/');
      made.file = QLatin1Char('"') + root + QStringLiteral("/\" nennt nur einen Ordner");
      return true;
    case Fault::BeingWritten: {
      // A command line on the same name that waits for its third line.
      made.name = root + QStringLiteral("/out");
      made.file = root + QStringLiteral("/OUT.TEX");
      TestUtil::StartCli(made.holder, root, {QStringLiteral("-o"), made.name}, TestUtil::CliOptions{});
      made.holder.write("{x1}\n{x2}\n");
      QElapsedTimer waited;
      waited.start();
      while (!LockHeld(made.file) && waited.elapsed() < 20000) QTest::qWait(10);
      if (!LockHeld(made.file)) made.skipped = QStringLiteral("der erste Lauf hält keine Sperre");
      return true;
    }
    default:
      return false;
  }
}

// After a BeingWritten fault: the other run went on and completed its document.
inline bool HolderFinished(OutputFault& made) {
  made.holder.closeWriteChannel();
  return made.holder.waitForFinished(60000) && made.holder.exitCode() == 0 &&
         ReadAll(made.file).endsWith("\\end{document}\r\n");
}

}  // namespace Kalotrax::Reliability
