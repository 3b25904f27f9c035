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
#include <sys/mount.h>

namespace Kalotrax::Reliability {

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
