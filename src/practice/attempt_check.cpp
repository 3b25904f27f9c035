// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/attempt_check.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>

#include "engine/set_notation.h"
#include "support/run_error.h"
#include "support/limits.h"

namespace Kalotrax {
namespace {

// ===========================================================================
// Sets as sets: a clause by its sorted literals
// ===========================================================================

using ClauseSet = std::set<std::vector<Literal>>;

// Works on its own copy, so the caller's clause keeps the order it was typed in for the messages.
std::vector<Literal> Sorted(std::vector<Literal> clause) {
  std::sort(clause.begin(), clause.end());
  return clause;
}

// Clauses that differ only in the order of their literals fall together: {1,-2} and {-2,1} both
// become the one entry {-2,1}.
ClauseSet SetOf(const ClauseValues& list) {
  ClauseSet set;
  for (const auto& clause : list) set.insert(Sorted(clause));
  return set;
}

bool Tautology(const std::vector<Literal>& clause) {
  return std::any_of(clause.begin(), clause.end(), [&clause](Literal l) {
    // Zero is its own negation and would otherwise find itself and make the clause a tautology.
    return l != 0 && std::find(clause.begin(), clause.end(), static_cast<Literal>(-l)) != clause.end();
  });
}

bool Holds(const std::vector<Literal>& clause, int k) {
  return std::any_of(clause.begin(), clause.end(), [k](Literal l) { return std::abs(int{l}) == k; });
}

// The variables X1 to X99 that the set holds.
std::set<int> VariablesOf(const ClauseSet& set) {
  // The std::set hands the variables out in ascending order, which Follow needs to decide by the
  // first one.
  std::set<int> variables;
  for (const auto& clause : set) {
    for (const Literal l : clause) {
      if (l != 0 && std::abs(int{l}) <= MaxVariable) variables.insert(std::abs(int{l}));
    }
  }
  return variables;
}

struct Resolvent {
  // The literals of both parents without X_k; a is the parent with X_k, b the one with its
  // negation.
  std::vector<Literal> clause;
  std::vector<Literal> a;
  std::vector<Literal> b;
};

// The resolvents on X_k of the pairs of `list`, each with its two clauses.
std::vector<Resolvent> ResolventsOn(const ClauseValues& list, int k) {
  std::vector<Resolvent> resolvents;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (std::find(list[i].begin(), list[i].end(), static_cast<Literal>(k)) == list[i].end()) continue;
    for (const auto& other : list) {
      if (std::find(other.begin(), other.end(), static_cast<Literal>(-k)) == other.end()) continue;
      Resolvent r{{}, list[i], other};
      for (const auto* side : {&list[i], &other}) {
        for (const Literal l : *side) {
          // Both signs of X_k go and a literal common to both parents is taken once: on X1, {1,2}
          // and {-1,2,3} give {2,3}. The order is that of first appearance, so callers sort before
          // they compare.
          if (std::abs(int{l}) != k && std::find(r.clause.begin(), r.clause.end(), l) == r.clause.end()) r.clause.push_back(l);
        }
      }
      resolvents.push_back(std::move(r));
    }
  }
  return resolvents;
}

// What a step on X_v does to `set`: the clauses with X_v go, and with
// `resolve` their resolvents come.
ClauseSet Eliminated(const ClauseSet& set, int v, bool resolve) {
  // The resolvents are made from the full list, including the clauses with X_v that the result
  // leaves out. For {1,2}, {-1,3}, {3} and v = 1 the result is {3} alone, or {3} and {2,3} with
  // resolve.
  ClauseSet result;
  ClauseValues list;
  for (const auto& clause : set) {
    list.push_back(clause);
    if (!Holds(clause, v)) result.insert(clause);
  }
  if (resolve) {
    for (const Resolvent& r : ResolventsOn(list, v)) result.insert(Sorted(r.clause));
  }
  return result;
}

bool IsElimination(StepKind kind) { return kind == StepKind::Resolution || kind == StepKind::PureLiteral; }

QString Quoted(const std::vector<Literal>& clause) { return ClauseNotation(clause); }

// Steps 2 to 2 read "Schritt 2", 2 to 3 "Schritte 2 und 3", and 2 to 4 "Schritte 2 bis 4".
QString StepsText(int first, int last, bool right) {
  const QString verdict = right ? QStringLiteral("richtig") : QStringLiteral("falsch");
  if (first == last) return QStringLiteral("Schritt %1: %2").arg(first).arg(verdict);
  if (last == first + 1) return QStringLiteral("Schritte %1 und %2: %3").arg(first).arg(last).arg(verdict);
  return QStringLiteral("Schritte %1 bis %2: %3").arg(first).arg(last).arg(verdict);
}

// Ignores case, surrounding blanks and one full stop at the end. Any other text gives none, and
// AttemptRun::Next then reads the line as a clause set.
std::optional<Verdict> VerdictWordOf(const QString& line) {
  QString word = line.trimmed().toLower();
  if (word.endsWith(QLatin1Char('.'))) word.chop(1);
  if (word == QStringLiteral("erfüllbar") || word == QLatin1String("erfuellbar")) return Verdict::Satisfiable;
  if (word == QStringLiteral("unerfüllbar") || word == QLatin1String("unerfuellbar")) return Verdict::Unsatisfiable;
  return std::nullopt;
}

// A line of an attempt as the reader takes it: "∅" and "leer" are the empty
// set (a set in braces is read without them by the reader itself).
QString Prepared(const QString& line) {
  const QString bare = line.trimmed();
  if (bare == QStringLiteral("∅") || bare.toLower() == QLatin1String("leer")) return {};
  return line;
}

Feedback Said(FeedbackKind kind, QString text) {
  Feedback f;
  f.kind = kind;
  f.text = std::move(text);
  return f;
}

Feedback AboutClause(FeedbackKind kind, const std::vector<Literal>& clause, QString text) {
  Feedback f = Said(kind, std::move(text));
  f.clause = clause;
  return f;
}

}  // namespace

QString FeedbackKindName(FeedbackKind kind) {
  // The enum's value is the index, so the names must stay in the order of FeedbackKind. A new kind
  // needs both a name and a larger size: at() throws beyond the end, while a size without its name
  // leaves a null pointer.
  static const std::array<const char*, 18> names = {
      "two_steps",      "due_step",        "skipped_step",  "missing_resolvent", "missing_clause", "holds_variable",
      "kept_tautology", "no_resolvent",    "dropped_earlier", "wrong_verdict",   "missing_verdict", "verdict_too_early",
      "missing_steps",  "set_after_end",   "line_after_verdict", "unreadable",   "input_warning",  "not_checked"};
  return QString::fromLatin1(names.at(static_cast<std::size_t>(kind)));
}

QString StepKindName(StepKind kind) {
  // There is no default, so a compiler that warns about switches can point to a kind added later;
  // End leaves the switch for the return below.
  switch (kind) {
    case StepKind::Tautologies:
      return QStringLiteral("tautologie");
    case StepKind::Resolution:
      return QStringLiteral("resolution");
    case StepKind::PureLiteral:
      return QStringLiteral("rein");
    case StepKind::End:
      break;
  }
  return QStringLiteral("ende");
}

// The answers are noun phrases that are set into sentences such as "Fällig war %1" and "nicht %2",
// so a new wording has to fit there too.
QString StepDescription(const StepName& step) {
  switch (step.kind) {
    case StepKind::Tautologies:
      return QStringLiteral("das Entfernen der Tautologien");
    case StepKind::Resolution:
      return QStringLiteral("die Resolution nach X%1").arg(step.variable);
    case StepKind::PureLiteral:
      return QStringLiteral("X%1 als reines Literal").arg(step.variable);
    case StepKind::End:
      break;
  }
  return QStringLiteral("das Urteil");
}

// ===========================================================================
// The check of one attempt
// ===========================================================================

namespace {

// Where the check stands: the procedure's steps from the last set it follows,
// and the sets seen so far.
struct Path {
  // The run being followed: base.given is the set it started from, base.steps[i].clauses the set
  // after its step i. Follow replaces it when the student's set leaves this run.
  ProcedureResult base;
  int offset = 0;        // the number of base.steps[0], less one
  std::size_t pos = 0;   // the step due next
  // The highest variable among the steps that lines have matched, 0 at first. Set raises it, and
  // Follow ends the check at a set with a variable not above it.
  int lastEliminated = 0;
  struct Seen {
    ClauseSet set;
    int step;  // the first step of the line that gave it; 0 for the set given
  };
  // The given set, then one entry for each set the check went on from, right or wrong. While a
  // line is being diagnosed the last entry is the set before it.
  std::vector<Seen> history;

  const ClauseValues& Before() const { return pos == 0 ? base.given : base.steps[pos - 1].clauses; }
  const ClauseValues& ListBefore(std::size_t i) const { return i == 0 ? base.given : base.steps[i - 1].clauses; }
  // With offset 3, steps[0] of the current run is step 4 of the attempt.
  int Number(std::size_t i) const { return offset + static_cast<int>(i) + 1; }
  StepName Name(std::size_t i) const { return {base.steps[i].kind, base.steps[i].variable}; }
  // The steps a line may stand for from `pos` on: a tautology removal, an
  // elimination, or the two or three written together.
  std::vector<std::size_t> GroupEnds() const {
    // Beyond the last step this answers End, so the looks at pos + 1 and pos + 2 below need no
    // bounds check.
    const auto kind = [this](std::size_t i) { return i < base.steps.size() ? base.steps[i].kind : StepKind::End; };
    // pos comes first and the ends ascend; ChooseGroup relies on its first round being pos. For a
    // tautology removal, a resolution and another removal the ends are pos, pos + 1 and pos + 2.
    std::vector<std::size_t> ends{pos};
    if (kind(pos) == StepKind::Tautologies && IsElimination(kind(pos + 1))) {
      ends.push_back(pos + 1);
      if (kind(pos + 2) == StepKind::Tautologies) ends.push_back(pos + 2);
    } else if (IsElimination(kind(pos)) && kind(pos + 1) == StepKind::Tautologies) {
      ends.push_back(pos + 1);
    }
    return ends;
  }
};

// Explains one wrong line. ChooseGroup settles which steps the student probably meant, and
// OtherStep, Missing and Extra then compare the set with that choice. The marks set by ChooseGroup
// are never reset, so an object serves for one Diagnose. It keeps references to the path and the
// student's set, which must outlive it and stay unchanged meanwhile.
class LineCheck {
 public:
  LineCheck(const Path& path, const ClauseSet& student) : path_(path), student_(student) {}

  // Everything wrong with the student's set as the result of the steps due.
  std::vector<Feedback> Diagnose(const ClauseValues& typed) {
    ChooseGroup();
    std::vector<Feedback> feedback;
    if (std::optional<Feedback> other = OtherStep()) {
      feedback.push_back(*other);
      // The set is the full result of a later step, so lists of missing and extra clauses against
      // the due step would only repeat that. After a DueStep the lists are still added.
      if (other->kind == FeedbackKind::SkippedStep) return feedback;
    }
    Missing(feedback);
    Extra(typed, feedback);
    return feedback;
  }

 private:
  // The group of steps whose result is nearest to the student's set.
  void ChooseGroup() {
    std::size_t best = 0;
    for (const std::size_t end : path_.GroupEnds()) {
      const ClauseSet set = SetOf(path_.base.steps[end].clauses);
      std::vector<std::vector<Literal>> diff;
      std::set_symmetric_difference(set.begin(), set.end(), student_.begin(), student_.end(), std::back_inserter(diff));
      // The first round is always taken, so the initial 0 in best is never compared. Only a
      // smaller difference replaces it, so a tie keeps the shorter group: differences of 4, 2 and
      // 2 choose the second.
      if (end == path_.pos || diff.size() < best) {
        best = diff.size();
        end_ = end;
        expected_ = set;
      }
    }
    // A group holds at most one elimination, so elimination_ and k_ are settled by a single step,
    // whatever tautology removals stand around it.
    for (std::size_t i = path_.pos; i <= end_; ++i) {
      const ProcedureStep& step = path_.base.steps[i];
      if (step.kind == StepKind::Tautologies) tautologies_ = true;
      if (IsElimination(step.kind)) {
        elimination_ = i;
        k_ = step.variable;
      }
    }
  }

  std::optional<Feedback> OtherStep() const;
  void Missing(std::vector<Feedback>& feedback) const;
  void Extra(const ClauseValues& typed, std::vector<Feedback>& feedback) const;
  // The step after which `clause` last stood in a set seen, 0 when never.
  int DroppedIn(const std::vector<Literal>& clause) const {
    // The search runs backwards and starts at the last entry but one, since a clause has been
    // dropped only if a later set followed. The step of that following entry is the answer; it is
    // at least 1, as only the given set has 0.
    for (std::size_t i = path_.history.size() - 1; i-- > 0;) {
      if (path_.history[i].set.count(clause) != 0) return path_.history[i + 1].step;
    }
    return 0;
  }

  const Path& path_;
  const ClauseSet& student_;
  std::size_t end_ = 0;
  ClauseSet expected_;
  bool tautologies_ = false;
  // The index in base.steps of the group's elimination, none when only tautologies are removed; k_
  // has a meaning only when this is set.
  std::optional<std::size_t> elimination_;
  int k_ = 0;
};

// The step the student did instead of the one due, when the set is the
// result of another one.
std::optional<Feedback> LineCheck::OtherStep() const {
  const QString due = StepDescription(path_.Name(path_.pos));
  const ClauseSet before = SetOf(path_.Before());
  // Eliminations are tried on the set without its tautologies, so a student who removed them on
  // the way is still understood.
  ClauseSet plain;
  for (const auto& clause : before) {
    if (!Tautology(clause)) plain.insert(clause);
  }
  const auto instead = [&due](const StepName& done) {
    Feedback f = Said(FeedbackKind::DueStep, QStringLiteral("Fällig war %1, nicht %2.").arg(due, StepDescription(done)));
    f.variable = done.variable;
    return f;
  };
  // Small sets only: a set from elsewhere may be large.
  if (plain.size() <= 64) {
    // Without the first condition, a set that had no tautologies and was merely copied would be
    // reported as their removal.
    if (plain != before && plain == student_) return instead({StepKind::Tautologies, 0});
    for (const int v : VariablesOf(plain)) {
      const ClauseSet dropped = Eliminated(plain, v, false);
      if (dropped == student_) return instead({StepKind::PureLiteral, v});
      const ClauseSet resolved = Eliminated(plain, v, true);
      // Where resolving adds nothing to the dropped set, both results are equal and the step has
      // already been named as a pure literal.
      if (resolved != dropped && resolved == student_) return instead({StepKind::Resolution, v});
    }
  }
  // The search starts behind the chosen group and ends at the first End, whose set is no result of
  // a step of its own.
  for (std::size_t m = end_ + 1; m < path_.base.steps.size() && path_.base.steps[m].kind != StepKind::End; ++m) {
    if (SetOf(path_.base.steps[m].clauses) != student_) continue;
    Feedback f = Said(FeedbackKind::SkippedStep,
                      QStringLiteral("Fällig war %1; Ihre Menge ist die nach Schritt %2, der Schritt dazwischen fehlt.")
                          .arg(due)
                          .arg(path_.Number(m)));
    f.step = path_.Number(m);
    return f;
  }
  const std::set<int> left = VariablesOf(student_);
  // The last attempt at an explanation, for a set that equals no step's result: the due variable
  // is still there, but another has gone. If X1 was due, the set before held X1, X2 and X3, and
  // the student's holds X1 and X3, then X2 is named.
  if (elimination_ && left.count(k_) != 0) {
    for (const int v : VariablesOf(before)) {
      if (left.count(v) != 0) continue;
      Feedback f = Said(FeedbackKind::DueStep, QStringLiteral("Fällig war %1; Ihre Menge eliminiert stattdessen X%2.").arg(due).arg(v));
      f.variable = v;
      return f;
    }
  }
  return std::nullopt;
}

void LineCheck::Missing(std::vector<Feedback>& feedback) const {
  const bool resolution = elimination_ && path_.base.steps[*elimination_].kind == StepKind::Resolution;
  // In a group that begins with a tautology removal the parents are the clauses left after it, not
  // those of the line before.
  const ClauseValues& parents = elimination_ ? path_.ListBefore(*elimination_) : path_.Before();
  const ClauseSet kept = SetOf(parents);
  const std::vector<Resolvent> resolvents = resolution ? ResolventsOn(parents, k_) : std::vector<Resolvent>{};
  ClauseSet said;
  for (const auto& clause : path_.base.steps[end_].clauses) {
    const std::vector<Literal> sorted = Sorted(clause);
    // The insertion into said reports a clause once even if the step lists it several times.
    if (student_.count(sorted) != 0 || !said.insert(sorted).second) continue;
    const auto made = std::find_if(resolvents.begin(), resolvents.end(),
                                   [&sorted](const Resolvent& r) { return Sorted(r.clause) == sorted; });
    // A clause that can be resolved but also stood there before is reported as one that stays. If
    // several pairs give the resolvent, the first pair is named.
    if (made != resolvents.end() && kept.count(sorted) == 0) {
      Feedback f = AboutClause(FeedbackKind::MissingResolvent, clause,
                               QStringLiteral("Es fehlt die Resolvente %1 von %2 und %3.")
                                   .arg(Quoted(clause), Quoted(made->a), Quoted(made->b)));
      f.from = {made->a, made->b};
      f.variable = k_;
      feedback.push_back(f);
    } else if (elimination_) {
      // For a pure literal the list of resolvents is empty, so whatever is missing is a clause
      // that should have stayed.
      feedback.push_back(AboutClause(FeedbackKind::MissingClause, clause,
                                     QStringLiteral("Es fehlt die Klausel %1; sie enthält X%2 nicht und bleibt stehen.")
                                         .arg(Quoted(clause))
                                         .arg(k_)));
    } else {
      feedback.push_back(AboutClause(FeedbackKind::MissingClause, clause,
                                     QStringLiteral("Es fehlt die Klausel %1; sie ist keine Tautologie und bleibt stehen.")
                                         .arg(Quoted(clause))));
    }
  }
}

void LineCheck::Extra(const ClauseValues& typed, std::vector<Feedback>& feedback) const {
  ClauseSet said;
  // Goes through the typed list rather than student_, so the messages quote each clause with its
  // literals as read, in the order of the line.
  for (const auto& clause : typed) {
    const std::vector<Literal> sorted = Sorted(clause);
    if (expected_.count(sorted) != 0 || !said.insert(sorted).second) continue;
    const QString text = Quoted(clause);
    // The order of the cases decides the reason given. With a removal and a resolution on X1 in
    // the group, {1,-1,2} is reported as a tautology, although it holds X1 as well.
    if (tautologies_ && Tautology(clause)) {
      feedback.push_back(AboutClause(FeedbackKind::KeptTautology, clause,
                                     QStringLiteral("Die Klausel %1 ist eine Tautologie; sie wird entfernt, bevor die "
                                                    "nächste Variable an der Reihe ist.")
                                         .arg(text)));
    } else if (elimination_ && Holds(clause, k_)) {
      Feedback f = AboutClause(FeedbackKind::HoldsVariable, clause,
                               QStringLiteral("Die Klausel %1 enthält X%2 und fällt in diesem Schritt weg.").arg(text).arg(k_));
      f.variable = k_;
      feedback.push_back(f);
    } else if (const int step = DroppedIn(sorted); step > 0) {
      Feedback f = AboutClause(FeedbackKind::DroppedEarlier, clause,
                               QStringLiteral("Die Klausel %1 ist schon in Schritt %2 weggefallen.").arg(text).arg(step));
      f.step = step;
      feedback.push_back(f);
    } else if (elimination_ && path_.base.steps[*elimination_].kind == StepKind::Resolution) {
      feedback.push_back(AboutClause(FeedbackKind::NoResolvent, clause,
                                     QStringLiteral("Die Klausel %1 ist keine Resolvente zweier Klauseln nach X%2.")
                                         .arg(text)
                                         .arg(k_)));
    } else {
      feedback.push_back(AboutClause(FeedbackKind::NoResolvent, clause,
                                     QStringLiteral("Die Klausel %1 stand nicht in der Menge davor und entsteht in "
                                                    "diesem Schritt nicht.")
                                         .arg(text)));
    }
  }
}

}  // namespace

// ===========================================================================
// The lines of an attempt one after the other
// ===========================================================================

namespace {

struct Line {
  int number;
  QString text;
};

// Takes an attempt line by line: Given once with the clause set, Next for each further line,
// Finish at the end. Given must come first, because the others read the steps of the run it
// starts. A line that is checked opens a StepCheck, collects its feedback and closes it, which
// decides whether it is right. A matching set moves path_ on, a wrong one goes through LineCheck
// and Follow. Once ended_ or stopped_ is set, no further step is opened.
class AttemptRun {
 public:
  AttemptRun(ProcedureRun& run, AttemptCheck& out) : run_(run), out_(out) {}

  void Given(const Line& line) {
    path_.base = run_.Run(Prepared(line.text), true);
    path_.history.push_back({SetOf(path_.base.given), 0});
    // The given set has no StepCheck of its own, so its warnings wait for the first one that Open
    // makes.
    for (const InputWarning& w : path_.base.warnings) pendingWarnings_.push_back(WarningOf(w, line.number));
  }
  void Next(const Line& line);
  void Finish();

 private:
  static Feedback WarningOf(const InputWarning& w, int line) {
    return Said(FeedbackKind::InputWarning, QStringLiteral("Zeile %1, Spalte %2: %3").arg(line).arg(w.column).arg(w.text));
  }
  // Needs pos to be the index of a step. Set and Follow move it only past steps that are not End,
  // so a closing End keeps it in range. The reference is for use until the next Open, as adding a
  // step may move the others.
  StepCheck& Open(int line) {
    StepCheck& step = out_.steps.emplace_back();
    step.line = line;
    step.first = step.last = path_.Number(path_.pos);
    step.due = path_.Name(path_.pos);
    step.before = path_.Before();
    step.expected = path_.base.steps[path_.pos].clauses;
    step.verdict = path_.base.steps[path_.pos].verdict;
    step.feedback = std::move(pendingWarnings_);
    // A moved-from vector has no promised content; clearing it keeps the first line's warnings out
    // of later steps.
    pendingWarnings_.clear();
    return step;
  }
  void Close(StepCheck& step) {
    // Two steps in one line and input warnings are remarks and leave the step right; any other
    // feedback makes it wrong. It is worked out anew from the whole list, so Next can close the
    // last step a second time.
    step.right = std::none_of(step.feedback.begin(), step.feedback.end(), [](const Feedback& f) {
      return f.kind != FeedbackKind::TwoSteps && f.kind != FeedbackKind::InputWarning;
    });
    step.text = StepsText(step.first, step.last, step.right);
  }
  bool Undecidable(int line);
  // The type is qualified because inside the class the plain name Verdict is this method.
  void Verdict(const Line& line, Kalotrax::Verdict said);
  void Set(const Line& line);
  void Follow(const ProcedureResult& read, const QString& prepared, StepCheck& step);

  ProcedureRun& run_;
  AttemptCheck& out_;
  Path path_;
  std::vector<Feedback> pendingWarnings_;
  bool ended_ = false;    // the verdict was said
  bool stopped_ = false;  // the rest is not checked
};

void AttemptRun::Next(const Line& line) {
  // The line is added to the verdict's step instead of opening one, and that step becomes wrong
  // even if the verdict was right.
  if (ended_) {
    StepCheck& last = out_.steps.back();
    last.feedback.push_back(Said(FeedbackKind::LineAfterVerdict, QStringLiteral("Nach dem Urteil steht in Zeile %1 noch etwas.").arg(line.number)));
    Close(last);
    return;
  }
  if (stopped_) return;
  // Comes before the line is interpreted, so that neither a verdict nor a set is judged against an
  // undecided result.
  if (Undecidable(line.number)) return;
  if (const std::optional<Kalotrax::Verdict> said = VerdictWordOf(line.text)) {
    Verdict(line, *said);
  } else {
    Set(line);
  }
}

void AttemptRun::Verdict(const Line& line, Kalotrax::Verdict said) {
  // Set for a wrong or early verdict too: whatever follows is a line after the verdict.
  ended_ = true;
  StepCheck& step = Open(line.number);
  const ProcedureStep& due = path_.base.steps[path_.pos];
  if (due.kind != StepKind::End) {
    step.feedback.push_back(Said(FeedbackKind::VerdictTooEarly,
                                 QStringLiteral("Das Urteil kommt zu früh: fällig war %1.").arg(StepDescription(step.due))));
  } else {
    std::size_t last = path_.pos;
    while (last + 1 < path_.base.steps.size() && path_.base.steps[last + 1].kind == StepKind::End) ++last;
    step.last = path_.Number(last);
    if (due.verdict != said) {
      // Next has already turned away an End that is not Decided, so two reasons are enough here.
      const QString why = due.verdict == Verdict::Satisfiable     ? QStringLiteral("erfüllbar, denn keine Klausel ist übrig")
                                                                  : QStringLiteral("unerfüllbar, denn sie enthält die leere Klausel");
      step.feedback.push_back(Said(FeedbackKind::WrongVerdict, QStringLiteral("Das Urteil ist falsch: die Menge ist %1.").arg(why)));
    }
  }
  Close(step);
}

void AttemptRun::Set(const Line& line) {
  StepCheck& step = Open(line.number);
  const QString prepared = Prepared(line.text);
  ProcedureResult read;
  try {
    read = run_.Read(prepared, !prepared.isEmpty());
  } catch (const RunError& error) {
    step.feedback.push_back(Said(FeedbackKind::Unreadable, QStringLiteral("Zeile %1 lässt sich nicht lesen: %2").arg(line.number).arg(error.message())));
    // Without a readable set there is nothing from which the procedure could go on.
    stopped_ = true;
    Close(step);
    return;
  }
  for (const InputWarning& w : read.warnings) step.feedback.push_back(WarningOf(w, line.number));
  // The position stays where it is, so a verdict on a later line is still accepted as the step
  // due.
  if (path_.base.steps[path_.pos].kind == StepKind::End) {
    step.feedback.push_back(Said(FeedbackKind::SetAfterEnd, QStringLiteral("Die Menge ist schon entschieden: fällig ist das Urteil, „erfüllbar“ oder „unerfüllbar“.")));
    Close(step);
    return;
  }
  const ClauseSet student = SetOf(read.given);
  for (const std::size_t end : path_.GroupEnds()) {
    // Compared as sets, so the order of clauses and literals and repeated clauses do not matter.
    // The shortest group is tried first, and a match ends the search.
    if (SetOf(path_.base.steps[end].clauses) != student) continue;
    step.last = path_.Number(end);
    if (end > path_.pos) {
      QStringList parts;
      // Names each step the line covers: a distance of 1 from pos to end means two steps, 2 means
      // three.
      for (std::size_t i = path_.pos; i <= end; ++i) parts << StepDescription(path_.Name(i));
      step.feedback.push_back(Said(FeedbackKind::TwoSteps, QStringLiteral("Das Verfahren schreibt das als %1 Schritte: %2.")
                                                               .arg(end - path_.pos == 1 ? QStringLiteral("zwei") : QStringLiteral("drei"))
                                                               .arg(parts.join(QStringLiteral(", dann ")))));
    }
    // Must run before pos moves on, since it walks the steps just matched; max keeps the mark from
    // falling.
    for (std::size_t i = path_.pos; i <= end; ++i) path_.lastEliminated = std::max(path_.lastEliminated, path_.base.steps[i].variable);
    path_.pos = end + 1;
    path_.history.push_back({student, step.first});
    Close(step);
    return;
  }
  // The diagnosis has to precede Follow, because LineCheck reads path_ by reference and Follow
  // changes its position, its history or the whole run.
  std::vector<Feedback> wrong = LineCheck(path_, student).Diagnose(read.given);
  step.feedback.insert(step.feedback.end(), wrong.begin(), wrong.end());
  Follow(read, prepared, step);
  Close(step);
}

// After a wrong step the check goes on from the student's own set, as the
// procedure would go on from it, unless it holds a variable eliminated
// before: the procedure never goes back in its order.
void AttemptRun::Follow(const ProcedureResult& read, const QString& prepared, StepCheck& step) {
  const ClauseSet student = SetOf(read.given);
  for (const int v : VariablesOf(student)) {
    // The variables ascend, so the first one decides. With 2 as the last eliminated, a set with X3
    // and X4 goes on, and one with X1 and X4 ends the check at X1. The empty set has no variables
    // and goes on.
    if (v > path_.lastEliminated) break;
    step.feedback.push_back(Said(FeedbackKind::NotChecked, QStringLiteral("Die weiteren Zeilen werden nicht geprüft: die Menge enthält X%1, das schon eliminiert ist.").arg(v)));
    stopped_ = true;
    return;
  }
  // A wrong set joins the history too, so a clause that stood only in it can later be reported as
  // dropped.
  path_.history.push_back({student, step.first});
  for (std::size_t m = path_.pos + 1; m < path_.base.steps.size(); ++m) {
    // A set that a later step of the same run yields keeps that run and its numbering. The search
    // begins after pos, as Set has already compared the result of pos itself.
    if (path_.base.steps[m].kind != StepKind::End && SetOf(path_.base.steps[m].clauses) == student) {
      path_.pos = m + 1;
      return;
    }
  }
  path_.base = run_.Run(prepared);
  // The wrong line uses up the number of its first step: if it stood for step 3, the new run's
  // first step is number 4.
  path_.offset = step.first;
  path_.pos = 0;
}

// A set that the procedure leaves undecided or stops at a limit has no
// verdict to say: the check ends there.
bool AttemptRun::Undecidable(int line) {
  const ProcedureStep& due = path_.base.steps[path_.pos];
  // Opens a step only when it answers true; on false nothing has changed and the caller goes on
  // with the line.
  if (due.kind != StepKind::End || Decided(due.verdict)) return false;
  StepCheck& step = Open(line);
  step.feedback.push_back(Said(FeedbackKind::NotChecked,
                               QStringLiteral("Das Verfahren entscheidet diese Menge nicht (%1); hier endet die Prüfung.").arg(path_.base.reason)));
  stopped_ = true;
  Close(step);
  return true;
}

void AttemptRun::Finish() {
  // Undecidable adds its own closing step, so nothing more may follow it. The 0 stands for a step
  // that no line of the attempt gave.
  if (ended_ || stopped_ || Undecidable(0)) return;
  StepCheck& step = Open(0);
  // Both cases add an error, so an attempt that stops without a verdict is never right as a whole.
  if (path_.base.steps[path_.pos].kind == StepKind::End) {
    step.feedback.push_back(Said(FeedbackKind::MissingVerdict, QStringLiteral("Es fehlt das Urteil, „erfüllbar“ oder „unerfüllbar“.")));
  } else {
    step.feedback.push_back(Said(FeedbackKind::MissingSteps, QStringLiteral("Der Versuch endet zu früh: fällig ist %1.").arg(StepDescription(step.due))));
  }
  Close(step);
}

}  // namespace

AttemptCheck AttemptChecker::Check(const QStringList& lines) {
  AttemptCheck out;
  std::vector<Line> given;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Blank lines are skipped but still counted: in "a", "", "b" the last line has number 3.
    if (!lines[i].trimmed().isEmpty()) given.push_back({static_cast<int>(i + 1), lines[i]});
  }
  const auto refuse = [&out](int line, const QString& text) {
    StepCheck step;
    step.line = line;
    step.feedback.push_back(Said(FeedbackKind::Unreadable, text));
    step.text = line > 0 ? QStringLiteral("Zeile %1: falsch").arg(line) : QStringLiteral("Versuch: falsch");
    out.steps.push_back(step);
    return out;
  };
  if (given.empty()) return refuse(0, QStringLiteral("Der Versuch ist leer: die erste Zeile ist die Klauselmenge."));
  if (VerdictWordOf(given.front().text)) {
    return refuse(given.front().number, QStringLiteral("Die erste Zeile ist die Klauselmenge, nicht schon das Urteil."));
  }
  AttemptRun run(run_, out);
  try {
    run.Given(given.front());
  } catch (const RunError& error) {
    return refuse(given.front().number, QStringLiteral("Zeile %1 lässt sich nicht lesen: %2").arg(given.front().number).arg(error.message()));
  }
  for (std::size_t i = 1; i < given.size(); ++i) run.Next(given[i]);
  run.Finish();
  // There is at least one step here, from a line or from Finish, so the answer is not true merely
  // because the list is empty.
  out.right = std::all_of(out.steps.begin(), out.steps.end(), [](const StepCheck& s) { return s.right; });
  return out;
}

// Goes through Prepared as the lines of an attempt do, so "leer" and "∅" mean the empty set here
// as well.
ProcedureResult AttemptChecker::Procedure(const QString& before) { return run_.Run(Prepared(before)); }

}  // namespace Kalotrax
