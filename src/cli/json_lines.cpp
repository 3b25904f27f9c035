// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/json_lines.h"

#include <algorithm>
#include <string>
#include <vector>

#include "cli/cli_window.h"
#include "cli/formula_input.h"
#include "engine/input_check.h"
#include "engine/set_details.h"
#include "formula/conversion_json.h"
#include "picture/layout_json.h"
#include "support/file_name.h"
#include "support/json_writer.h"
#include "support/run_error.h"

namespace Kalotrax {
namespace {

// A name that is no UTF-8 holds characters that stand for its bytes
// (file_name.h); JSON cannot carry them, so its bytes go beside it.
bool IsUtf8Name(QStringView name) {
  return std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; });
}

// Writes the name under `key`, null when it is empty, and adds `bytesKey` only for a name that is
// no UTF-8, so a reader can take that key's presence as the sign. Base64 is plain ASCII and needs
// no escaping.
void Name(JsonWriter& json, std::string_view key, std::string_view bytesKey, const QString& name) {
  json.Key(key).TextOrNull(name);
  if (!IsUtf8Name(name)) json.Key(bytesKey).String(QString::fromLatin1(NameBytes(name).toBase64()));
}

// Takes the finished text out of the writer and closes it with LF. Each public function here
// returns through it, so the objects stay one to a line.
QByteArray Line(JsonWriter& json) { return json.Take() + '\n'; }

// Writes into the object that is open at the call. Without warnings the key is missing altogether,
// not an empty array.
void Warnings(JsonWriter& json, std::span<const JsonWarning> warnings) {
  if (warnings.empty()) return;
  json.Key("warnings").BeginArray();
  for (const JsonWarning& w : warnings) {
    json.BeginObject().Key("kind").String(w.kind).Key("line");
    // Lines and columns count from 1, so 0 means that no place is known and becomes null; the key
    // itself is always written.
    w.line > 0 ? json.Int(w.line) : json.Null();
    json.Key("column");
    w.column > 0 ? json.Int(w.column) : json.Null();
    json.Key("text").String(w.text);
    if (!w.hint.isEmpty()) json.Key("hint").String(w.hint);
    json.EndObject();
  }
  json.EndArray();
}

// The name of a warning's kind in the JSON: "passed_over", ...
QString WarningKindName(WarningKind kind) {
  // There is no default, so a compiler that warns of unhandled enumerators points here when a kind
  // is added. The words are part of the output, and renaming one changes what readers of the JSON
  // see.
  switch (kind) {
    case WarningKind::PassedOver:
      return QStringLiteral("passed_over");
    case WarningKind::DigitsApart:
      return QStringLiteral("digits_apart");
    case WarningKind::NoNumber:
      return QStringLiteral("no_number");
    case WarningKind::Fraction:
      return QStringLiteral("fraction");
    case WarningKind::MissingComma:
      return QStringLiteral("missing_comma");
    case WarningKind::VariableRange:
      return QStringLiteral("variable_range");
    case WarningKind::MissingBrace:
      return QStringLiteral("missing_brace");
    case WarningKind::SurplusBrace:
      return QStringLiteral("surplus_brace");
    case WarningKind::OutsideBraces:
      return QStringLiteral("outside_braces");
    case WarningKind::Dimacs:
      return QStringLiteral("dimacs");
    case WarningKind::EmptySet:
      return QStringLiteral("empty_set");
    case WarningKind::MixedNames:
      return QStringLiteral("mixed_names");
    case WarningKind::TooManyNames:
      return QStringLiteral("too_many_names");
    case WarningKind::Formula:
      return QStringLiteral("formula");
  }
  return QString();
}

// Writes only the value, so the caller must have written a key or opened an array before. The sign
// of a literal is its negation: [1, -2].
void Literals(JsonWriter& json, std::span<const Literal> clause) {
  json.BeginArray();
  for (const Literal l : clause) json.Int(l);
  json.EndArray();
}

// An array of arrays: the clauses {1, -2} and {3} become [[1,-2],[3]], and an empty clause becomes
// [].
void Clauses(JsonWriter& json, std::span<const ClauseLiterals> clauses) {
  json.BeginArray();
  for (const ClauseLiterals& c : clauses) Literals(json, c);
  json.EndArray();
}

// Ende leaves the switch for the return below it, which also gives the function a value on every
// path.
std::string_view StepKindName(Step::Kind kind) {
  switch (kind) {
    case Step::Kind::Tautologie:
      return "tautologie";
    case Step::Kind::Resolution:
      return "resolution";
    case Step::Kind::Rein:
      return "rein";
    case Step::Kind::Ende:
      break;
  }
  return "ende";
}

void VariableOrNull(JsonWriter& json, int variable) { variable != 0 ? json.Int(variable) : json.Null(); }

// "from" holds the two parent clauses written out as literals, not references to them. Tautologies
// stay in the list and are marked. "resolventsMore" is written even when it is 0.
void Resolvents(JsonWriter& json, const StepRecord& step) {
  json.Key("resolvents").BeginArray();
  for (const Resolvent& r : step.resolvents) {
    json.BeginObject().Key("clause");
    Literals(json, r.clause);
    json.Key("from").BeginArray();
    Literals(json, r.from1);
    Literals(json, r.from2);
    json.EndArray().Key("tautology").Bool(r.tautology).EndObject();
  }
  json.EndArray().Key("resolventsMore").Int(step.resolventsMore);
}

void Steps(JsonWriter& json, std::span<const StepRecord> steps) {
  json.Key("steps").BeginArray();
  for (const StepRecord& step : steps) {
    json.BeginObject().Key("kind").String(QString::fromLatin1(StepKindName(step.kind))).Key("variable");
    VariableOrNull(json, step.variable);
    json.Key("clauses");
    Clauses(json, step.clauses);
    json.Key("more").Int(step.more);
    // Only a step of kind Rein carries a value, written as 1 or 0 like the values of the model.
    if (step.kind == Step::Kind::Rein) json.Key("value").Int(step.value ? 1 : 0);
    // With no resolvents recorded the whole group is left out, "resolventsMore" included.
    if (step.kind == Step::Kind::Resolution && !step.resolvents.empty()) Resolvents(json, step);
    json.EndObject();
  }
  json.EndArray();
}

// The proof's lines, or null when there are more than the document writes.
void Proof(JsonWriter& json, const ResolutionProof& proof) {
  json.Key("proof");
  // The length is written below in either case, so a reader who finds null still learns how long
  // the proof is.
  if (proof.size() > MaxProofLines) {
    json.Null();
  } else {
    json.BeginArray();
    // Raised before it is written, so the proof's lines count from 1.
    int line = 0;
    for (const ProofLine& p : proof) {
      json.BeginObject().Key("line").Int(++line).Key("clause");
      Literals(json, p.clause);
      json.Key("from");
      // A given clause has null for "from" and no "variable" at all; a derived one has both.
      if (p.Given()) {
        json.Null();
      } else {
        json.BeginArray().Int(p.from1).Int(p.from2).EndArray().Key("variable").Int(p.variable);
      }
      json.EndObject();
    }
    json.EndArray();
  }
  json.Key("proofLength").Int(static_cast<std::int64_t>(proof.size()));
}

std::string_view ReasonName(ReasonKind reason) {
  switch (reason) {
    case ReasonKind::Rein:
      return "rein";
    case ReasonKind::Resolution:
      return "resolution";
    case ReasonKind::Frei:
      break;
  }
  return "frei";
}

void ReasonedAssignment(JsonWriter& json, std::span<const ReasonedValue> assignment) {
  json.Key("assignment").BeginArray();
  for (const ReasonedValue& v : assignment) {
    json.BeginObject().Key("variable").Int(v.variable).Key("value").Int(v.value ? 1 : 0).Key("step");
    // Step 0 means that no step set the value and becomes null.
    v.step != 0 ? json.Int(v.step) : json.Null();
    json.Key("reason").String(QString::fromLatin1(ReasonName(v.reason))).Key("clauses");
    Clauses(json, v.clauses);
    // Unlike "more" of a step, this count appears only when clauses were left out.
    if (v.more > 0) json.Key("clausesMore").Int(v.more);
    json.EndObject();
  }
  json.EndArray();
}

// What the run recorded of the set beyond its verdict.
void Details(JsonWriter& json, const SetOutcome& outcome, const JsonDetails& wanted) {
  // Takes precedence over the other two switches: a set marked this way shows neither steps nor
  // solution, even if they were recorded.
  if (wanted.omitted) {
    json.Key("detailsOmitted").Bool(true);
    return;
  }
  // The conversion belongs to the outcome and not to its details, so it has to come before the
  // return for a set without details.
  if (wanted.steps && outcome.conversion) PutConversionJson(json.Key("conversion"), *outcome.conversion);
  if (!outcome.details) return;
  const SetDetails& details = *outcome.details;
  if (wanted.steps) {
    json.Key("given");
    Clauses(json, details.given);
    if (details.givenMore > 0) json.Key("givenMore").Int(details.givenMore);
    Steps(json, details.steps);
  }
  if (!wanted.solution) return;
  // The verdict decides which solution is shown: proof and layout for an unsatisfiable set, the
  // assignment for a satisfiable one. Any other verdict gets none of them.
  if (outcome.verdict == Verdict::Unsatisfiable && details.proof) Proof(json, *details.proof);
  if (outcome.verdict == Verdict::Unsatisfiable && details.layout) {
    json.Key("layout");
    PutLayoutJson(json, *details.layout);
  }
  if (outcome.verdict == Verdict::Satisfiable) ReasonedAssignment(json, details.assignment);
}

// "stop": {"kind": "klauseln" | "literale" | "keine_variable", "variable": k or null, "limit": n or null}.
void Stop(JsonWriter& json, const SetOutcome& outcome) {
  // Called only for a set that has a stop kind. Running out of variables is no limit reached, so
  // both "variable" and "limit" are null for it; the other kinds name MaxCount as the limit.
  const bool limit = outcome.stop != StopKind::NoVariable;
  json.Key("stop").BeginObject().Key("kind").String(outcome.stop == StopKind::Clauses    ? QStringLiteral("klauseln")
                                                    : outcome.stop == StopKind::Literals ? QStringLiteral("literale")
                                                                                         : QStringLiteral("keine_variable"));
  json.Key("variable");
  // A limit can also be hit with no variable recorded, which gives null here as well.
  limit && outcome.variable > 0 ? json.Int(outcome.variable) : json.Null();
  json.Key("limit");
  limit ? json.Int(MaxCount) : json.Null();
  json.EndObject();
}

}  // namespace

// Builds the object in a fixed order, from the verdict over model, names and read text to warnings
// and details. Most keys depend on the outcome and are left out when they have nothing to say, so
// a reader must expect them to be missing.
QByteArray SetJsonLine(int set, const SetOutcome& outcome, bool withModel, bool withRead,
                       std::span<const JsonWarning> warnings, const JsonDetails& details) {
  JsonWriter json;
  json.BeginObject().Key("set").Int(set).Key("verdict").String(VerdictWord(outcome.verdict));
  if (!outcome.reason.isEmpty()) json.Key("reason").String(ReasonText(outcome));
  if (outcome.stop != StopKind::None) Stop(json, outcome);
  if (!outcome.formula.isEmpty()) json.Key("formula").String(outcome.formula);
  if (outcome.question != Question::None) {
    json.Key("question").String(QuestionName(outcome.question)).Key("answer");
    // The answer is optional: false is an answer, null says that the question was put but not
    // decided.
    outcome.answer ? json.Bool(*outcome.answer) : json.Null();
  }
  if (outcome.verdict == Verdict::Satisfiable && withModel) {
    json.Key("model").BeginObject();
    for (const Assignment& a : outcome.model) {
      // Without names the key is the variable's number as text, since JSON keys are strings: {"1":
      // 1, "2": 0}.
      outcome.names.empty() ? json.Key(std::to_string(a.variable)) : json.Key(VariableName(outcome.names, a.variable));
      json.Int(a.value ? 1 : 0);
    }
    json.EndObject();
  }
  if (!outcome.names.empty()) {
    json.Key("names").BeginObject();
    // The vector starts at 0 and the variables at 1: the names A and B become {"1": "A", "2":
    // "B"}.
    for (std::size_t v = 0; v < outcome.names.size(); ++v) json.Key(std::to_string(v + 1)).String(outcome.names[v]);
    json.EndObject();
  }
  // A formula gives at least one clause: an empty set as read is one whose
  // conversion stopped before anything could be read.
  const bool nothingRead = !outcome.formula.isEmpty() && outcome.read.isEmpty();
  // Null keeps this case apart from an empty string, which is written for a set given as clauses
  // that reads as nothing.
  if (withRead && nothingRead) {
    json.Key("read").Null();
  } else if (withRead) {
    json.Key("read").String(outcome.read);
  }
  // The input check's warnings first, then those of a DIMACS set.
  std::vector<JsonWarning> all;
  all.reserve(outcome.warnings.size() + warnings.size());
  // The hint travels in its own field and is not appended to the text, so that a reader can show
  // either one alone.
  for (const InputWarning& w : outcome.warnings) all.push_back({WarningKindName(w.kind), w.line, w.column, w.text, WarningHint(w)});
  all.insert(all.end(), warnings.begin(), warnings.end());
  Warnings(json, all);
  Details(json, outcome, details);
  json.EndObject();
  return Line(json);
}

QByteArray PagesJsonLine(int pages) {
  JsonWriter json;
  json.BeginObject().Key("pages").Int(pages).EndObject();
  return Line(json);
}

QByteArray RunJsonLine(const QString& document, const QString& pdf, const QString& error, ErrorKind kind,
                       std::span<const JsonWarning> warnings) {
  JsonWriter json;
  json.BeginObject();
  Name(json, "document", "document_bytes", document);
  Name(json, "pdf", "pdf_bytes", pdf);
  json.Key("error").TextOrNull(error);
  // `kind` counts only beside an error; with an empty `error` it is ignored and the key is
  // missing.
  if (!error.isEmpty()) json.Key("errorKind").String(QString::fromLatin1(ErrorKindWord(kind)));
  Warnings(json, warnings);
  json.EndObject();
  return Line(json);
}

// Document and PDF are null because the formulas are checked before the run begins.
QByteArray FormulaErrorJsonLine(const FormulaInputError& error) {
  JsonWriter json;
  json.BeginObject().Key("document").Null().Key("pdf").Null().Key("error").String(error.message());
  json.Key("errorKind").String(QString::fromLatin1(ErrorKindWord(error.kind())));
  // The place of the first bad line, which "errors" lists again as its first element. Both values
  // come from the front of the error's list, so that list must not be empty; ReadFormulaLines
  // throws only when it has an entry.
  json.Key("line").Int(error.line()).Key("column").Int(error.column());
  json.Key("errors").BeginArray();
  for (const FormulaLineError& e : error.All()) {
    json.BeginObject().Key("line").Int(e.line).Key("column").Int(e.column).Key("text").String(e.text).EndObject();
  }
  json.EndArray().EndObject();
  return Line(json);
}

}  // namespace Kalotrax
