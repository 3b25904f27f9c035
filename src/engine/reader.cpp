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
    const qsizetype q = text.indexOf(QLatin1Char(','));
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
  const QString text = line.toLower().remove(QLatin1Char('x'));
  line.clear();

  try {
    qsizetype at = 0;  // start of the rest
    while (at < text.size()) {
      QStringView rest = QStringView(text).mid(at);
      qsizetype p = rest.indexOf(QLatin1Char('}'));
      if (p < 0) {
        // No closing brace left: the rest is one last clause, unless it is
        // only the blank left behind a trailing comma.
        if (OnlyIgnoredSpace(rest)) break;
        p = rest.size() - 1;
      }
      QString clauseText = rest.left(p + 1).toString();
      at += p + 1;
      clauseText.remove(QLatin1Char('{')).remove(QLatin1Char('}'));
      ReadClause(clauseText, clauses_.AddClause(), marks_, setNumber);
      while (at < text.size() && text.at(at) == QLatin1Char(',')) ++at;
    }
  } catch (const LimitExceeded& limit) {
    Stop(limit.reason);
    return;
  }

  STD::PutLine(ProtocolFile, Protocol::IntroductionHead());
  STD::PutLine(ProtocolFile, ClauseSetText(clauses_));
  STD::PutLine(ProtocolFile, Protocol::IntroductionTail());
}

void Engine::Stop(const QString& reason) {
  stopReason_ = reason;
  window_.SetCaption(IdleTitle);
}

}  // namespace Kalotrax
