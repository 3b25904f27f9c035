// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formula/conversion_json.h"

#include "support/json_writer.h"

namespace Kalotrax {
namespace {

using Kind = Formula::Kind;

// Writes a question's recorded conversion steps as a JSON array, one object per step in their
// order. PutStep picks the members by the step's kind and passes formulas to PutKept, which writes
// null for one that was not kept and otherwise lets PutFormula walk the tree. All of them write to
// the same JsonWriter in turn, so a key must be followed by exactly one value.
std::string_view OperatorName(Kind kind) {
  switch (kind) {
    case Kind::Not:
      return "not";
    case Kind::And:
      return "and";
    case Kind::Or:
      return "or";
    case Kind::Implies:
      return "implies";
    case Kind::Equivalent:
    case Kind::Literal:
      break;
  }
  // Serves Equivalent alone: PutFormula writes a literal and returns before it asks for a name.
  return "equivalent";
}

// Recurses once per level of the tree until it meets literals: -x1 & x2 gives {"and": [-1, 2]},
// and --x1 gives {"not": -1}.
void PutFormula(JsonWriter& json, const Formula& formula) {
  if (formula.kind == Kind::Literal) {
    json.Int(formula.literal);
    return;
  }
  json.BeginObject().Key(OperatorName(formula.kind));
  if (formula.kind == Kind::Not) {
    PutFormula(json, formula.args[0]);
  } else {
    json.BeginArray();
    for (const Formula& a : formula.args) PutFormula(json, a);
    json.EndArray();
  }
  json.EndObject();
}

void PutKept(JsonWriter& json, const std::optional<Formula>& formula) {
  // The cast gives both branches the type void, as PutFormula returns nothing.
  formula ? PutFormula(json, *formula) : static_cast<void>(json.Null());
}

std::string_view RuleName(ConversionRule rule) {
  switch (rule) {
    case ConversionRule::AsRead:
      return "gelesen";
    case ConversionRule::Equivalences:
      return "aequivalenzen";
    case ConversionRule::Implications:
      return "implikationen";
    case ConversionRule::Negations:
      return "negationen";
    case ConversionRule::Distribution:
      break;
  }
  return "distribution";
}

void PutStep(JsonWriter& json, Question question, const ConversionStep& step) {
  json.BeginObject().Key("kind");
  switch (step.kind) {
    case ConversionStep::Kind::Question:
      json.String(u"frage").Key("question").String(QuestionName(question)).Key("premises").BeginArray();
      // The last entry is the conclusion, so of three formulas 0 and 1 are premises; back() below
      // needs at least one entry.
      for (std::size_t i = 0; i + 1 < step.formulas.size(); ++i) PutKept(json, step.formulas[i]);
      json.EndArray().Key("conclusion");
      PutKept(json, step.formulas.back());
      break;
    case ConversionStep::Kind::Rule:
      json.String(QString::fromLatin1(RuleName(step.rule))).Key("formula");
      PutKept(json, step.formulas.front());
      json.Key("literals").Int(static_cast<std::int64_t>(step.literals));
      break;
    case ConversionStep::Kind::ReadOff:
      json.String(u"klauseln");
      break;
    case ConversionStep::Kind::Stop:
      json.String(u"abbruch").Key("step").String(QString::fromLatin1(RuleName(step.rule)));
      json.Key("unit").String(step.clauses ? u"klauseln" : u"literale").Key("count");
      // Null keeps a size that could not be counted from reading as zero.
      step.count > 0 ? json.Int(static_cast<std::int64_t>(step.count)) : json.Null();
      json.Key("limit").Int(static_cast<std::int64_t>(step.limit));
      break;
  }
  json.EndObject();
}

}  // namespace

void PutConversionJson(JsonWriter& json, const ConversionSteps& conversion) {
  json.BeginArray();
  for (const ConversionStep& step : conversion.steps) PutStep(json, conversion.question, step);
  json.EndArray();
}

}  // namespace Kalotrax
