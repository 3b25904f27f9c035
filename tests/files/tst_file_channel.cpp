// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QtTest>

#include "support/run_error.h"
#include "files/file_channel.h"
#include "test_util.h"

using TestUtil::ReadAll;

namespace {

// Checks the file output that is addressed by file numbers: opening with a mode word, writing text
// and lines, closing, and the errors. The tests share one temporary folder, and cleanup() closes
// what is still open after each of them. What was written is read back only after CloseAllFiles.
// ErrorCode runs a call and turns a RunError into its number, or gives 0 when nothing was thrown,
// so an error can be compared like any other value.
int ErrorCode(const std::function<void()>& f, QString* message = nullptr) {
  try {
    f();
  } catch (const Kalotrax::RunError& e) {
    // The message is filled only when an error comes; otherwise the caller's string keeps its
    // value.
    if (message) *message = e.message();
    return e.code();
  }
  return 0;
}

// The file is closed when `f` goes out of scope. A failed QVERIFY leaves only this helper, so the
// calling test runs on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

class TestFileChannel : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  // Qt Test calls this after each test and each row. A failed check leaves the test early, with
  // its file still open and its number taken.
  void cleanup() { Kalotrax::CloseAllFilesQuietly(); }

  void openReplacesAnyFile_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("existing");
    // The mode word is accepted in different cases, and the empty word is accepted too.
    QTest::newRow("Random over existing") << "Random" << true;
    QTest::newRow("RANDOM") << "RANDOM" << false;
    QTest::newRow("empty mode word") << "" << true;
    QTest::newRow("output") << "output" << true;
    QTest::newRow("binary") << "Binary" << true;
    // Even this mode does not keep the old contents: the file holds "neu" alone afterwards.
    QTest::newRow("append over existing") << "append" << true;
    QTest::newRow("missing file") << "random" << false;
  }
  void openReplacesAnyFile() {
    QFETCH(QString, mode);
    QFETCH(bool, existing);
    const QString path = dir_.filePath(QStringLiteral("F.TEX"));
    // The rows share one file name, so a file left by the row before must go first.
    QFile::remove(path);
    if (existing) WriteFile(path, "old contents\r\n");
    STD::OpenFile(path, 1, mode, 1);
    // Records are counted from 1, and after opening the first one is next.
    QCOMPARE(Kalotrax::NextRecord(1), 1);
    STD::PutLine(1, std::string_view("neu"));
    Kalotrax::CloseAllFiles();
    QCOMPARE(ReadAll(path), QByteArray("neu\r\n"));
  }

  void inputModeFindsNoFile() {
    const QString path = dir_.filePath(QStringLiteral("IN.TEX"));
    WriteFile(path, "data");
    // The file exists before the call. Opening deletes it first, so this mode then finds nothing
    // to read.
    QCOMPARE(ErrorCode([&] { STD::OpenFile(path, 1, QStringLiteral("input"), 1); }), Kalotrax::FileNotFound);
    QVERIFY(!QFile::exists(path));
  }

  void unknownModeFailsAfterDeleting() {
    const QString path = dir_.filePath(QStringLiteral("MODE.TEX"));
    WriteFile(path, "data");
    QCOMPARE(ErrorCode([&] { STD::OpenFile(path, 1, QStringLiteral("sequential"), 1); }), Kalotrax::InvalidArgument);
    QVERIFY(!QFile::exists(path));
    // The failed open leaves number 1 unused, so writing to it is an error as well.
    QCOMPARE(ErrorCode([] { STD::PutLine(1, std::string_view("x")); }), Kalotrax::BadFileNameOrNumber);
  }

  void putTextWritesRecordsInSequence() {
    const QString path = dir_.filePath(QStringLiteral("P.TEX"));
    STD::OpenFile(path, 1, QStringLiteral("Random"), 1);
    // An empty text writes no record, so the next one is still 1.
    STD::PutText(1, QString());
    QCOMPARE(Kalotrax::NextRecord(1), 1);
    STD::PutText(1, QStringLiteral("ab"));
    STD::PutText(1, std::string_view("cd"));
    // Four characters fill records 1 to 4, as each record is one byte.
    QCOMPARE(Kalotrax::NextRecord(1), 5);
    QCOMPARE(Kalotrax::LastCharacter(), QLatin1Char('d'));
    // An empty line still writes its line end.
    STD::PutLine(1, QString());
    // One byte per character: Latin-1 where it can, "?" where it cannot.
    STD::PutText(1, QStringLiteral("\u00e4\u20ac"));
    Kalotrax::CloseAllFiles();
    QCOMPARE(ReadAll(path), QByteArray("abcd\r\n\xe4?"));
  }

  void largeOutputReachesTheFile() {
    const QString path = dir_.filePath(QStringLiteral("BIG.TEX"));
    STD::OpenFile(path, 1, QStringLiteral("Random"), 1);
    const std::string line(1000, 'a');
    for (int i = 0; i < 500; ++i) STD::PutLine(1, line);
    Kalotrax::CloseAllFiles();
    // Each line has 1000 characters and two for the line end, so 501000 bytes must arrive.
    QCOMPARE(QFileInfo(path).size(), 500 * 1002);
  }

  void fileErrorsNameFileAndCause_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("cause");
    // The column is an int, so the error value is converted to match it.
    QTest::newRow("folder missing") << "nicht-da/F.TEX" << int(Kalotrax::PathNotFound) << "Der Ordner existiert nicht.";
    QTest::newRow("name is a folder") << "ORDNER.TEX" << int(Kalotrax::PathFileAccess) << "Der Name bezeichnet einen Ordner.";
    QTest::newRow("path through a file") << "DATEI/F.TEX" << int(Kalotrax::PathNotFound) << "Ein Teil des Pfades ist kein Ordner.";
  }
  void fileErrorsNameFileAndCause() {
    QFETCH(QString, name);
    QFETCH(int, code);
    QFETCH(QString, cause);
    // A folder with the name of a document and a file in the place of a folder set up two of the
    // rows. Both may already exist from the row before.
    QDir(dir_.path()).mkpath(QStringLiteral("ORDNER.TEX"));
    WriteFile(dir_.filePath(QStringLiteral("DATEI")), "x");
    const QString path = dir_.filePath(name);
    QString message;
    QCOMPARE(ErrorCode([&] { STD::OpenFile(path, 1, QStringLiteral("Random"), 1); }, &message), code);
    QVERIFY2(message.contains(path), qPrintable(message));
    QVERIFY2(message.endsWith(cause), qPrintable(message));
  }

  // A second open of a name being written is refused, by number or by
  // program; the first goes on and keeps its document.
  void nameBeingWrittenIsRefused() {
    const QString path = dir_.filePath(QStringLiteral("LOCK.TEX"));
    STD::OpenFile(path, 1, QStringLiteral("Random"), 1);
    STD::PutLine(1, std::string_view("erster"));
    QString message;
    // The number 2 is free; it is the path that is refused.
    QCOMPARE(ErrorCode([&] { STD::OpenFile(path, 2, QStringLiteral("Random"), 1); }, &message), Kalotrax::PermissionDenied);
    QVERIFY2(message.contains(path) && message.endsWith(QStringLiteral("von einem anderen Lauf geschrieben.")),
             qPrintable(message));
    STD::PutLine(1, std::string_view("weiter"));
    Kalotrax::CloseAllFiles();
    QCOMPARE(ReadAll(path), QByteArray("erster\r\nweiter\r\n"));
    STD::OpenFile(path, 2, QStringLiteral("Random"), 1);  // free again once closed
    Kalotrax::CloseAllFiles();
    // Opening the name again replaced the finished document, so the file is empty.
    QCOMPARE(ReadAll(path), QByteArray());
  }

  // An empty name gets the error for a bad name and not the one for a missing file.
  void emptyNameIsInvalid() { QCOMPARE(ErrorCode([] { STD::OpenFile(QString(), 1, QString(), 1); }), Kalotrax::BadFileNameOrNumber); }
};

QTEST_GUILESS_MAIN(TestFileChannel)
#include "tst_file_channel.moc"
