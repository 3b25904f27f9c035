// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formula/formula_set.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "formula/conversion.h"
#include "formula/conversion_steps.h"
#include "formula/formula_text.h"
#include "protocol/protocol.h"
#include "support/run_error.h"
#include "support/std.h"
#include "support/visible_text.h"

namespace Kalotrax {
namespace {

// Turns one formula line into a clause set for the engine and later relates the engine's verdict
// back to the formula. The constructor does the first half: it reads the line, writes each
// conversion stage to the document and loads the resulting clauses, or stops the set when a size
// limit is passed. Finish does the second half from the members the constructor filled, so the
// test has to run between the two. It checks a model against the formula before conversion and,
// for a question, derives the answer.
std::string Sentence(ConversionRule rule) {
  switch (rule) {
    case ConversionRule::AsRead:
      return Protocol::FormulaAsReadSentence();
    case ConversionRule::Equivalences:
      return Protocol::EquivalenceSentence();
    case ConversionRule::Implications:
      return Protocol::ImplicationSentence();
    case ConversionRule::Negations:
      return Protocol::NegationSentence();
    case ConversionRule::Distribution:
      return Protocol::DistributionSentence();
  }
  return {};
}

// A count at or above SizeCap is passed on as 0 instead of as a figure.
std::string StopSentence(const ConversionStop& stop) {
  const std::uint64_t count = stop.count < ConversionSizes::SizeCap ? stop.count : 0;
  if (stop.clauses) {
    return Protocol::ConversionStopSentence(Protocol::NormalFormSubject(), count, MaxCount, "Klauseln");
  }
  // The literal limit can be hit at different stages, and the subject names the form that was too
  // large; rules after Equivalences all count as the normal form.
  const std::string subject = stop.rule == ConversionRule::AsRead         ? Protocol::FormulaSubject()
                              : stop.rule == ConversionRule::Equivalences ? Protocol::RewrittenSubject()
                                                                          : Protocol::NormalFormSubject();
  return Protocol::ConversionStopSentence(subject, count, MaxFormulaLiterals, "Literale");
}

// The formula `line` of the set `set`, which was read whole and checked
// before the run began.
ReadFormula CheckedFormula(QStringView line, int set) {
  // The line already passed a check before the run, so a syntax error here is reported as an
  // internal error, not as the user's.
  try {
    return CheckFormula(line, MaxFormulaLiterals);
  } catch (const FormulaSyntaxError& error) {
    throw RunError(ErrorKind::Internal, InvalidArgument,
                   QStringLiteral("Interner Fehler: die Formel %1 ist nicht lesbar (Spalte %2: %3)")
                       .arg(set)
                       .arg(error.column())
                       .arg(error.message()));
  }
}

}  // namespace

FormulaSet::FormulaSet(Engine& engine, QStringView line, int set) : engine_(engine), set_(set) {
  ReadFormula read = CheckedFormula(line, set);
  // Has to exist before the first Keep, which drops its step while this is null.
  if (engine.Recorded().steps) steps_ = std::make_shared<ConversionSteps>(ConversionSteps{read.question, {}});
  Document& document = engine.Output();
  int number = 0;
  // One counter numbers all steps, the closing stop included: a question takes 1 and the first
  // stage 2, while a plain formula's first stage takes 1.
  const auto heading = [&] { document.PutLine(Protocol::ConversionHeading(++number)); };
  // Ends the set in the document, the recorded steps and the engine alike. The constructor must
  // return right after it, leaving reading_ at its initial Decided.
  const auto stop = [&](const ConversionStop& why) {
    heading();
    document.PutLine(StopSentence(why));
    Keep({ConversionStep::Kind::Stop, why.rule, {}, 0, why.clauses,
          why.count < ConversionSizes::SizeCap ? why.count : 0, why.clauses ? std::uint64_t{MaxCount} : MaxFormulaLiterals});
    engine.Stop(why.clauses ? TooManyClauses().reason()
                            : QStringLiteral("mehr als %1 Literale in der Formel").arg(MaxFormulaLiterals));
  };
  // Set before the size check, so that Finish can report the question even when the formula was
  // not built.
  question_ = read.question;
  if (!read.formula) {
    // Too long to be built: the run names it by its beginning.
    shown_ = VisibleText(line.trimmed(), ShownCharacters);
    stop(ConversionStop{ConversionRule::AsRead, false, read.literals});
    return;
  }
  formula_ = std::move(*read.formula);
  premises_ = std::move(read.premises);
  names_ = std::move(read.names);
  conclusion_ = std::move(read.conclusion);
  if (question_ != Question::None) {
    heading();
    PutQuestion(document);
    // Premises in order, the conclusion last: "F1; F2 |= G" is kept as F1, F2, G.
    std::vector<std::optional<Formula>> asked;
    for (const Formula& f : premises_) asked.push_back(KeptFormula(f));
    asked.push_back(KeptFormula(*conclusion_));
    Keep({ConversionStep::Kind::Question, ConversionRule::AsRead, std::move(asked)});
    // The answer no names its counterexample.
    modelsAsked_ = engine.RecordsModels();
    // This changes the engine's own setting, so the former value is saved first and Finish puts it
    // back. The return for an overlong formula comes earlier and has nothing to restore.
    engine.RecordModels(true);
  }
  const Conversion conversion = ConvertFormula(formula_, [&](ConversionRule rule, const Formula& formula) {
    heading();
    document.PutLine(Sentence(rule));
    std::vector<std::string> lines = FormulaLatexLines(formula, names_.get());
    // FormulaLatexLines returns at least its closing line, so back() exists even for a single
    // literal.
    lines.back() += "\r\n";
    for (const std::string& l : lines) document.PutLine(l);
    // Keep tests steps_ too, but testing here saves copying the formula and counting its literals
    // when nothing is recorded.
    if (steps_) Keep({ConversionStep::Kind::Rule, rule, {KeptFormula(formula)}, LiteralCount(formula)});
  });
  if (conversion.stop) {
    stop(*conversion.stop);
    return;
  }
  heading();
  document.PutLine(Protocol::ReadOffSentence());
  Keep({ConversionStep::Kind::ReadOff});
  document.PutLine(Protocol::IntroductionSpacing);
  // The engine gets the names before the clauses that use them. The pointer is shared, not moved
  // away, because Answer and PlainText still need it.
  engine.GiveNames(names_);
  reading_ = engine.LoadClauseSet(conversion.clauses, set);
}

void FormulaSet::Keep(ConversionStep step) {
  if (steps_) steps_->steps.push_back(std::move(step));
}

// With two premises the order is opening sentence, F1, sentence 2, F2, sentence 0, G; index 0
// stands for the conclusion. Without premises the conclusion follows the opening sentence
// directly.
void FormulaSet::PutQuestion(Document& document) const {
  const int premises = static_cast<int>(premises_.size());
  const auto put = [&document, this](const Formula& formula) {
    std::vector<std::string> lines = FormulaLatexLines(formula, names_.get());
    lines.back() += "\r\n";
    for (const std::string& l : lines) document.PutLine(l);
  };
  document.PutLine(Protocol::QuestionSentence(premises));
  for (int i = 0; i < premises; ++i) {
    if (i > 0) document.PutLine(Protocol::QuestionFormulaSentence(premises, i + 1));
    put(premises_[static_cast<std::size_t>(i)]);
  }
  if (premises > 0) document.PutLine(Protocol::QuestionFormulaSentence(premises, 0));
  put(*conclusion_);
}

// The tested formula joins the premises with the negated conclusion, so unsatisfiable means yes.
// Finish calls this only for a decided verdict, hence anything else means no.
void FormulaSet::Answer(SetOutcome& outcome) const {
  const bool yes = outcome.verdict == Verdict::Unsatisfiable;
  outcome.answer = yes;
  std::string assignment;
  if (!yes) {
    // The counterexample makes every premise true and the conclusion false.
    const auto value = [&outcome](int variable) {
      // The binary search needs the model sorted by variable. A variable it lacks counts as false
      // here, whereas CheckModel throws for one.
      const auto at = std::lower_bound(outcome.model.begin(), outcome.model.end(), variable,
                                       [](const Assignment& a, int v) { return a.variable < v; });
      return at != outcome.model.end() && at->variable == variable && at->value;
    };
    // Without premises this is true, so for "|= F" only a false F makes the counterexample hold.
    const bool premisesTrue =
        std::all_of(premises_.begin(), premises_.end(), [&value](const Formula& f) { return Evaluate(f, value); });
    if (!premisesTrue || Evaluate(*conclusion_, value)) {
      throw RunError(ErrorKind::Internal, InvalidArgument, QStringLiteral("Interner Fehler: Das Gegenbeispiel der Formel %1 widerlegt die "
                                                     "Frage nicht; es wird nicht ausgegeben.")
                                          .arg(set_));
    }
    for (const Assignment& a : outcome.model) {
      if (!assignment.empty()) assignment += ", ";
      const std::string variable = names_ ? names_->Of(a.variable).Latex() : Protocol::VariableLatex(a.variable);
      assignment += "$" + variable + " = " + (a.value ? "1" : "0") + "$";
    }
  }
  engine_.Output().PutLine(Protocol::AnswerParagraph(static_cast<int>(premises_.size()), yes, assignment));
}

// A question is rebuilt from its premises and conclusion, because formula_ holds the combined
// formula with the negated conclusion.
QString FormulaSet::PlainText() const {
  if (question_ == Question::None) return FormulaPlainText(formula_, names_.get());
  QStringList premises;
  for (const Formula& f : premises_) premises << FormulaPlainText(f, names_.get());
  return premises.join(QLatin1String("; ")) + (premises.isEmpty() ? QStringLiteral("⊨ ") : QStringLiteral(" ⊨ ")) +
         FormulaPlainText(*conclusion_, names_.get());
}

void FormulaSet::Finish(SetOutcome& outcome) {
  outcome.formula = shown_.isEmpty() ? PlainText() : shown_;
  outcome.question = question_;
  outcome.conversion = steps_;
  // Runs while the model is still there; the end of this method may clear it.
  CheckModel(outcome);
  // A formula too long to be built was never tested: it has no answer.
  if (question_ == Question::None || !shown_.isEmpty()) return;
  if (Decided(outcome.verdict)) Answer(outcome);
  engine_.RecordModels(modelsAsked_);
  // Answer has read the model by now; one recorded only for the question's sake does not stay in
  // the outcome.
  if (!modelsAsked_) outcome.model.clear();
}

void FormulaSet::CheckModel(const SetOutcome& outcome) const {
  if (outcome.model.empty()) return;
  const auto value = [&outcome, this](int variable) {
    const auto at = std::lower_bound(outcome.model.begin(), outcome.model.end(), variable,
                                     [](const Assignment& a, int v) { return a.variable < v; });
    // Only variables the evaluation reaches are looked up: for X1 ∨ X2 with X1 = 1, X2 is never
    // asked for.
    if (at == outcome.model.end() || at->variable != variable) {
      throw RunError(ErrorKind::Internal, InvalidArgument, QStringLiteral("Interner Fehler: die Belegung der Formel %1 nennt X%2 nicht; "
                                                     "sie wird nicht ausgegeben.")
                                          .arg(set_)
                                          .arg(variable));
    }
    return at->value;
  };
  if (!Evaluate(formula_, value)) {
    throw RunError(ErrorKind::Internal, InvalidArgument, QStringLiteral("Interner Fehler: Die aus den Schritten gewonnene Belegung erfüllt "
                                                   "die Formel %1 nicht; sie wird nicht ausgegeben.")
                                        .arg(set_));
  }
}

QString FormulaErrorMessage(const QString& input, qint64 lineNumber, QStringView line,
                            const FormulaSyntaxError& error) {
  // The column counts characters; the mark stands under the place in the line as shown.
  qsizetype units = 0;
  // A surrogate pair is one column but two units: if the first character is such a pair, column 3
  // gives units = 2 + 1 = 3. A column past the end stops at the line's end.
  for (qsizetype column = 1; column < error.column() && units < line.size(); ++column) {
    units += QChar::isHighSurrogate(line[units].unicode()) && units + 1 < line.size() ? 2 : 1;
  }
  const QString before = VisibleText(line.first(units));
  const qsizetype indent = before.toUcs4().size();
  // The last three texts are filled in by one arg call, so a "%5" typed in the line is not taken
  // for a placeholder.
  return QStringLiteral("%1, Zeile %2, Spalte %3: %4\n  %5\n  %6^")
      .arg(VisibleText(input))
      .arg(lineNumber)
      .arg(error.column())
      .arg(error.message(), VisibleText(line), QString(indent, QLatin1Char(' ')));
}

}  // namespace Kalotrax
