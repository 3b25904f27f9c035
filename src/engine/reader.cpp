// Reading one clause-set line into the clause list.

#include <vector>

#include "engine/engine.h"
#include "engine/literal_marks.h"
#include "engine/number_reading.h"
#include "protocol/clause_set_text.h"
#include "protocol/protocol.h"
#include "support/run_error.h"
#include "support/std.h"

namespace Kalotrax {
namespace {

// The first `c` in `text`, -1 if none: a plain loop, as the texts are short.
qsizetype Find(QStringView text, char16_t c) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].unicode() == c) return i;
  }
  return -1;
}

bool HoldsBrace(QStringView text) {
  for (const QChar c : text) {
    if (c == QLatin1Char('{') || c == QLatin1Char('}')) return true;
  }
  return false;
}

bool OnlyIgnoredSpace(QStringView text) {
  for (const QChar c : text) {
    if (!IsIgnoredSpace(c)) return false;
  }
  return true;
}

// One clause text, its braces already removed: each comma ends a piece, and
// every piece is one literal.
void ReadClause(QStringView text, Klausel& clause, LiteralMarks& seen, int setNumber) {
  seen.Clear();
  // An empty clause stays empty, also when blanks surround its braces.
  if (OnlyIgnoredSpace(text)) return;
  while (!text.isEmpty()) {
    const qsizetype q = Find(text, u',');
    const NumberReading number = ReadNumber(q < 0 ? text : text.left(q));
    if (!number.value) {
      throw RunError(Overflow, QStringLiteral("Die Zahl %1 in der Klauselmenge %2 liegt außerhalb des "
                                              "Bereichs von -32768 bis 32767.")
                                   .arg(QString::fromStdString(number.text))
                                   .arg(setNumber));
    }
    if (seen.Insert(*number.value)) clause.AddNew(*number.value);
    text = q < 0 ? QStringView() : text.mid(q + 1);
  }
}

// The line in lower case without any x. ASCII, the usual case, in one pass.
// `text` is reused, so that reading a line allocates nothing in the usual case.
// ASCII, the usual case, in one pass; anything else takes the general way.
void ReadableText(const QString& line, QString& text) {
  text.resize(line.size());
  QChar* out = text.data();
  for (const QChar c : line) {
    char16_t u = c.unicode();
    if (u >= 0x80) {
      text = line.toLower().remove(QLatin1Char('x'));
      return;
    }
    if (u >= u'A' && u <= u'Z') u = static_cast<char16_t>(u + (u'a' - u'A'));
    *out = QChar(u);
    out += u != u'x';
  }
  text.truncate(out - text.constData());
}

}  // namespace

void Engine::ReadClauseSet(QString& line, int setNumber) {
  clauses_.Reset();
  window_.SetCommand1Caption(CancelCaption);
  window_.SetCaption(ActiveTitle);
  currentVar_ = 0;
  decided_ = false;
  verdict_ = Verdict::Undecided;
  stopReason_.clear();

  // Every x and X goes before anything is read.
  ReadableText(line, readable_);
  const QString& text = readable_;
  line.truncate(0);  // consumed; its room stays for the next line

  try {
    qsizetype at = 0;  // start of the rest
    while (at < text.size()) {
      QStringView rest = QStringView(text).mid(at);
      qsizetype p = Find(rest, u'}');
      if (p < 0) {
        // No closing brace left: the rest is one last clause, unless it is
        // only the blank left behind a trailing comma.
        if (OnlyIgnoredSpace(rest)) break;
        p = rest.size() - 1;
      }
      QStringView clauseText = rest.left(p + 1);
      at += p + 1;
      // Without its braces; a copy is made only when one stands inside. The
      // blanks before an opening brace are ignored when the number is read.
      while (!clauseText.isEmpty() && (clauseText.front() == QLatin1Char('{') || IsIgnoredSpace(clauseText.front())))
        clauseText = clauseText.mid(1);
      while (clauseText.endsWith(QLatin1Char('}'))) clauseText.chop(1);
      if (HoldsBrace(clauseText)) {
        braceless_ = clauseText.toString();
        braceless_.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
        clauseText = braceless_;
      }
      ReadClause(clauseText, clauses_.AddClause(), marks_, setNumber);
      while (at < text.size() && text.at(at) == QLatin1Char(',')) ++at;
    }
  } catch (const LimitExceeded& limit) {
    Stop(limit.reason);
    return;
  }

  static const std::string head = Protocol::IntroductionHead();
  static const std::string tail = Protocol::IntroductionTail();
  STD::PutLine(ProtocolFile, head);
  PutClauses();
  STD::PutLine(ProtocolFile, tail);
}

void Engine::Stop(const QString& reason) {
  stopReason_ = reason;
  window_.SetCaption(IdleTitle);
}

}  // namespace Kalotrax
