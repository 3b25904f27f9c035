// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/attempt_json.h"

namespace Kalotrax {
namespace {

// Serialises one checked step through chained writer calls. WriteStepCheck adds members to an
// object its caller has already opened and must close, handing clause lists to WriteClauses and
// each remark to WriteFeedback. Both end in WriteClause, where a clause becomes an array of signed
// integers.
void WriteClause(JsonWriter& json, const std::vector<Literal>& clause) {
  json.BeginArray();
  for (const Literal l : clause) json.Int(l);
  json.EndArray();
}

void WriteFeedback(JsonWriter& json, const Feedback& f) {
  json.BeginObject().Key("kind").String(FeedbackKindName(f.kind)).Key("text").String(f.text);
  // For these kinds "clause" is written even when it is empty, so the empty clause shows as []
  // instead of a missing key.
  const bool aboutClause = f.kind == FeedbackKind::MissingResolvent || f.kind == FeedbackKind::MissingClause ||
                           f.kind == FeedbackKind::HoldsVariable || f.kind == FeedbackKind::KeptTautology ||
                           f.kind == FeedbackKind::NoResolvent || f.kind == FeedbackKind::DroppedEarlier;
  if (aboutClause) {
    json.Key("clause");
    WriteClause(json, f.clause);
  }
  if (!f.from.empty()) {
    json.Key("from");
    WriteClauses(json, f.from);
  }
  // 0 means that no step is meant, so the key is left out.
  if (f.step > 0) json.Key("step").Int(f.step);
  if (f.variable > 0) json.Key("variable").Int(f.variable);
  json.EndObject();
}

}  // namespace

void WriteClauses(JsonWriter& json, const ClauseValues& clauses) {
  json.BeginArray();
  for (const auto& clause : clauses) WriteClause(json, clause);
  json.EndArray();
}

void WriteStepCheck(JsonWriter& json, const StepCheck& step) {
  json.Key("line").Int(step.line).Key("steps").BeginArray();
  // Steps 2 to 3 give [2,3]; the test n > 0 leaves the array empty for a check with no step number
  // (first and last 0).
  for (int n = step.first; n <= step.last && n > 0; ++n) json.Int(n);
  json.EndArray().Key("before");
  WriteClauses(json, step.before);
  json.Key("due").BeginObject().Key("kind").String(StepKindName(step.due.kind)).Key("variable");
  // Unlike in a remark, the key stays here, with null for a step without a variable.
  if (step.due.variable > 0) {
    json.Int(step.due.variable);
  } else {
    json.Null();
  }
  if (step.due.kind == StepKind::End) {
    json.Key("verdict").String(VerdictWord(step.verdict));
  } else {
    json.Key("clauses");
    WriteClauses(json, step.expected);
  }
  json.EndObject().Key("right").Bool(step.right).Key("text").String(step.text).Key("feedback").BeginArray();
  for (const Feedback& f : step.feedback) WriteFeedback(json, f);
  json.EndArray();
}

}  // namespace Kalotrax
