// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_attempts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "cli/cli_options.h"
#include "cli/json_lines.h"
#include "files/file_error.h"
#include "practice/attempt_json.h"
#include "programs/console.h"
#include "run/normalise.h"
#include "run/stream_lines.h"
#include "support/file_name.h"
#include "support/visible_text.h"
#include "support/unique_fd.h"

namespace Kalotrax {
namespace {

// The whole file, at most as much as one input line may hold.
QByteArray ReadAttempt(const QString& name) {
  const bool standardInput = name == QLatin1String("-");
  // For "-" the UniqueFd holds -1 and reading goes to STDIN_FILENO directly, so standard input is
  // never owned here.
  const UniqueFd file(standardInput ? -1 : ::open(NameBytes(name).constData(), O_RDONLY | O_CLOEXEC));
  if (!standardInput && !file.Valid()) throw FileError(FileAction::Read, name, errno);
  const int fd = standardInput ? STDIN_FILENO : file.Get();
  QByteArray bytes;
  int err = 0;
  for (;;) {
    char block[65536];
    const ssize_t n = RetryOnEintr([&] { return ::read(fd, block, sizeof block); });
    // 0 is the end of the file. errno is copied at once, before a later call can change it.
    if (n <= 0) {
      err = n < 0 ? errno : 0;
      break;
    }
    bytes.append(block, n);
    // Tested after each block, so at most one block beyond MaxInputBytes is held and an endless
    // stream ends with EFBIG. A file of exactly MaxInputBytes passes.
    if (static_cast<std::size_t>(bytes.size()) > MaxInputBytes) {
      err = EFBIG;
      break;
    }
  }
  if (err != 0) {
    throw FileError(standardInput ? FileAction::ReadStream : FileAction::Read,
                         standardInput ? QStringLiteral("Standardeingabe") : name, err);
  }
  return bytes;
}

// One line per step, its feedback below it, indented by two spaces. The prefix is repeated on
// feedback lines too, so with several files each line names its own: "a.txt:   Hinweis: ...".
QString Report(const QString& prefix, const AttemptCheck& check) {
  QString text;
  for (const StepCheck& step : check.steps) {
    text += prefix + step.text + QLatin1Char('\n');
    for (const Feedback& f : step.feedback) {
      const QString kind = f.kind == FeedbackKind::TwoSteps       ? QStringLiteral("Hinweis: ")
                           : f.kind == FeedbackKind::InputWarning ? QStringLiteral("Warnung: ")
                                                                  : QString();
      text += prefix + QStringLiteral("  ") + kind + f.text + QLatin1Char('\n');
    }
  }
  return text;
}

// One object per step, each on its own line. The name goes in as given, not in the VisibleText
// form of the plain report.
QString JsonReport(const QString& file, const AttemptCheck& check) {
  QByteArray lines;
  for (const StepCheck& step : check.steps) {
    JsonWriter json;
    json.BeginObject().Key("file").String(file);
    WriteStepCheck(json, step);
    json.EndObject();
    lines += json.Take() + '\n';
  }
  return QString::fromUtf8(lines);
}

}  // namespace

// The status only rises: a wrong attempt turns 0 into 1, an unreadable file sets 2, and the loop
// goes on in both cases. Wrong, unreadable, right gives 1, 2, 2.
int RunAttempts(const CliOptions& options) {
  AttemptChecker checker;
  int status = 0;
  for (const QString& file : options.files) {
    const QString shown = VisibleText(file);
    QStringList lines;
    try {
      lines = ClauseTextFromBytes(ReadAttempt(file)).split(QStringLiteral("\r\n"));
    } catch (const RunError& error) {
      Print(STDERR_FILENO, QStringLiteral("kalotrax-cli: ") + error.message() + QLatin1Char('\n'));
      // With --json the error also goes to standard output, so a file that cannot be read still
      // has an object there.
      if (options.json) {
        JsonWriter json;
        json.BeginObject().Key("file").String(file).Key("error").String(error.message()).EndObject();
        Print(STDOUT_FILENO, QString::fromUtf8(json.Take() + '\n'));
      }
      status = 2;
      continue;
    }
    const AttemptCheck check = checker.Check(lines);
    const QString prefix = options.files.size() > 1 ? shown + QStringLiteral(": ") : QString();
    Print(STDOUT_FILENO, options.json ? JsonReport(file, check) : Report(prefix, check));
    // The test for 0 keeps a wrong attempt from lowering an earlier 2 to 1.
    if (!check.right && status == 0) status = 1;
  }
  // As every run with --json, a last object for the run: it wrote no document.
  if (options.json) Print(STDOUT_FILENO, QString::fromUtf8(RunJsonLine(QString(), QString(), QString(), ErrorKind::Internal)));
  return status;
}

}  // namespace Kalotrax
