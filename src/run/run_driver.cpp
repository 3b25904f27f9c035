// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run_driver.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <utility>

#include "engine/engine.h"
#include "formula/formula_set.h"
#include "protocol/protocol.h"
#include "run/clause_set_run.h"
#include "run/sets_ahead.h"
#include "run/stream_lines.h"
#include "support/file_name.h"
#include "support/run_error.h"
#include "support/std.h"
#include "support/text_search.h"
#include "support/visible_text.h"

namespace Kalotrax {

namespace {

// The index of the next CR LF from `from` on, -1 if none.
qsizetype NextLineBreak(const QString& text, qsizetype from) { return STD::FindText(text, u"\r\n", from); }

// The normalisation pairs; the first joins line breaks, the others act
// within a line.
const QStringList& NormalisationPairs() {
  static const QStringList pairs = {STD::Repeat(STD::NewLine(), STD::NumText(2)), STD::NewLine(),
                                    QStringLiteral(" "),                          QString(),
                                    QStringLiteral(","),                          QStringLiteral(", "),
                                    QStringLiteral("x"),                          QStringLiteral("X")};
  return pairs;
}

const QStringList& LinePairs() {
  static const QStringList pairs = NormalisationPairs().mid(2);
  return pairs;
}

// The lines of the normalised text, whose outer CR LF are cut off, each
// with the line of Text1 as typed that it was made of.
class TextLines : public LineSource {
 public:
  TextLines(const QString& text, int count, const QString& typed) : text_(text), left_(count), typed_(typed) {}

  bool Next(QString& line) override {
    if (left_ <= 0) return false;
    --left_;
    // Walking the line breaks in order keeps the cutting linear in the size
    // of the text; the last line ends where the cut-off CR LF stood.
    qsizetype end = NextLineBreak(text_, begin_);
    if (end < 0) end = text_.size();
    line.resize(end - begin_);
    std::copy(text_.begin() + begin_, text_.begin() + end, line.begin());
    begin_ = end + 2;
    return true;
  }

  bool NextRaw(RawLine& raw) override {
    raw.made = true;
    if (!Next(raw.text)) return false;
    NextTyped(raw);
    return true;
  }

 private:
  // The typed line that the normalisation made the next line of: the lines
  // between two CR LF, of which a run of m empty ones leaves m / 2 (the pair
  // of line breaks), and a line holding CR, blanks and LF is cut there (the
  // blanks go, and a line break is left).
  void NextTyped(RawLine& raw) {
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
  BeforeWaitHook(LineSource& lines, const std::function<void()>& hook) : lines_(lines) {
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

QString NormaliseClauseText(const QString& text1) {
  const QString crlf = STD::NewLine();
  // Joined in a room of the right size: the text may be megabytes long.
  QString framed;
  framed.reserve(text1.size() + 2 * crlf.size());
  framed.append(crlf).append(text1).append(crlf);
  return STD::ReplacePairs(std::move(framed), NormalisationPairs());
}

QString OutOfMemoryMessage() { return QStringLiteral("Nicht genügend Arbeitsspeicher für diesen Lauf."); }

QString NormaliseClauseLine(QString line) { return STD::ReplacePairs(std::move(line), LinePairs()); }

QString OutputFileName(const QString& text2) {
  // Only the file's own name is upper-cased: on a case-sensitive file system
  // the folder part must stay as typed.
  const qsizetype slash = text2.lastIndexOf(QLatin1Char('/'));
  QString name = text2.left(slash + 1) + STD::NameUpper(QStringView(text2).sliced(slash + 1));
  if (!name.endsWith(QLatin1String(".TEX"), Qt::CaseSensitive)) name += QLatin1String(".TEX");
  return name;
}

RunDriver::RunDriver(Window& window) : window_(window), engine_(std::make_unique<Engine>(window)) {}

RunDriver::~RunDriver() = default;

void RunDriver::Command1Click() {
  const QString caption = window_.Command1Caption();
  if (caption == StartCaption) {
    Run();
  } else if (caption == CancelCaption || caption.isEmpty()) {
    window_.SetCaption(IdleTitle);
  }
}

void RunDriver::Run() {
  QString message;
  try {
    RunSets();  // returns early when the program was ended inside the event pump
    return;
  } catch (const RunError& error) {
    message = error.message();
  } catch (const std::bad_alloc&) {
    message = OutOfMemoryMessage();
  }
  // An error ends the run, not the program: the document keeps what was
  // written, and the window is idle again.
  STD::CloseAllQuietly();
  window_.SetCommand1Caption(StartCaption);
  window_.SetCaption(IdleTitle);
  window_.ReportError(message);
}

bool RunDriver::RunSets() {
  LineSource* lines = window_.Lines();
  QString text;
  std::optional<TextLines> textLines;
  QString typed;
  if (lines == nullptr) {
    typed = window_.Text1();
    text = NormaliseClauseText(typed);
    const int setCount = STD::CountOf(text, STD::NewLine()) - 1;
    // The normalised text begins and ends with CR LF, and each line lies
    // between two of them. The field shows it without the outer two, cut off
    // in place so that the window shares the text instead of holding a copy.
    text.chop(2);
    text.remove(0, 2);
    window_.SetText1(text);
    lines = &textLines.emplace(text, setCount, typed);
  }

  // The second line is read ahead: the set headings depend on whether there
  // is more than one set. Read before the document is opened, as the whole
  // text is, an input that fails at once leaves no document behind.
  // Lines are taken as read and normalised where their set is made.
  RawLine line;
  RawLine second;
  bool have = lines->NextRaw(line);
  const bool several = have && lines->NextRaw(second);
  bool secondRead = several;

  window_.SetText2(OutputFileName(window_.Text2()));
  engine_->RecordModels(window_.WantsModels());
  engine_->RecordSetsAsRead(window_.WantsSetsAsRead());
  checksInput_ = window_.ChecksInput();

  if (window_.ProtocolDescriptor() >= 0) {
    STD::AttachDescriptor(ProtocolFile, window_.ProtocolDescriptor(), QStringLiteral("Standardausgabe"));
  } else {
    if (NamesNoFile(window_.Text2())) {
      throw RunError(BadFileNameOrNumber,
                     QStringLiteral("Der Ausgabename \"%1\" hat vor \".TEX\" keinen Dateinamen.").arg(STD::VisibleText(window_.Text2())));
    }
    STD::OpenFile(window_.Text2(), ProtocolFile, QStringLiteral("Random"), 1);
  }
  for (const std::string_view line : Protocol::Preamble) STD::PutLine(ProtocolFile, line);

  // Sets are made ahead once the input has shown itself long enough, and its
  // sets slow enough, to be worth the threads; a short run makes them in turn.
  std::optional<SetsAhead> ahead;
  bool mayRunAhead = several && window_.MayRunSetsAhead() && SetsAhead::Workers() > 0;
  std::size_t bytesInTurn = 0;
  // What is made shows before the input is waited for.
  std::function<void()> finishAhead;
  if (mayRunAhead) {
    finishAhead = [&ahead] {
      if (ahead) (void)ahead->Finish();
    };
  }
  const BeforeWaitHook hook(*lines, finishAhead);

  const auto started = std::chrono::steady_clock::now();
  for (int set = 1; have; ++set) {
    if (mayRunAhead && !ahead) {
      bytesInTurn += line.made ? static_cast<std::size_t>(line.text.size()) : line.bytes.size();
      if (bytesInTurn >= SetsAhead::WorthFromBytes) {
        const auto read = static_cast<std::int64_t>(bytesInTurn);
        if (SetsAhead::Pays(set - 1, std::chrono::steady_clock::now() - started, read, STD::NextRecord(ProtocolFile) - 1)) {
          ahead.emplace(window_, SetsAhead::Workers(), several, window_.WantsModels());
          if (!ahead->Started()) ahead.reset();
        }
        mayRunAhead = ahead.has_value();
      }
    }
    if (ahead) {
      if (!ahead->Add(line, set)) return false;  // takes the line, leaves a spare one
    } else {
      NormaliseRaw(line, line_);
      if (!RunSetInTurn(line, set, several)) return false;
    }
    try {
      if (secondRead) {
        std::swap(line, second);
        secondRead = false;
      } else {
        have = lines->NextRaw(line);
      }
      if (have && set == std::numeric_limits<int>::max()) {
        throw RunError(Overflow, QStringLiteral("Die Eingabe hat mehr als %1 Klauselmengen.").arg(set));
      }
    } catch (...) {
      // The sets before the failing line are written first, as in turn.
      if (ahead && !ahead->Finish()) return false;
      throw;
    }
  }
  if (ahead) {
    if (!ahead->Finish()) return false;
    ahead->LetGo();  // the threads end while the document is closed
  }
  // Input cut off by the end of the program does not end the run.
  if (window_.Ended()) return false;

  STD::PutLine(ProtocolFile, Protocol::ClosingLine);
  window_.SetCommand1Caption(StartCaption);
  window_.SetCaption(IdleTitle);
  STD::CloseAll();
  return true;
}

bool RunClauseSet(Engine& engine, Window& window, QStringView line, const RawLine& raw, bool check, int set,
                  bool several, std::string& heading) {
  const std::uint8_t channel = engine.Channel();
  if (several) {
    Protocol::SetHeading(set, heading);
    STD::PutLine(channel, heading);
  }
  std::optional<FormulaSet> formula;
  if (window.ReadsFormulas()) {
    formula.emplace(engine, line, set);
  } else {
    TypedLine typed;
    if (check) {
      typed.number = raw.number;
      typed.column = raw.column;
      if (raw.made) {
        typed.text = raw.typed;
      } else {
        typed.bytes = raw.bytes;
        typed.ended = raw.ended;
      }
    }
    // A source that has no line as typed gives nothing to check.
    engine.ReadClauseSet(line, set, check && (!raw.made || !raw.typed.isNull()) ? &typed : nullptr);
  }
  while (window.CaptionIs(ActiveTitle)) {
    engine.RemoveTautologies();
    engine.CheckEnd();
    const bool stepped = window.CaptionIs(ActiveTitle) && engine.NextVariable();
    // With no variable left to eliminate, the next cycle changes nothing.
    const bool stalled = !stepped && window.CaptionIs(ActiveTitle);
    if (stalled && window.EndsStalledSets() && !window.Ended()) engine.EndUndecided();
    window.DoEvents(stalled && window.CaptionIs(ActiveTitle));
    if (window.Ended()) return false;
  }
  if (formula) formula->Finish(engine.Outcome());
  if (several) STD::PutLine(channel, Protocol::SetSpacing);
  return true;
}

bool RunDriver::RunSetInTurn(const RawLine& raw, int set, bool several) {
  if (!RunClauseSet(*engine_, window_, line_, raw, checksInput_, set, several, heading_)) return false;
  const SetOutcome& outcome = engine_->Outcome();
  if (outcome.verdict != Verdict::Satisfiable && outcome.verdict != Verdict::Unsatisfiable) {
    // A cancelled set goes out before the run goes on; the run does not wait
    // for it, as a run may cancel or stop thousands of sets.
    STD::StartFlush(ProtocolFile);
  }
  window_.SetDone(set, outcome);
  return true;
}

}  // namespace Kalotrax
