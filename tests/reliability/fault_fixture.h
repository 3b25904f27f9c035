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

#include <vector>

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
      {"empty name", Fault::EmptyName, "keinen Dateinamen", true},
      {"folder only", Fault::FolderOnlyName, "keinen Dateinamen", true},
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

}  // namespace Kalotrax::Reliability
