// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run_driver.h"

#include <algorithm>
#include <new>
#include <utility>

#include "engine/engine.h"
#include "protocol/protocol.h"
#include "support/run_error.h"
#include "support/std.h"
#include "support/text_search.h"

namespace Kalotrax {

namespace {

// The index of the next CR LF from `from` on, -1 if none.
qsizetype NextLineBreak(const QString& text, qsizetype from) { return STD::FindText(text, u"\r\n", from); }

}  // namespace

QString NormaliseClauseText(const QString& text1) {
  const QString crlf = STD::NewLine();
  const QStringList pairs = {STD::Repeat(crlf, STD::NumText(2)), crlf,
                             QStringLiteral(" "),                QString(),
                             QStringLiteral(","),                QStringLiteral(", "),
                             QStringLiteral("x"),                QStringLiteral("X")};
  // Joined in a room of the right size: the text may be megabytes long.
  QString framed;
  framed.reserve(text1.size() + 2 * crlf.size());
  framed.append(crlf).append(text1).append(crlf);
  return STD::ReplacePairs(std::move(framed), pairs);
}

QString OutputFileName(const QString& text2) {
  // Only the file's own name is upper-cased: on a case-sensitive file system
  // the folder part must stay as typed.
  const qsizetype slash = text2.lastIndexOf(QLatin1Char('/'));
  QString name = text2.left(slash + 1) + text2.mid(slash + 1).toUpper();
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
    message = QStringLiteral("Nicht genügend Arbeitsspeicher für diesen Lauf.");
  }
  // An error ends the run, not the program: the document keeps what was
  // written, and the window is idle again.
  STD::CloseAllQuietly();
  window_.SetCommand1Caption(StartCaption);
  window_.SetCaption(IdleTitle);
  window_.ReportError(message);
}

bool RunDriver::RunSets() {
  const QString crlf = STD::NewLine();
  QString text = NormaliseClauseText(window_.Text1());
  const int setCount = STD::CountOf(text, crlf) - 1;
  // The normalised text begins and ends with CR LF, and each line lies
  // between two of them. The field shows it without the outer two, cut off
  // in place so that the window shares the text instead of holding a copy.
  text.chop(2);
  text.remove(0, 2);
  window_.SetText1(text);

  window_.SetText2(OutputFileName(window_.Text2()));
  engine_->RecordModels(window_.WantsModels());

  if (window_.ProtocolDescriptor() >= 0) {
    STD::AttachDescriptor(ProtocolFile, window_.ProtocolDescriptor(), QStringLiteral("Standardausgabe"));
  } else {
    STD::OpenFile(window_.Text2(), ProtocolFile, QStringLiteral("Random"), 1);
  }
  for (const std::string_view line : Protocol::Preamble) STD::PutLine(ProtocolFile, line);

  // Walking the line breaks in order keeps the cutting linear in the size
  // of the text; the last line ends where the cut-off CR LF stood.
  qsizetype begin = 0;
  for (int i = 1; i <= setCount; ++i) {
    qsizetype end = NextLineBreak(text, begin);
    if (end < 0) end = text.size();
    if (!DoSet(i, setCount, QStringView(text).mid(begin, end - begin))) return false;
    begin = end + 2;
  }

  STD::PutLine(ProtocolFile, Protocol::ClosingLine);
  window_.SetCommand1Caption(StartCaption);
  window_.SetCaption(IdleTitle);
  STD::CloseAll();
  return true;
}

bool RunDriver::DoSet(int set, int setCount, QStringView line) {
  if (setCount > 1) {
    Protocol::SetHeading(set, heading_);
    STD::PutLine(ProtocolFile, heading_);
  }
  // The reader consumes its line; this copy keeps its room from line to line.
  line_.resize(line.size());
  std::copy(line.begin(), line.end(), line_.begin());
  engine_->ReadClauseSet(line_, set);
  while (window_.CaptionIs(ActiveTitle)) {
    engine_->RemoveTautologies();
    engine_->CheckEnd();
    const bool stepped = window_.CaptionIs(ActiveTitle) && engine_->NextVariable();
    // With no variable left to eliminate, the next cycle changes nothing.
    window_.DoEvents(!stepped && window_.CaptionIs(ActiveTitle));
    if (window_.Ended()) return false;
  }
  if (setCount > 1) STD::PutLine(ProtocolFile, Protocol::SetSpacing);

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
