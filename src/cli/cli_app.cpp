// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_app.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cli/cli_attempts.h"
#include "cli/cli_exercises.h"
#include "cli/cli_options.h"
#include "cli/cli_window.h"
#include "cli/dimacs.h"
#include "cli/formula_input.h"
#include "cli/json_lines.h"
#include "cli/pdf.h"
#include "cli/standard_streams.h"
#include "run/run_driver.h"
#include "run/stream_lines.h"
#include "programs/command_line_german.h"
#include "programs/console.h"
#include "files/descriptor_write.h"
#include "files/file_error.h"
#include "support/file_name.h"
#include "files/input_bytes.h"
#include "files/file_channel.h"
#include "programs/tex_check.h"
#include "support/visible_text.h"
#include "support/unique_fd.h"

namespace Kalotrax {
namespace {

const QString StandardOutput = QStringLiteral("Standardausgabe");
const QString StandardInput = QStringLiteral("Standardeingabe");

// One line of the program on standard error.
void Say(const QString& line) { Print(STDERR_FILENO, QStringLiteral("kalotrax-cli: ") + line + QLatin1Char('\n')); }

// The signal that asked the program to end, 0 while none did.
volatile std::sig_atomic_t endSignal = 0;

// While the input is opened (an open waits for a FIFO's writer), the handler
// itself ends the program on an end signal: nothing is written yet, and a
// signal that comes just before the open begins would leave it waiting.
volatile std::sig_atomic_t opening = 0;
struct EndWhileOpening {
  int signal = 0;
  QByteArray error;   // the line for standard error
  QByteArray report;  // the last JSON object, or nothing
};
std::array<EndWhileOpening, 3> endsWhileOpening;
int openingReportFd = -1;

extern "C" void NoteEndSignal(int signal) {
  endSignal = signal;
  if (opening == 0) return;
  for (const EndWhileOpening& end : endsWhileOpening) {
    if (end.signal != signal) continue;
    (void)WriteAll(openingReportFd, {end.report.constData(), static_cast<std::size_t>(end.report.size())});
    (void)WriteAll(STDERR_FILENO, {end.error.constData(), static_cast<std::size_t>(end.error.size())});
  }
  ::_exit(128 + signal);
}

// A full pipe or a file-size limit is an error of the write that meets it,
// and an end signal ends the run at the next step cycle. No restart: a read
// that waits for input returns when the signal comes.
void InstallSignalHandlers() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = NoteEndSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

QString SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return QStringLiteral("SIGINT");
    case SIGTERM:
      return QStringLiteral("SIGTERM");
    case SIGHUP:
      return QStringLiteral("SIGHUP");
    default:
      return QString::number(signal);
  }
}

QString InterruptedMessage(int signal) {
  return QStringLiteral("Der Lauf wurde durch das Signal %1 unterbrochen.").arg(SignalName(signal));
}

// What the handler prints when an end signal comes while the input is opened.
void PrepareEndsWhileOpening(int reportFd, bool json) {
  openingReportFd = reportFd;
  constexpr std::array<int, 3> ends{SIGINT, SIGTERM, SIGHUP};
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const QString message = InterruptedMessage(ends[i]);
    endsWhileOpening[i] = {ends[i], (QStringLiteral("kalotrax-cli: ") + message + QLatin1Char('\n')).toUtf8(),
                           json ? RunJsonLine(QString(), QString(), message, ErrorKind::Signal) : QByteArray()};
  }
}

// The input file, or standard input for "-": its descriptor. A folder is
// refused here, before anything is written.
int OpenInput(const QString& name) {
  if (name == QLatin1String("-")) return STDIN_FILENO;
  opening = 1;
  if (endSignal != 0) NoteEndSignal(endSignal);  // came before: it ends the program now
  UniqueFd fd(RetryOnEintr([&name] { return ::open(NameBytes(name).constData(), O_RDONLY | O_CLOEXEC); }));
  opening = 0;
  struct stat st {};
  const int err = !fd.Valid() ? errno : ::fstat(fd.Get(), &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  if (err == 0) return fd.Release();
  throw FileError(FileAction::Read, name, err);
}

// An input file or standard input (gzip and xz decompressed) as `read`
// takes it: the file is closed again afterwards.
template <typename Read>
auto ReadInput(const QString& name, const Read& read) {
  const int fd = OpenInput(name);
  const bool isStream = fd == STDIN_FILENO;
  const UniqueFd owned(isStream ? -1 : fd);
  InputBytes input(fd, isStream ? StandardInput : name, isStream);
  return read(input);
}

// The DIMACS formula of one file, or nothing when an end signal came while
// it waited for input.
std::optional<DimacsFormula> ReadDimacsFile(const QString& name) {
  return ReadInput(name, [&name](InputBytes& input) { return ReadDimacs(input, name, [] { return endSignal == 0; }); });
}

// All bytes of an input, for the formats read whole; at most MaxInputBytes,
// as much as one line may hold.
QByteArray ReadWhole(const QString& name) {
  return ReadInput(name, [&name](InputBytes& input) {
    QByteArray bytes;
    for (;;) {
      constexpr qsizetype Block = qsizetype{64} * 1024;
      const qsizetype at = bytes.size();
      bytes.resize(at + Block);
      const InputBytes::Read read = input.Take({bytes.data() + at, static_cast<std::size_t>(Block)});
      bytes.resize(at + static_cast<qsizetype>(read.size));
      if (read.state == InputBytes::State::End || (read.state == InputBytes::State::Interrupted && endSignal != 0)) break;
      if (static_cast<std::size_t>(bytes.size()) > MaxInputBytes) {
        const QString what = name == QLatin1String("-") ? QStringLiteral("Die Standardeingabe")
                                                         : QStringLiteral("Die Eingabedatei \"%1\"").arg(VisibleText(name));
        throw RunError(ErrorKind::InputTooLarge, OutOfRange, QStringLiteral("%1 ist größer als %2 MiB.").arg(what).arg(MaxInputMebibytes));
      }
    }
    return bytes;
  });
}

// Every variable 1..`variables` of a DIMACS formula, those the set does not
// hold with 0.
std::vector<Assignment> AllVariables(const std::vector<Assignment>& model, std::int64_t variables) {
  std::vector<Assignment> all;
  all.reserve(static_cast<std::size_t>(variables));
  auto next = model.begin();
  for (int v = 1; v <= variables; ++v) {
    while (next != model.end() && next->variable < v) ++next;
    all.push_back({v, next != model.end() && next->variable == v && next->value});
  }
  return all;
}

JsonWarning DimacsJsonWarning(const DimacsWarning& w) {
  switch (w.kind) {
    case DimacsWarningKind::EmptyClause:
      return {QStringLiteral("empty_clause"), w.line, w.column, w.text};
    case DimacsWarningKind::ClauseCount:
      return {QStringLiteral("clause_count"), w.line, w.column, w.text};
    case DimacsWarningKind::VariableRange:
      break;
  }
  return {QStringLiteral("variable_range"), w.line, w.column, w.text};
}

// Prints each set's verdict line (or JSON object) as the set ends, so that
// a long run shows its progress and keeps no list of tens of thousands of
// results.
class ReportingWindow : public CliWindow {
 public:
  // `json`: each set's object, with the set as read; `models`: with its model.
  ReportingWindow(QString text1, QString text2, int reportFd, QString reportName, bool json, bool models)
      : CliWindow(std::move(text1), std::move(text2)),
        reportFd_(reportFd),
        reportName_(std::move(reportName)),
        json_(json),
        models_(models) {}
  ReportingWindow(const ReportingWindow&) = delete;
  ReportingWindow& operator=(const ReportingWindow&) = delete;

  // A DIMACS formula is the run's next clause set, loaded as its clauses:
  // its model names every variable of the problem line, and its warnings of
  // the set come with it.
  void AddDimacs(DimacsFormula formula) {
    dimacs_.push_back({formula.variables, {}});
    for (const DimacsWarning& warning : formula.warnings) {
      (warning.kind == DimacsWarningKind::EmptyClause ? dimacs_.back().warnings : runWarnings_)
          .push_back(DimacsJsonWarning(warning));
    }
    if (!dimacsSets_) dimacsSets_.emplace();
    dimacsSets_->Add(std::move(formula.clauses));
  }
  // The warnings of the whole run, for its last JSON object.
  const std::vector<JsonWarning>& RunWarnings() const { return runWarnings_; }
  // The details of the first `sets` sets; the objects of those after only say they are left out.
  void SetJsonDetails(const JsonDetails& details, int sets) {
    jsonDetails_ = details;
    detailSets_ = sets;
  }
  void AddRunWarning(JsonWarning warning) { runWarnings_.push_back(std::move(warning)); }

  void DocumentOpened() override { documentOpened_ = true; }
  void DocumentCut() override { documentCut_ = true; }
  // Where the document of a run cut short ends, to be added to its message;
  // empty when the run began none.
  QString DocumentEnd(const QString& document) const {
    if (!documentOpened_ || documentCut_) return QString();
    const QString name = document == QLatin1String("-") ? QStringLiteral("Das Dokument auf der Standardausgabe")
                                                        : VisibleText(document);
    return lastSet_ == 0 ? QStringLiteral(" %1 hat keine Klauselmenge und keine Schlusszeile.").arg(name)
                         : QStringLiteral(" %1 endet nach Klauselmenge %2 ohne Schlusszeile.").arg(name).arg(lastSet_);
  }

  void SetDone(int set, const SetOutcome& typed) override {
    lastSet_ = set;
    const auto index = static_cast<std::size_t>(set - 1);
    const DimacsSet* dimacs = index < dimacs_.size() ? &dimacs_[index] : nullptr;
    std::vector<Assignment> all;
    if (dimacs != nullptr && typed.verdict == Verdict::Satisfiable && models_) {
      all = AllVariables(typed.model, dimacs->variables);
    }
    // Copied only where it changes: an outcome made on the stack for each
    // of tens of thousands of sets was a good part of the driver's time.
    std::unique_ptr<SetOutcome> changed;
    if (RepeatsDimacsWarning(typed)) {
      changed = std::make_unique<SetOutcome>(typed);
      std::erase_if(changed->warnings, IsDimacsWarning);
    }
    if (!all.empty()) {
      if (!changed) changed = std::make_unique<SetOutcome>(typed);
      changed->model = std::move(all);
    }
    const SetOutcome& outcome = changed ? *changed : typed;
    if (json_) {
      Append(SetJsonLine(set, outcome, models_, json_,
                         dimacs != nullptr ? dimacs->warnings : std::vector<JsonWarning>(),
                         set <= detailSets_ ? jsonDetails_ : JsonDetails{.omitted = true}));
    } else {
      if (!outcome.warnings.empty()) PrintWarnings(set, outcome);
      const Verdict verdict = outcome.verdict;
      std::string& text = verdicts_[static_cast<int>(verdict)];
      if (text.empty() || verdict == Verdict::Stopped) {
        text = VerdictText(outcome).toStdString();
      }
      // A question's answer follows its verdict: "unerfüllbar (folgt)".
      std::string answered;
      if (outcome.answer) {
        answered = text + " (" + AnswerWord(outcome.question, *outcome.answer).toStdString() + ")";
      }
      const std::string& shown = outcome.answer ? answered : text;
      // Made in place: one line per set, tens of thousands of them.
      constexpr std::string_view head = "Klauselmenge ";
      const std::size_t at = lines_.size();
      lines_.resize(at + head.size() + 12 + 2 + shown.size() + 1);
      char* p = std::copy(head.begin(), head.end(), lines_.data() + at);
      p = std::to_chars(p, p + 12, set).ptr;
      *p++ = ':';
      *p++ = ' ';
      p = std::copy(shown.begin(), shown.end(), p);
      // The worked solution makes a model too; it is shown when asked for.
      if (models_ && !outcome.model.empty()) {
        lines_.resize(static_cast<std::size_t>(p - lines_.data()));
        AppendModel(outcome.model, outcome.names);
      } else {
        *p++ = '\n';
        lines_.resize(static_cast<std::size_t>(p - lines_.data()));
      }
    }
    if (lines_.size() >= std::size_t{64} * 1024) Flush();
  }
  void Append(const QByteArray& bytes) { lines_.append(bytes.constData(), static_cast<std::size_t>(bytes.size())); }
  // After a failed write the lines are dropped; the run and its document go on.
  void Flush() {
    if (reportError_ == 0) reportError_ = WriteAll(reportFd_, lines_);
    lines_.clear();
  }
  // The lines go to a stream that was closed when the program started:
  // they are dropped, as after a failed write.
  void ReportToClosed() {
    reportError_ = EBADF;
    reportClosed_ = true;
  }
  // The message of a failed write of the lines, or the empty text.
  QString LinesWriteError() const {
    if (reportClosed_) {
      return QStringLiteral("Die %1 war beim Start geschlossen; die Ergebnisse sind nirgends ausgegeben.").arg(reportName_);
    }
    return reportError_ == 0 ? QString()
                             : FileError(FileAction::WriteStream, reportName_, reportError_).message();
  }

  // The clause sets as a stream from `fd`, instead of Text1.
  void ReadFrom(int fd, const QString& name) {
    const bool isStream = fd == STDIN_FILENO && name == QLatin1String("-");
    stream_.emplace(fd, isStream ? StandardInput : name, isStream, [this] {
      Flush();  // what is done shows before the program waits for more
      return !Ended();
    });
    stream_->DropComments(true);
  }
  // The formulas of --formel, checked, instead of a stream.
  void ReadFormulas(QStringList formulas) { formulas_.emplace(std::move(formulas)); }
  // The lines taken, null for Text1.
  LineSource* Lines() {
    if (formulas_) return &*formulas_;
    if (dimacsSets_) return &*dimacsSets_;
    return stream_ ? &*stream_ : nullptr;
  }
  bool ReadsFormulas() const { return formulas_.has_value(); }

  // An end signal is a quit: the run stops at the driver's next test.
  bool Ended() const override {
    if (endSignal != 0 && endedBy_ == 0) endedBy_ = endSignal;
    return endedBy_ != 0;
  }
  // The signal that ended the run, 0 when none did.
  int EndedBy() const { return endedBy_; }

 private:
  static bool IsDimacsWarning(const InputWarning& w) { return w.kind == WarningKind::Dimacs; }
  // A DIMACS file read as typed sets would warn on every line: only the
  // first warning of that kind in the run says so, the others are left out.
  bool RepeatsDimacsWarning(const SetOutcome& given) {
    return std::any_of(given.warnings.begin(), given.warnings.end(), IsDimacsWarning) &&
           std::exchange(dimacsWarned_, true);
  }

  // A set's warnings on standard error, before its verdict line: the lines
  // before it go out first.
  void PrintWarnings(int set, const SetOutcome& outcome) {
    Flush();
    for (const InputWarning& warning : outcome.warnings) {
      Say(QStringLiteral("Warnung: ") + WarningLine(warning));
    }
    if (outcome.warningsLeftOut > 0) {
      Say(QStringLiteral("Warnung: Klauselmenge %1: %2 weitere Warnungen.").arg(set).arg(outcome.warningsLeftOut));
    }
  }

  void AppendModel(const std::vector<Assignment>& model, const std::vector<QString>& names) {
    Append((QStringLiteral(" mit ") + ModelText(model, names) + QLatin1Char('\n')).toUtf8());
  }

  int reportFd_;
  QString reportName_;
  int reportError_ = 0;
  bool reportClosed_ = false;
  bool json_;
  bool models_;
  std::string lines_;
  std::string verdicts_[4];  // each verdict's text, made once
  std::optional<StreamLines> stream_;
  std::optional<FormulaLines> formulas_;
  std::optional<DimacsSets> dimacsSets_;
  struct DimacsSet {
    std::int64_t variables;
    std::vector<JsonWarning> warnings;
  };
  std::vector<DimacsSet> dimacs_;
  std::vector<JsonWarning> runWarnings_;
  JsonDetails jsonDetails_;
  int detailSets_ = 0;
  mutable int endedBy_ = 0;  // fixed the first time the driver is told
  bool dimacsWarned_ = false;
  bool documentOpened_ = false;
  bool documentCut_ = false;
  int lastSet_ = 0;  // the last set reported, 0 before the first
};

// How the run ended, for its one report.
struct RunEnd {
  int exitCode = 0;
  QString document;  // the document's name; empty when the run did not begin
  QString pdf;
  QString message;     // German; empty when the run completed
  QByteArray last;     // the last JSON object when it is not the usual one
  ErrorKind kind = ErrorKind::Internal;  // with a message: its cause
};

RunEnd Failed(const RunError& error, const QString& document = QString()) {
  return {1, document, {}, error.message(), {}, error.kind()};
}

RunEnd Interrupted(int signal, const QString& document, const QString& message) {
  return {128 + signal, document, {}, message, {}, ErrorKind::Signal};
}

// Reading standard input from a terminal, nothing says that the program
// waits for what is typed.
void HintOnTerminal(const CliOptions& options) {
  if (!options.files.contains(QStringLiteral("-")) || ::isatty(STDIN_FILENO) == 0) return;
  const QString what = options.dimacs     ? QStringLiteral("eine DIMACS-Formel")
                       : options.formulas ? QStringLiteral("eine Formel je Zeile")
                                          : QStringLiteral("eine Klauselmenge je Zeile");
  Say(QStringLiteral("liest %1 von der Tastatur; Strg+D beendet die Eingabe. Eine Datei wird als Argument "
                     "genannt: kalotrax-cli DATEI").arg(what));
}

// A closed standard input or output that the run would read or write its
// document to is an error before anything is written.
void CheckOpen(const CliOptions& options, const ClosedStreams& closed) {
  if (closed.input && options.files.contains(QStringLiteral("-"))) {
    throw RunError(ErrorKind::InputMissing, FileNotFound, QStringLiteral("Die Standardeingabe ist geschlossen; es gibt keine Eingabe zu lesen. "
                                                "Eine Datei wird als Argument genannt: kalotrax-cli DATEI"));
  }
  if (closed.output && options.ToStandardOutput()) {
    throw RunError(ErrorKind::OutputUnwritable, FileNotFound, QStringLiteral("Die Standardausgabe ist geschlossen; mit -o - gibt es keinen Ort für das Dokument."));
  }
}

// Every DIMACS file read and checked before anything is written; nothing
// when an end signal came while one waited for input.
bool TakeDimacs(const CliOptions& options, ReportingWindow& window) {
  for (const QString& name : options.files) {
    std::optional<DimacsFormula> formula = ReadDimacsFile(name);
    if (!formula) return false;
    for (const DimacsWarning& warning : formula->warnings) Say(QStringLiteral("Warnung: ") + warning.text);
    window.AddDimacs(std::move(*formula));
  }
  return true;
}

// The input handed to the window; the end of the run when it ends before
// the run begins.
std::optional<RunEnd> TakeInput(const CliOptions& options, const ClosedStreams& closed, ReportingWindow& window) {
  const QString& file = options.files.first();
  try {
    CheckOpen(options, closed);
    if (options.pdf) CheckPdflatex();  // a missing TeX is known before the run
    HintOnTerminal(options);
    if (options.dimacsByName) {
      Say(QStringLiteral("Hinweis: Die Eingabe wird wie mit --dimacs gelesen, da %1 auf .cnf endet; als "
                         "Klauselmengen, eine je Zeile, liest sie kalotrax-cli < DATEI.")
              .arg(options.files.size() == 1 ? QStringLiteral("ihr Dateiname") : QStringLiteral("jeder Dateiname")));
    }
    if (options.dimacs) {
      if (!TakeDimacs(options, window)) return Interrupted(endSignal, {}, InterruptedMessage(endSignal));
    } else if (options.formulas) {
      // Read whole: a formula that cannot be read stops the run before anything is written.
      window.ReadFormulas(ReadFormulaLines(ReadWhole(file), file == QLatin1String("-") ? StandardInput : file));
    } else {
      // Read as a stream: memory does not grow with the number of lines.
      window.ReadFrom(OpenInput(file), file);
    }
    // No PDF or log of an earlier run stays beside the new document. Those of
    // a run still making its PDF are its own: this run ends as at its document.
    if (const QString tex = OutputFileName(options.output); options.pdf && !NamesNoFile(tex)) {
      try {
        CheckNotLocked(tex);
      } catch (const RunError& error) {
        return Failed(error, tex);
      }
      RemoveBesideDocument(tex);
    }
  } catch (const FormulaInputError& error) {
    return RunEnd{1, {}, {}, error.message(), FormulaErrorJsonLine(error), error.kind()};
  } catch (const RunError& error) {
    return Failed(error);
  }
  return std::nullopt;
}

RunEnd Typeset(ReportingWindow& window, const QString& document, bool json) {
  PdfProgress progress{::isatty(STDERR_FILENO) ? stderr : nullptr, {}};
  // With --json each new count of pages is a line of its own, at once.
  if (json) {
    progress.pages = [&window](int pages) {
      window.Append(PagesJsonLine(pages));
      window.Flush();
    };
  }
  PdfResult compiled;
  try {
    compiled = CompileDocument(window.Text2(), progress, [] { return endSignal != 0; });
  } catch (const RunError& error) {
    return Failed(error, document);
  }
  if (compiled.interrupted) {
    return Interrupted(endSignal, document,
                       QStringLiteral("pdflatex wurde durch das Signal %1 unterbrochen; %2 bleibt erhalten.")
                           .arg(SignalName(endSignal), VisibleText(window.Text2())));
  }
  if (!compiled.warning.isEmpty()) {
    Say(QStringLiteral("Warnung: ") + compiled.warning);
    window.AddRunWarning({QStringLiteral("no_pages"), 0, 0, compiled.warning});
  }
  // The verdict lines stay the run's results; JSON names the PDF in its last object.
  if (!json && !compiled.pdf.isEmpty()) {
    Say(QStringLiteral("PDF geschrieben: %1 (%2 %3)")
            .arg(VisibleText(compiled.pdf))
            .arg(compiled.pages)
            .arg(compiled.pages == 1 ? QStringLiteral("Seite") : QStringLiteral("Seiten")));
  }
  return {0, document, compiled.pdf, {}, {}};
}

RunEnd RunAll(const CliOptions& options, const ClosedStreams& closed, ReportingWindow& window) {
  // The proof's picture needs TikZ; kpsewhich is asked only for the worked
  // solution, and before the input's reader thread starts: a process is
  // best started while the program has a single thread.
  const bool tikz = options.solution && TikzInstalled();
  if (std::optional<RunEnd> early = TakeInput(options, closed, window)) return *early;
  RunSettings settings = CliSettings();
  settings.lines = window.Lines();
  settings.formulas = window.ReadsFormulas();
  settings.models = options.model;
  // Its event pump does nothing, and the end signal is a flag. Formulas are
  // made in turn: there are few, and each converts first.
  settings.threads = settings.formulas ? 1 : options.threads;
  // The sets of DIMACS files are values, not typed: nothing to check. A
  // formula's clause set is made too, and never handed to the check.
  settings.checksInput = !options.dimacs;
  settings.setsAsRead = options.json;
  settings.recording = Recording{options.steps, options.solution, tikz};
  if (options.ToStandardOutput()) settings.protocolDescriptor = STDOUT_FILENO;
  window.SetJsonDetails({options.steps, options.solution},
                        options.stepSets.value_or(std::numeric_limits<int>::max()));
  // The document stays locked until its PDF is written.
  const KeptLocks kept;
  RunDriver driver(window, window, settings);
  driver.Command1Click();
  const QString document = options.ToStandardOutput() ? QStringLiteral("-") : window.Text2();
  if (window.EndedBy() != 0) {
    // As the window's quit: the document keeps its whole lines, no closing line.
    if (!CloseAllFilesQuietly()) window.DocumentCut();
    return Interrupted(window.EndedBy(), document, InterruptedMessage(window.EndedBy()) + window.DocumentEnd(document));
  }
  window.Flush();  // the verdicts show before pdflatex begins
  if (!window.Errors().empty()) {
    return {1, document, {}, window.Errors().front() + window.DocumentEnd(document), {}, window.FirstErrorKind()};
  }
  return options.pdf ? Typeset(window, document, options.json) : RunEnd{0, document, {}, {}, {}};
}

// The one report of every end: the last JSON object, the verdict lines
// written out, the message; the exit status.
int Report(const CliOptions& options, ReportingWindow& window, const RunEnd& end) {
  if (options.json) {
    window.Append(end.last.isEmpty() ? RunJsonLine(end.document, end.pdf, end.message, end.kind, window.RunWarnings()) : end.last);
  }
  window.Flush();
  if (!end.message.isEmpty()) {
    Say(end.message);
    return end.exitCode;
  }
  if (const QString reported = window.LinesWriteError(); !reported.isEmpty()) {
    Say(reported);
    return 1;
  }
  return end.exitCode;
}

int Run(int argc, char** argv, const ClosedStreams& closed) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("kalotrax-cli"));
  QCoreApplication::setApplicationVersion(QStringLiteral(KALOTRAX_VERSION));
  CommandLineGerman german;
  QCoreApplication::installTranslator(&german);

  // Arguments are bytes: a name that is no valid UTF-8 is kept as it is.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << NameFromBytes(argv[i]);
  CliOptions options;
  try {
    options = ParseCliOptions(arguments);
  } catch (const UsageError& error) {
    Print(STDERR_FILENO, UsageText(error.message));
    return 2;
  }
  if (options.practice.exercises > 0) return RunExercises(options);
  if (options.practice.check) return RunAttempts(options);

  InstallSignalHandlers();
  // With -o - the document takes standard output, and the results standard error.
  const int report = options.ToStandardOutput() ? STDERR_FILENO : STDOUT_FILENO;
  PrepareEndsWhileOpening(report, options.json);
  ReportingWindow window(QString(), options.output, report,
                         options.ToStandardOutput() ? QStringLiteral("Standardfehlerausgabe") : StandardOutput,
                         options.json, options.model);
  if (options.ToStandardOutput() ? closed.error : closed.output) window.ReportToClosed();
  return Report(options, window, RunAll(options, closed, window));
}

}  // namespace

int RunCli(int argc, char** argv) {
  const ClosedStreams closed = HoldStandardStreams();
  try {
    return Run(argc, argv, closed);
  } catch (const std::bad_alloc&) {
    Say(OutOfMemoryMessage());
    return 1;
  }
}

}  // namespace Kalotrax
