// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// File faults through kalotrax-cli: each one ends the run with one German
// line naming the file and the cause, exit status 1, a document (if any)
// that ends at a whole line, and nothing written anywhere but to the
// document itself.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

#include "reliability/fault_probes.h"
#include "reliability/fault_fixture.h"

using namespace Kalotrax::Reliability;

namespace {


// A pipe whose reading end is closed: every write to it fails with EPIPE.
class ClosedPipe {
 public:
  ClosedPipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) {
      ::close(fds[0]);
      writeEnd_ = fds[1];
    }
  }
  ~ClosedPipe() {
    if (writeEnd_ >= 0) ::close(writeEnd_);
  }
  ClosedPipe(const ClosedPipe&) = delete;
  ClosedPipe& operator=(const ClosedPipe&) = delete;
  int fd() const { return writeEnd_; }

 private:
  int writeEnd_ = -1;
};

bool SanitizedBuild() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;  // the shadow memory of the sanitizer needs more address space than any limit allows
#else
  return false;
#endif
}

struct Outcome {
  QString skipped;  // why the fault cannot be made here
  CliResult run;
  QString file;  // the file the message must name
  QString document;  // where a document may be written, empty for nowhere
  QByteArray written;  // what it holds afterwards
  QStringList changed;  // paths written besides the document
  bool holderFinished = true;  // the run that held the name went on and completed
};

// Makes the fault in a fresh folder, runs the program against it and
// records what it did. The program runs in an empty, world-writable folder.
Outcome Provoke(Fault fault) {
  Outcome o;
  QTemporaryDir tmp;
  if (!tmp.isValid() || !QFile::setPermissions(tmp.path(), AllRights)) {
    o.skipped = QStringLiteral("kein temporärer Ordner");
    return o;
  }
  const QString root = tmp.path();
  const QString cwd = root + QStringLiteral("/cwd");
  MakeFolder(cwd, AllRights);

  QStringList args;
  QByteArray input = "{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\n";
  CliOptions options;
  bool& unprivileged = options.unprivileged;
  QString& stdoutFile = options.stdoutFile;
  std::unique_ptr<SmallDisk> disk;  // of a fault only the command line meets
  const QString defaultOut = root + QStringLiteral("/out");
  ClosedPipe closedPipe;

  OutputFault made;
  if (MakeOutputFault(fault, root, made)) {
    if (!made.skipped.isEmpty()) {
      o.skipped = made.skipped;
      return o;
    }
    o.file = made.file;
    input = made.input;
    unprivileged = made.unprivileged;
    args << QStringLiteral("-o") << made.name;
  }
  switch (fault) {
    case Fault::ReadOnlyFileSystem:
      if (!IsRoot()) {
        o.skipped = QStringLiteral("ein tmpfs einzuhängen braucht root-Rechte");
        return o;
      }
      MakeFolder(root + QStringLiteral("/nurlesen"), AllRights);
      disk = std::make_unique<SmallDisk>(root + QStringLiteral("/nurlesen"), true);
      if (!disk->mounted()) {
        o.skipped = QStringLiteral("mount -t tmpfs ist hier nicht möglich: ") + qt_error_string(errno);
        return o;
      }
      o.file = root + QStringLiteral("/nurlesen/OUT.TEX");
      args << QStringLiteral("-o") << root + QStringLiteral("/nurlesen/out");
      break;
    case Fault::NameTooLong:
      o.file = root + QLatin1Char('/') + QString(300, QLatin1Char('A')) + QStringLiteral(".TEX");
      args << QStringLiteral("-o") << root + QLatin1Char('/') + QString(300, QLatin1Char('a'));
      break;
    case Fault::StandardOutputFull:
      o.file = QStringLiteral("Standardausgabe");
      args << QStringLiteral("-o") << QStringLiteral("-");
      stdoutFile = QStringLiteral("/dev/full");
      break;
    case Fault::MissingInput:
      o.file = root + QStringLiteral("/fehlt.txt");
      args << QStringLiteral("-o") << defaultOut << o.file;
      break;
    case Fault::InputIsFolder:
      o.file = root + QStringLiteral("/eingabe");
      MakeFolder(o.file, AllRights);
      args << QStringLiteral("-o") << defaultOut << o.file;
      break;
    case Fault::InputNotReadable: {
      o.file = root + QStringLiteral("/geheim.txt");
      QFile f(o.file);
      if (!f.open(QIODevice::WriteOnly) || f.write(input) != input.size()) {
        o.skipped = QStringLiteral("Eingabedatei nicht anlegbar");
        return o;
      }
      f.close();
      QFile::setPermissions(o.file, QFile::ReadOwner | QFile::WriteOwner);
      args << QStringLiteral("-o") << defaultOut << o.file;
      unprivileged = true;
      break;
    }
    case Fault::TooManyLinks:
      QFile::link(root + QStringLiteral("/schleife"), root + QStringLiteral("/schleife"));
      o.file = root + QStringLiteral("/schleife/OUT.TEX");
      args << QStringLiteral("-o") << root + QStringLiteral("/schleife/out");
      break;
    case Fault::DotsOnlyName:
      o.file = QStringLiteral("\"..TEX\"");
      args << QStringLiteral("-o") << QStringLiteral(".");
      break;
    case Fault::EndlessLine:
      o.file = QStringLiteral("/dev/zero");
      args << QStringLiteral("-o") << defaultOut << o.file;
      break;
    case Fault::OutOfMemory: {
      if (SanitizedBuild()) {
        o.skipped = QStringLiteral("unter dem Sanitizer lässt sich der Adressraum nicht begrenzen");
        return o;
      }
      o.file = root + QStringLiteral("/gross.txt");
      QFile f(o.file);
      // The first clause without its x: a line of clause texts in the plain
      // form only would be cut where the set stops, and never held whole.
      const QByteArray line = "{1}, " + QByteArray("{x1}, ").repeated(8 * 1024 * 1024) + "{x2}\n";
      if (!f.open(QIODevice::WriteOnly) || f.write(line) != line.size()) {
        o.skipped = QStringLiteral("Eingabedatei nicht anlegbar");
        return o;
      }
      f.close();
      o.document = root + QStringLiteral("/OUT.TEX");
      args << QStringLiteral("-o") << defaultOut << o.file;
      options.inChild = [] {
        const rlimit limit{200 * 1024 * 1024, 200 * 1024 * 1024};
        (void)::setrlimit(RLIMIT_AS, &limit);
      };
      break;
    }
    case Fault::FileSizeLimit:
      o.file = root + QStringLiteral("/OUT.TEX");
      args << QStringLiteral("-o") << defaultOut;
      input = BigInput();
      options.inChild = [] {
        const rlimit limit{64 * 1024, 64 * 1024};
        (void)::setrlimit(RLIMIT_FSIZE, &limit);
      };
      break;
    case Fault::StandardOutputClosed:
    case Fault::VerdictsToClosedPipe: {
      o.file = QStringLiteral("Standardausgabe");
      if (fault == Fault::StandardOutputClosed) {
        args << QStringLiteral("-o") << QStringLiteral("-");
      } else {
        o.document = root + QStringLiteral("/OUT.TEX");
        args << QStringLiteral("-o") << defaultOut;
      }
      const int fd = closedPipe.fd();
      options.inChild = [fd] { ::dup2(fd, STDOUT_FILENO); };
      break;
    }
    case Fault::VerdictsToFullDevice:
      o.file = QStringLiteral("Standardausgabe");
      o.document = root + QStringLiteral("/OUT.TEX");
      args << QStringLiteral("-o") << defaultOut;
      stdoutFile = QStringLiteral("/dev/full");
      break;
    default:
      break;  // made above
  }
  if (o.document.isEmpty() && o.file.startsWith(root) && o.file.endsWith(QStringLiteral(".TEX"))) o.document = o.file;

  const auto before = Snapshot(root);
  o.run = RunCli(cwd, args, input, options);
  // A new document partly written before a write failed may stay; nothing else.
  o.changed = Changed(before, Snapshot(root), o.document);
  if (!o.document.isEmpty()) o.written = ReadAll(o.document);
  if (fault == Fault::BeingWritten) o.holderFinished = HolderFinished(made);
  return o;
}


// Faults of the verdict lines only: the document is still completed.
bool VerdictsOnly(Fault fault) { return fault == Fault::VerdictsToClosedPipe || fault == Fault::VerdictsToFullDevice; }

}  // namespace

class FileFaults : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void fault_data() { AddFaultRows(FrontEnd::CommandLine); }
  void fault();
  void causesDiffer();
  void notUtf8Input_data();
  void notUtf8Input();
  void linkAtTheName_data();
  void linkAtTheName();
  void racingLinksAreNeverFollowed();
  void noThreadForTheWriter();
  void standardOutputNotReady();
};

void FileFaults::initTestCase() {
  QVERIFY2(QFileInfo(CliPath()).isExecutable(), qPrintable(QStringLiteral("KALOTRAX_CLI: ") + CliPath()));
}

void FileFaults::fault() {
  QFETCH(Fault, fault);
  QFETCH(QString, cause);
  const Outcome o = Provoke(fault);
  if (!o.skipped.isEmpty()) QSKIP(qPrintable(o.skipped));

  QVERIFY2(o.run.finished, o.run.err.constData());
  QCOMPARE(o.run.exitCode, 1);
  // With the document on standard output the verdicts go to stderr first.
  QStringList lines = QString::fromUtf8(o.run.err).trimmed().split(QLatin1Char('\n'));
  const QString message = lines.takeLast();
  for (const QString& line : lines)
    QVERIFY2((fault == Fault::StandardOutputFull || fault == Fault::StandardOutputClosed) &&
                 line.startsWith(QStringLiteral("Klauselmenge ")),
             qPrintable(line));
  QVERIFY2(message.startsWith(QStringLiteral("kalotrax-cli: ")), qPrintable(message));
  QVERIFY2(message.contains(cause), qPrintable(message));
  QVERIFY2(o.changed.isEmpty(), qPrintable(o.changed.join(QStringLiteral(", "))));
  if (fault != Fault::OutOfMemory) QVERIFY2(message.contains(o.file), qPrintable(message));
  QVERIFY2(o.written.isEmpty() || o.written.endsWith("\r\n"), o.written.right(80).constData());
  if (VerdictsOnly(fault)) QVERIFY(o.written.endsWith("\\end{document}\r\n"));
  QVERIFY(o.holderFinished);
}

// The same wording for two causes would leave the user guessing. (A full
// standard output is the cause of a full disk, on another target.)
void FileFaults::causesDiffer() {
  QMap<QString, QString> seen;  // message without the file name -> row
  const QList<std::pair<const char*, Fault>> faults = {
      {"folder missing", Fault::MissingFolder},   {"folder not writable", Fault::FolderNotWritable},
      {"output is a folder", Fault::OutputIsFolder}, {"disk full", Fault::DiskFull},
      {"read-only file system", Fault::ReadOnlyFileSystem}, {"name too long", Fault::NameTooLong},
      {"input missing", Fault::MissingInput},     {"input is a folder", Fault::InputIsFolder},
      {"input not readable", Fault::InputNotReadable}};
  for (const auto& [name, fault] : faults) {
    const Outcome o = Provoke(fault);
    if (!o.skipped.isEmpty()) continue;
    QString message = QString::fromUtf8(o.run.err).trimmed();
    message.replace(o.file, QStringLiteral("DATEI"));
    QVERIFY2(!seen.contains(message),
             qPrintable(QStringLiteral("%1 und %2: %3").arg(seen.value(message), name, message)));
    seen.insert(message, QString::fromLatin1(name));
  }
}

void FileFaults::notUtf8Input_data() {
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<QString>("verdicts");  // stdout lines after "Klauselmenge N: ", empty: any
  QTest::newRow("invalid bytes") << QByteArray("{x1\xff}, {-x1\xfe}\n") << QStringLiteral("unerfüllbar");
  QTest::newRow("truncated sequence") << QByteArray("{x1\xc3}") << QStringLiteral("erfüllbar");
  QTest::newRow("latin-1 umlaut") << QByteArray("{x1\xe4}, {x2}\n{-x3\xfc}\n")
                                  << QStringLiteral("erfüllbar|erfüllbar");
  QTest::newRow("overlong form") << QByteArray("{x2\xc0\xaf}") << QStringLiteral("erfüllbar");
  QTest::newRow("surrogate half") << QByteArray("{x1\xed\xa0\x80}") << QStringLiteral("erfüllbar");
  QTest::newRow("nul byte") << QByteArray("{x1\0}", 5) << QStringLiteral("erfüllbar");
  QTest::newRow("utf-16") << QByteArray("\xff\xfe{\0x\0" "1\0}\0\n\0", 12) << QString();
}

// Decoded with replacement: the run completes, no stray byte reaches the
// document, and each one is named.
void FileFaults::notUtf8Input() {
  QFETCH(QByteArray, input);
  QFETCH(QString, verdicts);
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const CliResult run = RunCli(dir.path(), {QStringLiteral("-o"), QStringLiteral("out")}, input);
  QVERIFY2(run.finished, run.err.constData());
  QCOMPARE(run.exitCode, 0);
  // What could not be decoded is passed over, and a warning says where.
  for (const QByteArray& line : run.err.split('\n')) {
    QVERIFY2(line.isEmpty() || line.startsWith("kalotrax-cli: Warnung: Klauselmenge "), run.err.constData());
  }
  QVERIFY2(!run.err.isEmpty(), "no warning");
  const QByteArray doc = ReadAll(dir.filePath(QStringLiteral("OUT.TEX")));
  QVERIFY(doc.endsWith("\\end{document}\r\n"));
  QVERIFY(IsProtocolAscii(doc));
  if (verdicts.isEmpty()) return;
  QStringList expected;
  const QStringList parts = verdicts.split(QLatin1Char('|'));
  for (qsizetype i = 0; i < parts.size(); ++i)
    expected << QStringLiteral("Klauselmenge %1: %2").arg(i + 1).arg(parts[i]);
  QCOMPARE(QString::fromUtf8(run.out).trimmed().split(QLatin1Char('\n')), expected);
}

enum class Planted { DanglingLink, LinkToFile, LinkToFolder, LinkToLink, Fifo };

void FileFaults::linkAtTheName_data() {
  QTest::addColumn<Planted>("planted");
  QTest::newRow("dangling link") << Planted::DanglingLink;
  QTest::newRow("link to a file") << Planted::LinkToFile;
  QTest::newRow("link to a folder") << Planted::LinkToFolder;
  QTest::newRow("link to a link") << Planted::LinkToLink;
  QTest::newRow("named pipe") << Planted::Fifo;
}

// Whatever is at the name is replaced by the new document; a link is
// deleted, never followed, and nothing changes where it points.
void FileFaults::linkAtTheName() {
  QFETCH(Planted, planted);
  QTemporaryDir tmp;
  QVERIFY(tmp.isValid());
  const QString root = tmp.path();
  const QString name = root + QStringLiteral("/OUT.TEX");
  const QString target = root + QStringLiteral("/elsewhere/victim");
  QVERIFY(QDir().mkpath(root + QStringLiteral("/elsewhere")));
  switch (planted) {
    case Planted::DanglingLink:
      QVERIFY(QFile::link(target, name));
      break;
    case Planted::LinkToFile: {
      QFile victim(target);
      QVERIFY(victim.open(QIODevice::WriteOnly) && victim.write("keep me\n") == 8);
      victim.close();
      QVERIFY(QFile::link(target, name));
      break;
    }
    case Planted::LinkToFolder:
      QVERIFY(QDir().mkpath(target));
      QVERIFY(QFile::link(target, name));
      break;
    case Planted::LinkToLink:
      QVERIFY(QFile::link(root + QStringLiteral("/elsewhere/missing"), target));
      QVERIFY(QFile::link(target, name));
      break;
    case Planted::Fifo:
      QVERIFY(::mkfifo(QFile::encodeName(name).constData(), 0666) == 0);
      break;
  }
  const auto before = Snapshot(root + QStringLiteral("/elsewhere"));

  const CliResult run = RunCli(root, {QStringLiteral("-o"), name}, "{x1}\n");
  QVERIFY2(run.finished, run.err.constData());
  QCOMPARE(run.exitCode, 0);
  QVERIFY2(run.err.isEmpty(), run.err.constData());
  const QFileInfo info(name);
  QVERIFY(!info.isSymLink());
  QVERIFY(info.isFile());
  QVERIFY(ReadAll(name).endsWith("\\end{document}\r\n"));
  const auto after = Snapshot(root + QStringLiteral("/elsewhere"));
  QCOMPARE(after, before);
  if (planted == Planted::LinkToFile) QCOMPARE(ReadAll(target), QByteArray("keep me\n"));
}

// Another user plants links at the name in a shared folder while runs
// replace it. Every run either writes its own new file or ends with an
// error naming it; none ever writes where a link points.
void FileFaults::racingLinksAreNeverFollowed() {
  QTemporaryDir tmp;
  QVERIFY(tmp.isValid());
  const QString shared = tmp.path() + QStringLiteral("/shared");
  QVERIFY(MakeFolder(shared, AllRights));
  QVERIFY(::chmod(QFile::encodeName(shared).constData(), 01777) == 0);
  const QString victim = tmp.path() + QStringLiteral("/victim");
  {
    QFile f(victim);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write("keep me\n") == 8);
  }
  const QByteArray name = QFile::encodeName(shared + QStringLiteral("/OUT.TEX"));
  const QByteArray toVictim = QFile::encodeName(victim);
  const QByteArray toNothing = QFile::encodeName(tmp.path() + QStringLiteral("/created-through-a-link"));

  const pid_t racer = ::fork();
  QVERIFY(racer >= 0);
  if (racer == 0) {
    // Plants a link whenever the name is free, for as long as it lives.
    for (unsigned i = 0;; ++i) (void)::symlink((i & 1) != 0 ? toVictim.constData() : toNothing.constData(), name.constData());
  }
  int completed = 0;
  QStringList failures;
  for (int attempt = 0; attempt < 300; ++attempt) {
    const CliResult run = RunCli(tmp.path(), {QStringLiteral("-o"), shared + QStringLiteral("/out")}, "{x1}\n");
    if (run.finished && run.exitCode == 0) {
      ++completed;
    } else if (!run.finished || run.exitCode != 1 || !run.err.contains(name)) {
      failures << QString::fromUtf8(run.err);
    }
  }
  ::kill(racer, SIGKILL);
  ::waitpid(racer, nullptr, 0);

  // Under load the planter may win every race of a run; that run then ends
  // with the error, which is as sound as a completed one.
  QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
  qInfo("%d of 300 runs completed", completed);
  QCOMPARE(ReadAll(victim), QByteArray("keep me\n"));
  QVERIFY(!QFileInfo::exists(QString::fromLocal8Bit(toNothing)));
}

// Where no thread can be started (a process limit), the document is
// written all the same: the same bytes as with the writer thread.
void FileFaults::noThreadForTheWriter() {
  if (!IsRoot()) QSKIP("die Prozessgrenze eines anderen Benutzers zu setzen braucht root-Rechte");
  QTemporaryDir tmp;
  QVERIFY(tmp.isValid());
  QVERIFY(QFile::setPermissions(tmp.path(), AllRights));
  const QByteArray input = BigInput() + BigInput();  // more than one block of the writer
  const CliResult free = RunCli(tmp.path(), {QStringLiteral("-o"), QStringLiteral("frei")}, input);
  QCOMPARE(free.exitCode, 0);

  CliOptions options;
  // The limit counts the processes of the real user, so the program runs as
  // nobody, with no more than itself allowed; root is never limited.
  options.inChild = [] {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
    const rlimit limit{1, 1};
    (void)::setrlimit(RLIMIT_NPROC, &limit);
  };
  // The leak checker needs a thread of its own at the end.
  options.env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  const CliResult limited = RunCli(tmp.path(), {QStringLiteral("-o"), QStringLiteral("begrenzt")}, input, options);
  QVERIFY2(limited.finished, limited.err.constData());
  QCOMPARE(limited.exitCode, 0);
  QVERIFY2(limited.err.isEmpty(), limited.err.constData());
  const QByteArray expected = ReadAll(tmp.filePath(QStringLiteral("FREI.TEX")));
  QVERIFY(expected.size() > 256 * 1024);
  QCOMPARE(ReadAll(tmp.filePath(QStringLiteral("BEGRENZT.TEX"))), expected);
}

// A non-blocking standard output whose reader is slow is waited for: the
// whole document arrives, as from a run into a file.
void FileFaults::standardOutputNotReady() {
  QTemporaryDir tmp;
  QVERIFY(tmp.isValid());
  const QByteArray input = BigInput();
  const CliResult reference = RunCli(tmp.path(), {QStringLiteral("-o"), QStringLiteral("datei")}, input);
  QCOMPARE(reference.exitCode, 0);
  const QByteArray expected = ReadAll(tmp.filePath(QStringLiteral("DATEI.TEX")));
  QVERIFY(expected.size() > 2 * 65536);  // more than the pipe holds

  int fds[2];
  QVERIFY(::pipe2(fds, O_CLOEXEC) == 0);
  QVERIFY(::fcntl(fds[1], F_SETFL, O_NONBLOCK) == 0);
  const int writeEnd = fds[1];
  QProcess p;
  CliOptions toPipe;
  toPipe.inChild = [writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); };
  StartCli(p, tmp.path(), {QStringLiteral("-o"), QStringLiteral("-")}, toPipe);
  const bool started = p.waitForStarted();
  ::close(writeEnd);
  if (!started) ::close(fds[0]);
  QVERIFY(started);
  p.write(input);
  p.closeWriteChannel();
  QTest::qWait(200);  // the pipe fills meanwhile
  QByteArray received;
  for (;;) {
    char block[65536];
    const ssize_t n = ::read(fds[0], block, sizeof block);
    if (n > 0) {
      received.append(block, n);
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fds[0]);
  QVERIFY(p.state() == QProcess::NotRunning || p.waitForFinished(60000));
  QCOMPARE(p.exitStatus(), QProcess::NormalExit);
  QCOMPARE(p.exitCode(), 0);
  QCOMPARE(received, expected);
}

QTEST_GUILESS_MAIN(FileFaults)
#include "tst_file_faults.moc"
