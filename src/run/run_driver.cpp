// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run_driver.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#include "engine/engine.h"
#include "formula/formula_set.h"
#include "picture/proof_picture.h"
#include "protocol/protocol.h"
#include "protocol/solution_text.h"
#include "run/clause_set_run.h"
#include "run/normalise.h"
#include "run/run_summary.h"
#include "run/sets_ahead.h"
#include "support/file_name.h"
#include "support/run_error.h"
#include "files/file_channel.h"
#include "support/std.h"
#include "support/text_search.h"
#include "support/visible_text.h"

namespace Kalotrax {

namespace {

// The index of the next CR LF from `from` on, -1 if none.
qsizetype NextLineBreak(const QString& text, qsizetype from) { return FindText(text, u"\r\n", from); }

// The lines of the normalised text, whose outer CR LF are cut off, each
// with the line of Text1 as typed that it was made of.
class TextLines : public LineSource {
 public:
  TextLines(const QString& text, int count, const QString& typed) : text_(text), left_(count), typed_(typed) {}

  bool Next(InputLine& input) override {
    if (left_ <= 0) return false;
    --left_;
    input.normalised = true;
    QString& line = input.text;
    // Walking the line breaks in order keeps the cutting linear in the size
    // of the text; the last line ends where the cut-off CR LF stood.
    qsizetype end = NextLineBreak(text_, begin_);
    if (end < 0) end = text_.size();
    line.resize(end - begin_);
    std::copy(text_.begin() + begin_, text_.begin() + end, line.begin());
    begin_ = end + 2;
    NextTyped(input);
    return true;
  }

 private:
  // The typed line that the normalisation made the next line of: the lines
  // between two CR LF, of which a run of m empty ones leaves m / 2 (the pair
  // of line breaks), and a line holding CR, blanks and LF is cut there (the
  // blanks go, and a line break is left).
  void NextTyped(InputLine& raw) {
    raw.column = 0;
    if (emptyLeft_ == 0 && piece_ < 0) {
      std::int64_t empty = 0;
      emptyNumber_ = number_ + 1;
      while (ReadPiece() && pieceEnd_ == piece_) {
        ++empty;
        piece_ = -1;
      }
      emptyLeft_ = empty / 2;
    }
    if (emptyLeft_ > 0) {
      --emptyLeft_;
      raw.typed = QStringLiteral("");  // empty, not null: a line typed as nothing
      raw.number = emptyNumber_;
      emptyNumber_ += 2;
      return;
    }
    if (piece_ < 0) {
      raw.typed = QString();  // nothing left: the lines did not go together
      raw.number = 0;
      return;
    }
    // Cut at a CR, blanks and LF inside the line.
    qsizetype cut = pieceEnd_;
    qsizetype next = pieceEnd_;
    for (qsizetype r = typed_.indexOf(QLatin1Char('\r'), piece_); r >= 0 && r < pieceEnd_;
         r = typed_.indexOf(QLatin1Char('\r'), r + 1)) {
      qsizetype k = r + 1;
      while (k < pieceEnd_ && typed_[k] == QLatin1Char(' ')) ++k;
      if (k < pieceEnd_ && typed_[k] == QLatin1Char('\n')) {
        cut = r;
        next = k + 1;
        break;
      }
    }
    raw.typed = typed_.sliced(piece_, cut - piece_);
    raw.number = number_;
    raw.column = QStringView(typed_).sliced(pieceBegin_, piece_ - pieceBegin_).toUcs4().size();
    if (cut == pieceEnd_) {
      piece_ = -1;
    } else {
      piece_ = next;
    }
  }

  // The next line of the typed text between CR LF into piece_ to pieceEnd_;
  // false after the last.
  bool ReadPiece() {
    if (typedDone_) return false;
    qsizetype end = NextLineBreak(typed_, typedAt_);
    if (end < 0) {
      end = typed_.size();
      typedDone_ = true;
    }
    piece_ = pieceBegin_ = typedAt_;
    pieceEnd_ = end;
    typedAt_ = end + 2;
    ++number_;
    return true;
  }

  const QString& text_;
  qsizetype begin_ = 0;
  int left_;
  const QString& typed_;
  qsizetype typedAt_ = 0;     // where the next typed line begins
  bool typedDone_ = false;    // the last typed line was read
  qsizetype pieceBegin_ = 0;  // the typed line under way
  qsizetype piece_ = -1;      // where its next part begins; -1 when none is under way
  qsizetype pieceEnd_ = 0;
  std::int64_t number_ = 0;   // its number, from 1
  std::int64_t emptyLeft_ = 0;
  std::int64_t emptyNumber_ = 0;
};

// The hook of a line source for as long as it is needed.
class BeforeWaitHook {
 public:
  BeforeWaitHook(LineSource& lines, const std::function<bool()>& hook) : lines_(lines) {
    if (hook) lines_.SetBeforeWait(hook);
  }
  BeforeWaitHook(const BeforeWaitHook&) = delete;
  BeforeWaitHook& operator=(const BeforeWaitHook&) = delete;
  ~BeforeWaitHook() { lines_.SetBeforeWait(nullptr); }

 private:
  LineSource& lines_;
};

}  // namespace

bool NamesNoFile(const QString& name) {
  QStringView file = QStringView(name).sliced(name.lastIndexOf(QLatin1Char('/')) + 1);
  if (!file.endsWith(QLatin1String(".TEX"))) return false;
  file.chop(4);
  return std::all_of(file.begin(), file.end(), [](QChar c) { return c == QLatin1Char('.'); });
}

QString OutOfMemoryMessage() { return QStringLiteral("Nicht genügend Arbeitsspeicher für diesen Lauf."); }

RunDriver::RunDriver(Window& window, RunSink& sink, const RunSettings& settings)
    : window_(window), sink_(sink), settings_(settings), state_(window) {}

void RunDriver::Command1Click() {
  switch (state_.Command1Click()) {
    case RunState::Click::Start:
      Run();
      break;
    case RunState::Click::Cancel:
      state_.EndSet();
      break;
    case RunState::Click::Nothing:
      break;
  }
}

void RunDriver::Run() {
  std::optional<RunError> failure;
  try {
    RunSets();  // returns early when the program was ended inside the event pump
    return;
  } catch (const RunError& error) {
    failure = error;
  } catch (const std::bad_alloc&) {
    failure = RunError(ErrorKind::OutOfMemory, OutOfRange, OutOfMemoryMessage());
  }
  // An error ends the run, not the program: the document keeps what was
  // written, and the window is idle again.
  if (!CloseAllFilesQuietly()) sink_.DocumentCut();
  state_.EndRun();
  sink_.ReportError(*failure);
}

namespace {

// One clause set made on the driver's thread, then reported; false when the
// program was ended inside the event pump.
bool RunSetInTurn(Engine& engine, const SetRun& run, RunSink& sink, QStringView line, const InputLine& input, int set,
                  bool several) {
  if (!RunClauseSet(engine, run, line, input, set, several)) return false;
  const SetOutcome& outcome = engine.Outcome();
  if (!Decided(outcome.verdict)) {
    // A cancelled set goes out before the run goes on; the run does not wait
    // for it, as a run may cancel or stop thousands of sets.
    engine.Output().StartFlush();
  }
  sink.SetDone(set, outcome);
  return true;
}

}  // namespace

namespace {

// The text of Text1, normalised whole and shown in the field, and its lines.
struct WholeText {
  QString typed;
  QString text;
  std::optional<TextLines> lines;
};

// The settings' lines, or those of Text1 held in `whole`.
LineSource& LinesOf(Window& window, const RunSettings& settings, WholeText& whole) {
  if (settings.lines != nullptr) return *settings.lines;
  whole.typed = window.Text1();
  whole.text = NormaliseClauseText(whole.typed);
  const int setCount = STD::CountOf(whole.text, STD::NewLine()) - 1;
  // The normalised text begins and ends with CR LF, and each line lies
  // between two of them. The field shows it without the outer two, cut off
  // in place so that the window shares the text instead of holding a copy.
  whole.text.chop(2);
  whole.text.remove(0, 2);
  window.SetText1(whole.text);
  return whole.lines.emplace(whole.text, setCount, whole.typed);
}

// An output name as typed without a file part: empty, or ending in "/".
bool NamesOnlyFolder(const QString& typed) { return typed.isEmpty() || typed.endsWith(QLatin1Char('/')); }

// File number 1 opened on the output name (or the settings' descriptor), its
// preamble written: with the worked solution, the lines its parts need.
Document& OpenDocument(Window& window, const RunSettings& settings) {
  const Recording& recording = settings.recording;
  if (settings.protocolDescriptor < 0 && NamesOnlyFolder(window.Text2())) {
    throw RunError(ErrorKind::OutputName, BadFileNameOrNumber,
                   window.Text2().isEmpty()
                       ? QStringLiteral("Es ist kein Ausgabename angegeben; das Dokument braucht einen Dateinamen, etwa AUSGABE.")
                       : QStringLiteral("Der Ausgabename \"%1\" nennt nur einen Ordner; das Dokument braucht einen Dateinamen.")
                             .arg(VisibleText(window.Text2())));
  }
  window.SetText2(OutputFileName(window.Text2()));
  if (settings.protocolDescriptor >= 0) {
    AttachDescriptor(ProtocolFile, settings.protocolDescriptor, QStringLiteral("Standardausgabe"));
  } else {
    if (NamesNoFile(window.Text2())) {
      throw RunError(ErrorKind::OutputName, BadFileNameOrNumber, QStringLiteral("Der Ausgabename \"%1\" hat vor \".TEX\" keinen Dateinamen.")
                                              .arg(VisibleText(window.Text2())));
    }
    STD::OpenFile(window.Text2(), ProtocolFile, QStringLiteral("Random"), 1);
  }
  Document& document = DocumentOf(ProtocolFile);
  for (const std::string_view line :
       Protocol::DocumentPreamble(recording.solution, recording.tikz ? TikzPreambleLine : std::string_view())) {
    document.PutLine(line);
  }
  return document;
}

// Set 1 made while the second line is awaited from a terminal or a pipe, so
// that its verdict shows as soon as its line ends. Whether there are several
// sets, and with it set 1's heading and spacing, is known only with the
// second line: its part is held without them until then.
class EarlySet {
 public:
  EarlySet(const SetRun& run, RunSink& sink, RunSummary* summary) : run_(run), sink_(sink), summary_(summary) {}
  EarlySet(const EarlySet&) = delete;
  EarlySet& operator=(const EarlySet&) = delete;

  // The hook before the wait: opens the document and makes set 1 from
  // `line` once. False when the run cannot go on: the program was ended, or
  // the document could not be opened (Document throws why).
  bool Make(InputLine& line) noexcept {
    if (tried_) return !ended_ && !openFailure_;
    tried_ = true;
    try {
      document_ = &OpenDocument(run_.window, run_.settings);
    } catch (...) {
      openFailure_ = std::current_exception();
      return false;
    }
    try {
      Engine engine(part_);
      SetUp(engine, run_.settings);
      QString made;
      NormaliseLine(line, made);
      ended_ = !MakeSetPart(engine, run_, made, line, 1);
      if (ended_) return false;
      sink_.SetDone(1, engine.Outcome());
      if (summary_ != nullptr) summary_->Add(engine.Outcome());
      made_ = true;
    } catch (...) {
      // Not reported: set 1 is made again in turn, where the failure is thrown in its order.
    }
    return true;
  }

  // The document the hook opened, or null when it opened none; throws why
  // it could not.
  Document* Opened() const {
    if (openFailure_) std::rethrow_exception(openFailure_);
    return document_;
  }
  // Set 1 was made and reported: its part goes into the document before set 2.
  bool Made() const { return made_; }
  // The program was ended while set 1 was made: the document keeps what was made.
  bool Ended() const { return ended_; }
  // What was made of set 1 into the document, with its heading and spacing when `several`.
  void WriteInto(Document& document, bool several) {
    if (several) Protocol::PutSetHeading(document, 1);
    part_.PassTo(document);
    if (several && made_) document.PutLine(Protocol::SetSpacing);
  }

 private:
  const SetRun& run_;
  RunSink& sink_;
  RunSummary* const summary_;
  MemoryDocument part_;
  Document* document_ = nullptr;
  std::exception_ptr openFailure_;
  bool tried_ = false;
  bool made_ = false;
  bool ended_ = false;
};

// The sets of a run, one line after the other: made in turn, or ahead on
// threads once the input has shown itself long enough, and its document
// small enough, to be worth them.
class SetMaker {
 public:
  SetMaker(const SetRun& run, RunSink& sink, Engine& engine, LineSource& lines, bool several, RunSummary* summary)
      : run_(run),
        sink_(sink),
        engine_(engine),
        lines_(lines),
        several_(several),
        summary_(summary),
        threads_(std::clamp(run.settings.threads, 1, SetsAhead::MaxThreads)),
        mayGoAhead_(several && threads_ > 1),
        hook_(lines, mayGoAhead_ ? std::function<bool()>([this] { return ShowAhead(); }) : nullptr) {}

  // Every set from number `first` on, from `line` and, when `first` is 1,
  // `second` (read already). False when the program was ended inside the
  // event pump.
  bool MakeAll(InputLine line, InputLine second, bool have, int first) {
    bool secondRead = several_ && first == 1;
    for (int set = first; have; ++set) {
      GoAheadIfItPays(line);
      if (ahead_) {
        if (!ahead_->Add(line, set)) return false;
      } else {
        NormaliseLine(line, made_);
        if (!RunSetInTurn(engine_, run_, sink_, made_, line, set, several_)) return false;
        if (summary_ != nullptr) summary_->Add(engine_.Outcome());
      }
      try {
        if (secondRead) {
          std::swap(line, second);
          secondRead = false;
        } else {
          have = lines_.Next(line);
        }
        if (have && set == std::numeric_limits<int>::max()) {
          throw RunError(ErrorKind::InputTooLarge, Overflow, QStringLiteral("Die Eingabe hat mehr als %1 Klauselmengen.").arg(set));
        }
      } catch (...) {
        // The sets before the failing line are written first, as in turn.
        if (ahead_ && !ahead_->Finish()) return false;
        throw;
      }
    }
    if (!ahead_) return true;
    if (!ahead_->Finish()) return false;
    ahead_.reset();
    return true;
  }

 private:
  void GoAheadIfItPays(const InputLine& line) {
    if (!mayGoAhead_) return;
    readInTurn_ += static_cast<std::int64_t>(line.Size());
    if (readInTurn_ < SetsAhead::InTurnBytes) return;
    mayGoAhead_ = false;
    if (!SetsAhead::Pays(readInTurn_, engine_.Output().Size())) return;
    ahead_.emplace(run_.window, sink_, engine_.Output(), run_.settings, threads_, several_, summary_);
    if (!ahead_->Started()) ahead_.reset();
  }

  // What is made shows before the input is waited for.
  bool ShowAhead() noexcept { return !ahead_ || ahead_->Show(); }

  const SetRun& run_;
  RunSink& sink_;
  Engine& engine_;
  LineSource& lines_;
  const bool several_;
  RunSummary* const summary_;  // with the worked solution
  const int threads_;
  bool mayGoAhead_;
  std::int64_t readInTurn_ = 0;
  QString made_;  // the normalised line of a set made in turn
  std::optional<SetsAhead> ahead_;
  const BeforeWaitHook hook_;  // last: it goes before the sets ahead
};

}  // namespace

bool RunDriver::RunSets() {
  WholeText whole;
  LineSource& lines = LinesOf(window_, settings_, whole);
  // The second line is read ahead: the set headings depend on whether there
  // is more than one set. Read before the document is opened, as the whole
  // text is, an input that fails at once leaves no document behind.
  InputLine line;
  InputLine second;
  const bool have = lines.Next(line);
  std::optional<RunSummary> summary;
  if (settings_.recording.solution) summary.emplace();
  const SetRun run{window_, state_, settings_};
  EarlySet early(run, sink_, summary ? &*summary : nullptr);
  bool several = false;
  if (have) {
    const BeforeWaitHook hook(lines, [&early, &line] { return early.Make(line); });
    try {
      several = lines.Next(second);
    } catch (...) {
      // Set 1 was reported: the document keeps it.
      if (early.Made()) early.WriteInto(*early.Opened(), false);
      throw;
    }
  }

  Document* opened = early.Opened();
  Document& document = opened != nullptr ? *opened : OpenDocument(window_, settings_);
  sink_.DocumentOpened();
  if (early.Made() || early.Ended()) early.WriteInto(document, several);
  if (early.Ended()) return false;
  Engine engine(document);
  SetUp(engine, settings_);
  SetMaker sets(run, sink_, engine, lines, several, summary ? &*summary : nullptr);
  const bool made = early.Made() ? sets.MakeAll(std::move(second), InputLine(), several, 2)
                                 : sets.MakeAll(std::move(line), std::move(second), have, 1);
  if (!made) return false;
  // Input cut off by the end of the program does not end the run.
  if (window_.Ended()) return false;

  if (summary) summary->Put(document);
  document.PutLine(Protocol::ClosingLine);
  state_.EndRun();
  CloseAllFiles();
  return true;
}

void SetUp(Engine& engine, const RunSettings& settings) {
  engine.RecordModels(settings.models);
  engine.RecordSetsAsRead(settings.setsAsRead);
  engine.Record(settings.recording);
  engine.ReadNames(settings.names);
}

bool RunClauseSet(Engine& engine, const SetRun& run, QStringView line, const InputLine& input, int set, bool several) {
  if (several) Protocol::PutSetHeading(engine.Output(), set);
  if (!MakeSetPart(engine, run, line, input, set)) return false;
  if (several) engine.Output().PutLine(Protocol::SetSpacing);
  return true;
}

namespace {

// The step cycles of a set read, while it is under way; false when the
// program was ended inside the event pump.
bool RunStepCycles(Engine& engine, const SetRun& run) {
  Window& window = run.window;
  RunState& state = run.state;
  while (state.SetActive()) {
    engine.RemoveTautologies();
    if (engine.CheckEnd() == StepResult::Decided) state.EndSet();
    bool stalled = false;
    if (state.SetActive()) {
      const StepResult step = engine.NextVariable();
      if (step == StepResult::Decided) state.EndSet();
      // With no variable left to eliminate, the next cycle changes nothing.
      stalled = step == StepResult::NothingLeft;
    }
    if (stalled && run.settings.endsStalledSets && !window.Ended()) {
      engine.EndUndecided();
      state.EndSet();
    }
    window.DoEvents(stalled && state.SetActive());
    if (window.Ended()) return false;
  }
  return true;
}

}  // namespace

bool MakeSetPart(Engine& engine, const SetRun& run, QStringView line, const InputLine& input, int set) {
  std::optional<FormulaSet> formula;
  run.state.BeginSet();
  StepResult read = StepResult::WentOn;
  if (run.settings.formulas) {
    read = formula.emplace(engine, line, set).Reading();
  } else if (input.clauses) {
    read = engine.LoadClauseSet(*input.clauses, set);
  } else {
    // A source that has no line as typed gives nothing to check.
    read = engine.ReadClauseSet(line, set, run.settings.checksInput && input.HasTyped() ? &input : nullptr);
  }
  if (read == StepResult::Decided) run.state.EndSet();
  if (!RunStepCycles(engine, run)) return false;
  if (formula) formula->Finish(engine.Outcome());
  engine.PutWorkedSolution(formula.has_value());
  return true;
}

}  // namespace Kalotrax
