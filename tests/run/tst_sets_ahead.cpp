// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Clause sets made ahead on threads of their own must come out as the sets
// made in turn: the same document byte for byte, the same outcomes in the
// same order, the same error at the same place.
#include <fcntl.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <future>
#include <thread>

#include "streamed_window.h"
#include "files/file_channel.h"
#include "test_util.h"

using Kalotrax::SetResult;

namespace {

// The input as the command line reads it, and the program ended once
// `endAfter` sets were reported (never for 0).
class StreamedWindow : public TestUtil::Streamed<> {
 public:
  StreamedWindow(int fd, const QString& text2, bool ahead, int endAfter)
      : Streamed(fd, text2, ahead), endAfter_(endAfter) {}
  bool Ended() const override { return endAfter_ > 0 && static_cast<int>(Results().size()) >= endAfter_; }

 private:
  int endAfter_;
};

struct StreamedRun {
  std::vector<SetResult> results;
  std::vector<QString> errors;
  QByteArray document;
};

// A run on the lines of `fd`, its document named `name`.
StreamedRun RunOn(int fd, const QString& name, bool ahead, int endAfter) {
  // A folder of this process: other runs of the suite may be at work beside it.
  static const QTemporaryDir dir;
  const QString document = Kalotrax::OutputFileName(dir.filePath(name));
  QFile::remove(document);
  StreamedWindow window(fd, dir.filePath(name), ahead, endAfter);
  Kalotrax::RunSettings settings = window.Settings();
  settings.models = true;
  Kalotrax::RunDriver driver(window, window, settings);
  driver.Command1Click();
  Kalotrax::CloseAllFilesQuietly();  // as the command line does after an ended run
  StreamedRun run{window.Results(), window.Errors(), TestUtil::ReadAll(document)};
  QFile::remove(document);
  return run;
}

StreamedRun RunStreamed(const QByteArray& input, bool ahead, int endAfter = 0) {
  const int fd = TestUtil::MemoryFile(input);
  if (fd < 0) qFatal("no memory file for the input");
  StreamedRun run = RunOn(fd, ahead ? QStringLiteral("voraus") : QStringLiteral("der-reihe-nach"), ahead, endAfter);
  ::close(fd);
  return run;
}

// `count` sets from a fixed seed: 1 to 4 variables of 1 to 99, 1 to
// `clauses` clauses of 1 to 3 literals.
QByteArray RandomSets(int count, int clauses, quint32 seed) {
  QRandomGenerator random(seed);
  QByteArray text;
  for (int s = 0; s < count; ++s) {
    const int variables = random.bounded(1, 5);
    const int base = random.bounded(1, 100 - variables);
    const int n = random.bounded(1, clauses + 1);
    for (int c = 0; c < n; ++c) {
      text += c == 0 ? "{" : ", {";
      const int literals = random.bounded(1, 4);
      for (int l = 0; l < literals; ++l) {
        if (l > 0) text += ", ";
        if (random.bounded(2) == 0) text += '-';
        text += "x" + QByteArray::number(base + random.bounded(variables));
      }
      text += '}';
    }
    text += '\n';
  }
  return text;
}

// A set that reaches the clause limit in its first resolution step.
QByteArray BlowUpSet() {
  QByteArray set;
  for (int i = 0; i < 182; ++i) set += "{x1, x" + QByteArray::number(2 + i % 90) + "}, {-x1, -x" + QByteArray::number(2 + i % 90) + "}, ";
  return set;
}

// `input` written into a pipe that stays open until the run has ended or
// two minutes have passed; whether the run ended while the pipe was open.
struct PipedRun {
  StreamedRun run;
  bool endedBeforeClose = false;
};

PipedRun RunPiped(const QByteArray& input) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) qFatal("no pipe");
  std::promise<void> runEnded;
  std::future<void> ended = runEnded.get_future();
  bool endedBeforeClose = false;
  std::thread writer([&] {
    for (qsizetype at = 0; at < input.size();) {
      const ssize_t n = ::write(ends[1], input.constData() + at, static_cast<std::size_t>(input.size() - at));
      if (n <= 0) break;  // the run has ended and closed its end
      at += n;
    }
    endedBeforeClose = ended.wait_for(std::chrono::minutes(2)) == std::future_status::ready;
    ::close(ends[1]);
  });
  StreamedRun run = RunOn(ends[0], QStringLiteral("leitung"), true, 0);
  runEnded.set_value();
  writer.join();
  ::close(ends[0]);
  return {run, endedBeforeClose};
}

}  // namespace

class TestSetsAhead : public QObject {
  Q_OBJECT

 private slots:
  void madeAheadAsInTurn_data() {
    QTest::addColumn<QByteArray>("input");
    // From a first line this long on, the sets are made ahead from the first;
    // after ten lines of a tenth of that, from the eighth.
    const QByteArray longLine = QByteArray("{x1, -x2, x3}, {-x1, x2}, ").repeated(1000);
    const QByteArray mediumLines = (QByteArray("{x1, -x2}, {x2, x3}, ").repeated(100) + "{-x3}\n").repeated(10);
    QTest::newRow("two small sets, made in turn") << QByteArray("{x1}, {-x2}\n{x1}, {-x1}\n");
    QTest::newRow("made in turn, then ahead") << mediumLines + RandomSets(3000, 4, 1);
    QTest::newRow("thousands of short sets") << longLine + "\n" + RandomSets(6000, 4, 1);
    QTest::newRow("long lines") << RandomSets(12, 3000, 2);
    QTest::newRow("short and long lines") << longLine + "\n" + RandomSets(300, 4, 3) + RandomSets(5, 5000, 4) +
                                                 RandomSets(300, 4, 5);
    QTest::newRow("sets at the clause limit") << longLine + "\n" + RandomSets(200, 4, 6) + BlowUpSet() + "\n" +
                                                     RandomSets(200, 4, 7) + BlowUpSet() + "\n{x1}\n";
    QTest::newRow("undecided sets") << longLine + "\n" + RandomSets(500, 4, 8) + "{x100}, {-x100}\n{x0}\n" +
                                           RandomSets(500, 4, 9);
    QTest::newRow("empty lines and blanks") << mediumLines + "\n\n{x1}\n\n\n\n  \n{x2, -x2}\n\n" + RandomSets(800, 4, 10);
    QTest::newRow("bytes beyond ASCII") << longLine + "\n" + RandomSets(400, 4, 11) + "{x1, x\xc3\xa4 2}, {\xff-x1}\n" +
                                               RandomSets(400, 4, 12);
    // The error ends the run where it would end it in turn: after the sets
    // before it, within the heading of its own.
    QTest::newRow("number out of range late") << longLine + "\n" + RandomSets(3000, 4, 13) + "{x70000}\n" +
                                                     RandomSets(3000, 4, 14);
    QTest::newRow("number out of range in a long first line") << longLine + "{x70000}\n" + RandomSets(3000, 4, 16);
    QTest::newRow("limit in a long first line") << longLine + BlowUpSet() + "\n" + RandomSets(3000, 4, 17);
  }
  void madeAheadAsInTurn() {
    QFETCH(QByteArray, input);
    const StreamedRun inTurn = RunStreamed(input, false);
    const StreamedRun ahead = RunStreamed(input, true);
    QCOMPARE(ahead.errors, inTurn.errors);
    QVERIFY(ahead.results == inTurn.results);
    QCOMPARE(ahead.document.size(), inTurn.document.size());
    QVERIFY(ahead.document == inTurn.document);
  }

  // A set made ahead that fails ends the run while the input waits for
  // more, as it would in turn: the user at a terminal is not kept waiting.
  void failsWhileInputWaits_data() {
    QTest::addColumn<QByteArray>("input");
    const QByteArray longLine = QByteArray("{x1, -x2, x3}, {-x1, x2}, ").repeated(1000);
    QTest::newRow("in the last line read") << longLine + "\n" + RandomSets(3000, 4, 31) + "{x70000}\n";
    QTest::newRow("sets after it") << longLine + "\n" + RandomSets(300, 4, 32) + "{x70000}\n" + RandomSets(300, 4, 33);
  }
  void failsWhileInputWaits() {
    QFETCH(QByteArray, input);
    const StreamedRun inTurn = RunStreamed(input, false);
    QCOMPARE(inTurn.errors.size(), std::size_t{1});
    const PipedRun piped = RunPiped(input);
    QVERIFY(piped.endedBeforeClose);
    QCOMPARE(piped.run.errors, inTurn.errors);
    QVERIFY(piped.run.results == inTurn.results);
    QVERIFY(piped.run.document == inTurn.document);
  }

  // Ended meanwhile, the run stops within a set, as in turn: every set
  // reported is in the document whole, the document is the start of the one
  // made without the end and ends with a whole line, and there is no closing line.
  void endedWhileAhead_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("endAfter");
    QTest::newRow("short sets") << QByteArray("{x1, -x2, x3}, {-x1, x2}, ").repeated(1000) + "\n" + RandomSets(20000, 4, 21)
                                << 5000;
    QTest::newRow("long lines") << RandomSets(40, 3000, 22) << 7;
  }
  void endedWhileAhead() {
    QFETCH(QByteArray, input);
    QFETCH(int, endAfter);
    const StreamedRun whole = RunStreamed(input, false);
    const StreamedRun ended = RunStreamed(input, true, endAfter);
    QVERIFY(ended.errors.empty());
    QVERIFY(int(ended.results.size()) >= endAfter);
    QVERIFY(ended.results.size() < whole.results.size());
    QVERIFY(ended.results == std::vector<SetResult>(whole.results.begin(), whole.results.begin() + ended.results.size()));
    QVERIFY(whole.document.startsWith(ended.document));
    QVERIFY(ended.document.endsWith("\r\n"));
    QVERIFY(!ended.document.contains("\\end{document}"));
    const QByteArray lastReported = "\\textbf{" + QByteArray::number(int(ended.results.size())) + ". Klauselmenge}";
    QVERIFY(ended.document.contains(lastReported));
  }
};

QTEST_GUILESS_MAIN(TestSetsAhead)
#include "tst_sets_ahead.moc"
