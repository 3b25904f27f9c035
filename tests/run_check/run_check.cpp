// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_check/run_check.h"

#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "cli/cli_window.h"
#include "cli/formula_input.h"
#include "formula/conversion.h"
#include "formula/formula.h"
#include "formula/formula_text.h"
#include "run/normalise.h"
#include "engine/engine.h"
#include "engine/set_details.h"
#include "engine/input_check.h"
#include "protocol/protocol.h"
#include "files/input_bytes.h"
#include "support/line_bytes.h"
#include "files/file_channel.h"
#include "run/run_driver.h"
#include "run/stream_lines.h"
#include "streamed_window.h"

namespace Kalotrax::Fuzz {

namespace {

const QByteArray CrLf = "\r\n";
const QByteArray FirstLine = "\\documentclass{article}\r\n";
const QByteArray ClosingLine = "\\end{document}\r\n";
const QByteArray Introduction = "Die Klauselmenge\r\n\r\n";
const QByteArray SetSpacing = "\\vspace{1cm}\r\n";
const QByteArray SatisfiableLine =
    "Die Klauselmenge enth\"alt keine Klauseln mehr. Daher ist sie erf\"ullbar.\r\n";
const QByteArray UnsatisfiableLine =
    "Die Klauselmenge enth\"alt die leere Klausel (bzw. Menge). Daher ist sie unerf\"ullbar.\r\n";

// Printable ASCII only, and CR and LF only as the pair CR LF.
QString CheckBytes(const QByteArray& doc) {
  for (qsizetype i = 0; i < doc.size(); ++i) {
    const auto c = static_cast<unsigned char>(doc[i]);
    if (c == '\r') {
      if (i + 1 >= doc.size() || doc[i + 1] != '\n') return QStringLiteral("CR ohne LF bei Byte %1").arg(i);
      ++i;
    } else if (c < 0x20 || c > 0x7e) {
      return QStringLiteral("Byte %1 an Stelle %2 ist kein druckbares ASCII").arg(c).arg(i);
    }
  }
  return {};
}

// A few kilobytes of input can make a document of gigabytes (up to 32767
// clauses rewritten at each of 99 steps); past the budget every set is
// cancelled at its next event pump, as a user would. That also drives the
// cancel at arbitrary points of a run.
constexpr std::int64_t DocumentBudget = std::int64_t{4} * 1024 * 1024;

// The command line's window with a user who cancels every set past the budget.
class CancelsPastBudget : public CliWindow {
 public:
  using CliWindow::CliWindow;
  // A run of the driver on this window, as `settings` say.
  void Start(const RunSettings& settings) {
    RunDriver driver(*this, *this, settings);
    driver_ = &driver;
    driver.Command1Click();
    driver_ = nullptr;
  }
  void DoEvents(bool stalled) override {
    CliWindow::DoEvents(stalled);
    if (Kalotrax::NextRecord(ProtocolFile) > DocumentBudget && Caption() == ActiveTitle && driver_ != nullptr) {
      driver_->Command1Click();  // the click on Abbrechen, nested in the run
      cancelled.insert(static_cast<int>(Results().size()) + 1);
    }
  }
  std::set<int> cancelled;  // sets ended here, by number

 private:
  RunDriver* driver_ = nullptr;  // of the run under way
};

// The command line's settings, with models and the sets as read.
RunSettings WithModelsAndSetsAsRead() {
  RunSettings settings = CliSettings();
  settings.models = true;
  settings.setsAsRead = true;
  return settings;
}

QByteArray DocumentOf(const QString& text2) {
  QFile file(OutputFileName(text2));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The streamed input must give what the whole text gave: the same errors,
// verdicts, models and document; so must the sets made ahead.
QString CheckStreamed(const QByteArray& bytes, const QString& outputBase, const CancelsPastBudget& whole) {
  // A stream read decompressed is other text than the same bytes typed.
  if (BeginsCompressed({bytes.constData(), static_cast<std::size_t>(bytes.size())})) return {};
  const int fd = TestUtil::MemoryFile(bytes);
  if (fd < 0) return {};  // no memory file to be had: nothing to compare
  const QString text2 = outputBase + QStringLiteral("-zeilen");
  const QString aheadText2 = outputBase + QStringLiteral("-voraus");
  const auto sameResults = [&](const std::vector<SetResult>& results) { return results == whole.Results(); };
  QString failure;
  {
    // The same user, with the input read line by line, as the command line reads it.
    TestUtil::Streamed<CancelsPastBudget> streamed(fd, text2);
    streamed.Start(streamed.Settings(WithModelsAndSetsAsRead()));
    if (streamed.Errors() != whole.Errors()) {
      failure = QStringLiteral("zeilenweise gelesen andere Fehler");
    } else if (!sameResults(streamed.Results())) {
      failure = QStringLiteral("zeilenweise gelesen andere Ergebnisse");
    } else if (DocumentOf(text2) != DocumentOf(whole.Text2())) {
      failure = QStringLiteral("zeilenweise gelesen ein anderes Dokument");
    }
  }
  // Made ahead, the sets must come out as made in turn. A long first line
  // makes the run go ahead from its first set on; only a run that no one
  // cancelled can be compared, as nobody cancels here.
  if (failure.isEmpty() && whole.cancelled.empty()) {
    const int paddedFd = TestUtil::MemoryFile(QByteArray("{x1, -x2}, ").repeated(1600) + "\n" + bytes);
    if (paddedFd >= 0) {
      std::optional<TestUtil::Streamed<>> inTurn;
      std::optional<TestUtil::Streamed<>> aheadWindow;
      for (const bool ahead : {false, true}) {
        if (::lseek(paddedFd, 0, SEEK_SET) != 0) break;
        TestUtil::Streamed<>& window = ahead ? aheadWindow.emplace(paddedFd, aheadText2, true)
                                             : inTurn.emplace(paddedFd, text2, false);
        RunDriver driver(window, window, window.Settings(WithModelsAndSetsAsRead()));
        driver.Command1Click();
      }
      if (inTurn && aheadWindow) {
        if (aheadWindow->Errors() != inTurn->Errors()) {
          failure = QStringLiteral("vorausgearbeitet andere Fehler");
        } else if (aheadWindow->Results() != inTurn->Results()) {
          failure = QStringLiteral("vorausgearbeitet andere Ergebnisse");
        } else if (DocumentOf(aheadText2) != DocumentOf(text2)) {
          failure = QStringLiteral("vorausgearbeitet ein anderes Dokument");
        }
      }
    }
    if (paddedFd >= 0) ::close(paddedFd);
  }
  ::close(fd);
  QFile::remove(OutputFileName(text2));
  QFile::remove(OutputFileName(aheadText2));
  return failure;
}

// ---------------------------------------------------------------------------
// The verdicts against a count of all assignments, for sets of few variables.
// Every step keeps the set's satisfiability, so a decided set must be right,
// and a set of variables 1 to 99 only is always decided.

using Clause = std::vector<int>;

// A name as the document writes it: "p_{1}" for "p1".
QByteArray NameLatex(const QString& name) {
  const QByteArray n = name.toLatin1();
  return n.size() == 1 ? n : n.left(1) + "_{" + n.mid(1) + "}";
}

// The clauses of a rendered formula, "$\{\{X_{1},\:\neg X_{2}\},\:\{\}\}$", or of
// one whose variables are `names` ("$\{\{A,\:\neg p_{1}\}\}$").
std::optional<std::vector<Clause>> ParseFormula(QByteArray f, const std::vector<QString>& names = {}) {
  f.replace("$\\par $", "");
  if (!f.startsWith("$\\{") || !f.endsWith("\\}$")) return std::nullopt;
  const QByteArray body = f.mid(3, f.size() - 6);
  std::vector<Clause> clauses;
  if (body.isEmpty()) return clauses;
  if (!body.startsWith("\\{") || !body.endsWith("\\}")) return std::nullopt;
  QByteArray inner = body.mid(2, body.size() - 4);
  inner.replace("\\},\\:\\{", "\n");
  for (QByteArray c : inner.split('\n')) {
    Clause clause;
    if (!c.isEmpty()) {
      for (QByteArray lit : c.replace(",\\:", "\n").split('\n')) {
        const bool negated = lit.startsWith("\\neg ");
        if (negated) lit.remove(0, 5);
        const auto named = std::find_if(names.begin(), names.end(), [&lit](const QString& n) { return NameLatex(n) == lit; });
        if (named != names.end()) {
          const int v = static_cast<int>(named - names.begin()) + 1;
          clause.push_back(negated ? -v : v);
          continue;
        }
        if (!lit.startsWith("X_{") || !lit.endsWith("}")) return std::nullopt;
        bool ok = false;
        const int v = lit.mid(3, lit.size() - 4).toInt(&ok);
        if (!ok) return std::nullopt;
        clause.push_back(negated ? -v : v);
      }
    }
    clauses.push_back(clause);
  }
  return clauses;
}

// Satisfiable by some assignment; nullopt when there are too many variables.
std::optional<bool> Satisfiable(const std::vector<Clause>& clauses) {
  std::map<int, int> index;  // variable -> bit
  for (const Clause& c : clauses)
    for (int l : c) index.emplace(std::abs(l), static_cast<int>(index.size()));
  if (index.size() > 12) return std::nullopt;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> masks;  // positive, negative
  for (const Clause& c : clauses) {
    std::pair<std::uint32_t, std::uint32_t> m{0, 0};
    for (int l : c) (l > 0 ? m.first : m.second) |= 1U << index.at(std::abs(l));
    masks.push_back(m);
  }
  for (std::uint32_t a = 0; a < (1U << index.size()); ++a) {
    if (std::all_of(masks.begin(), masks.end(), [a](const auto& m) { return ((m.first & a) | (m.second & ~a)) != 0; }))
      return true;
  }
  return false;
}

// A satisfiable set's model names every variable of the set as read, in
// increasing order, and makes every clause true.
QString CheckModel(const std::vector<Clause>& clauses, const SetResult& r) {
  std::set<int> variables;
  for (const Clause& c : clauses)
    for (int l : c)
      if (l != 0) variables.insert(std::abs(l));
  std::map<int, bool> value;
  for (const Assignment& a : r.model) value.emplace(a.variable, a.value);
  if (value.size() != r.model.size() || !std::equal(variables.begin(), variables.end(), value.begin(), value.end(),
                                                     [](int v, const auto& a) { return v == a.first; }))
    return QStringLiteral("Das Modell von Menge %1 nennt nicht genau ihre Variablen").arg(r.set);
  if (!std::is_sorted(r.model.begin(), r.model.end(), [](const Assignment& a, const Assignment& b) { return a.variable < b.variable; }))
    return QStringLiteral("Das Modell von Menge %1 ist nicht aufsteigend").arg(r.set);
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    const Clause& c = clauses[i];
    if (std::none_of(c.begin(), c.end(), [&value](int l) { return l != 0 && value.at(std::abs(l)) == (l > 0); }))
      return QStringLiteral("Das Modell von Menge %1 erfüllt Klausel %2 nicht").arg(r.set).arg(i + 1);
  }
  return {};
}

QString CheckVerdicts(const QByteArray& doc, const std::vector<SetResult>& results, const std::set<int>& cancelled) {
  qsizetype from = 0;
  for (const SetResult& r : results) {
    const qsizetype start = doc.indexOf(Introduction, from);
    const qsizetype end = doc.indexOf("\r\n", start + Introduction.size());
    if (start < 0 || end < 0) return QStringLiteral("Einleitung von Menge %1 fehlt").arg(r.set);
    from = end;
    const auto clauses = ParseFormula(doc.mid(start + Introduction.size(), end - start - Introduction.size()), r.names);
    if (!clauses) return QStringLiteral("Formel von Menge %1 nicht lesbar").arg(r.set);
    if (r.verdict != Verdict::Satisfiable && !r.model.empty())
      return QStringLiteral("Menge %1 hat ein Modell, ist aber nicht erfüllbar").arg(r.set);
    if (r.verdict == Verdict::Satisfiable) {
      if (QString bad = CheckModel(*clauses, r); !bad.isEmpty()) return bad;
    }
    if (r.verdict == Verdict::Stopped || cancelled.contains(r.set)) continue;
    const bool inRange = std::all_of(clauses->begin(), clauses->end(), [](const Clause& c) {
      return std::all_of(c.begin(), c.end(), [](int l) { return l != 0 && std::abs(l) <= 99; });
    });
    if (inRange && r.verdict == Verdict::Undecided)
      return QStringLiteral("Menge %1 aus X1 bis X99 blieb unentschieden").arg(r.set);
    if (r.verdict == Verdict::Undecided) continue;
    const std::optional<bool> truth = Satisfiable(*clauses);
    if (truth && *truth != (r.verdict == Verdict::Satisfiable))
      return QStringLiteral("Menge %1 ist %2, gemeldet wurde das Gegenteil")
          .arg(r.set)
          .arg(*truth ? QStringLiteral("erfüllbar") : QStringLiteral("unerfüllbar"));
  }
  return {};
}

int CountOfVerdict(const std::vector<SetResult>& results, Verdict v) {
  int n = 0;
  for (const SetResult& r : results) n += r.verdict == v ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------------------
// The same bytes as formulas (--formel): read whole, an error names a place
// in the input; else every formula's clause set has the formula's truth
// table, and the run's verdicts and models hold against the formula.

// The command line's window reading the formulas.
class FormulasPastBudget : public CancelsPastBudget {
 public:
  FormulasPastBudget(const QStringList& formulas, const QString& text2)
      : CancelsPastBudget(QString(), text2), lines_(formulas) {}
  RunSettings Settings() { return TestUtil::FormulaSettings(lines_); }

 private:
  FormulaLines lines_;
};

// The variables of `f`, as a mask of X1 to X64; the highest beyond.
std::uint64_t VariablesOf(const Formula& f, int& highest) {
  if (f.kind == Formula::Kind::Literal) {
    const int v = std::abs(int{f.literal});
    highest = std::max(highest, v);
    return v <= 64 ? std::uint64_t{1} << (v - 1) : 0;
  }
  std::uint64_t mask = 0;
  for (const Formula& a : f.args) mask |= VariablesOf(a, highest);
  return mask;
}

// Whether the formula is satisfiable, checked with its clause set on every
// assignment of its variables; nullopt for too many of them.
std::optional<bool> CheckTruthTable(const Formula& f, const std::vector<std::vector<Literal>>& clauses, QString& failure) {
  int highest = 0;
  (void)VariablesOf(f, highest);
  if (highest > 12) return std::nullopt;
  bool any = false;
  for (std::uint32_t values = 0; values < (1U << highest); ++values) {
    const auto value = [values](int v) { return ((values >> (v - 1)) & 1U) != 0; };
    const bool truth = Evaluate(f, value);
    const bool clausesTrue = std::all_of(clauses.begin(), clauses.end(), [&value](const std::vector<Literal>& c) {
      return std::any_of(c.begin(), c.end(), [&value](Literal l) { return value(std::abs(int{l})) == (l > 0); });
    });
    if (truth != clausesTrue) {
      failure = QStringLiteral("Klauselmenge und Formel %1 haben verschiedene Wahrheitstafeln").arg(FormulaPlainText(f));
      return std::nullopt;
    }
    any = any || truth;
  }
  return any;
}

QString CheckFormulas(const QByteArray& bytes, const QString& outputBase) {
  const QString text2 = outputBase + QStringLiteral("-formeln");
  QFile::remove(OutputFileName(text2));
  QStringList formulas;
  try {
    formulas = ReadFormulaLines(bytes, QStringLiteral("f"));
  } catch (const FormulaInputError& error) {
    if (error.line() < 1 || error.column() < 1) return QStringLiteral("Formelfehler ohne Stelle: ") + error.message();
    if (!error.message().startsWith(QStringLiteral("f, Zeile %1, Spalte %2: ").arg(error.line()).arg(error.column())))
      return QStringLiteral("Formelfehler ohne Zeile und Spalte: ") + error.message();
    return {};
  }
  std::vector<std::optional<bool>> truths;
  for (const QString& line : formulas) {
    const Formula f = Kalotrax::ParseFormula(line);
    if (Kalotrax::ParseFormula(FormulaPlainText(f)) != f) return QStringLiteral("Formel liest sich anders zurück: ") + line;
    const Conversion c = ConvertFormula(f, [](ConversionRule, const Formula&) {});
    QString failure;
    truths.push_back(c.stop ? std::nullopt : CheckTruthTable(f, c.clauses, failure));
    if (!failure.isEmpty()) return failure;
  }

  FormulasPastBudget window(formulas, text2);
  window.Start(window.Settings());
  const QByteArray doc = DocumentOf(text2);
  QFile::remove(OutputFileName(text2));
  for (const QString& e : window.Errors()) {
    if (e.startsWith(QStringLiteral("Interner Fehler"))) return e;
  }
  if (!window.Errors().empty()) return {};
  if (QString bad = CheckBytes(doc); !bad.isEmpty()) return bad;
  if (!doc.endsWith(ClosingLine)) return QStringLiteral("Formeldokument endet nicht mit \\end{document}");
  const auto& results = window.Results();
  if (results.size() != truths.size())
    return QStringLiteral("%1 Ergebnisse für %2 Formeln").arg(results.size()).arg(truths.size());
  for (std::size_t i = 0; i < results.size(); ++i) {
    const SetResult& r = results[i];
    if (!truths[i] || window.cancelled.contains(r.set)) continue;
    const Verdict expected = *truths[i] ? Verdict::Satisfiable : Verdict::Unsatisfiable;
    if (r.verdict != expected) return QStringLiteral("Formel %1: falsches Ergebnis").arg(r.set);
  }
  return {};
}

// The clauses of a set as read, "{x1, -x2}, {}", or of one read with
// `names`, "{A, -p1}".
std::vector<Clause> ReadClauses(const QString& read, const std::vector<QString>& names = {}) {
  std::vector<Clause> clauses;
  for (const QString& c : read.isEmpty() ? QStringList() : read.mid(1, read.size() - 2).split(QStringLiteral("}, {"))) {
    Clause clause;
    for (const QString& l : c.isEmpty() ? QStringList() : c.split(QStringLiteral(", "))) {
      const bool negated = l.startsWith(QLatin1Char('-'));
      const QString bare = negated ? l.mid(1) : l;
      const auto named = std::find(names.begin(), names.end(), bare);
      const int v = named != names.end() ? static_cast<int>(named - names.begin()) + 1 : bare.mid(1).toInt();
      clause.push_back(negated ? -v : v);
    }
    clauses.push_back(clause);
  }
  return clauses;
}

// The input check: what the run reported of each line as typed is what the
// check finds without the short cut the reader takes for plain lines; each
// warning names its set and a place on its line; the set as read is the
// set of the introduction. Without the check, the document is the same.
QString CheckWarnings(const QByteArray& bytes, const QString& text1, const QByteArray& doc,
                      const CancelsPastBudget& whole, const QString& outputBase) {
  if (BeginsCompressed({bytes.constData(), static_cast<std::size_t>(bytes.size())})) return {};
  const int fd = TestUtil::MemoryFile(bytes);
  if (fd < 0) return {};
  StreamLines lines(fd, QStringLiteral("Standardeingabe"), true, [] { return true; });
  InputLine raw;
  QString line;
  QString failure;
  qsizetype from = 0;
  for (const SetResult& r : whole.Results()) {
    if (!lines.Next(raw)) {
      failure = QStringLiteral("Zeile von Menge %1 fehlt").arg(r.set);
      break;
    }
    NormaliseLine(raw, line);
    std::vector<InputWarning> warnings;
    std::int64_t leftOut = 0;
    CheckTypedLine(raw, line, r.set, warnings, leftOut, true);
    if (warnings != r.warnings || leftOut != r.warningsLeftOut) {
      failure = QStringLiteral("Menge %1: die Warnungen des Laufs sind nicht die der Prüfung").arg(r.set);
      break;
    }
    const qsizetype columns = Kalotrax::DecodeLineBytes(raw.bytes, raw.ended).toUcs4().size();
    for (const InputWarning& w : r.warnings) {
      if (w.set != r.set || w.line != raw.number || w.column < 1 || w.column > columns + 1 || w.text.isEmpty())
        failure = QStringLiteral("Menge %1: eine Warnung ohne rechten Ort (Zeile %2, Spalte %3)")
                      .arg(r.set)
                      .arg(w.line)
                      .arg(w.column);
    }
    if (!failure.isEmpty()) break;
    // The set as read is the formula of the introduction (a set stopped while
    // reading has none).
    if (r.verdict == Verdict::Stopped && r.variable == 0) continue;
    const qsizetype start = doc.indexOf(Introduction, from);
    const qsizetype end = doc.indexOf("\r\n", start + Introduction.size());
    if (start < 0 || end < 0) break;  // checked by CheckVerdicts
    from = end;
    const QByteArray shown = doc.mid(start + Introduction.size(), end - start - Introduction.size());
    const auto parsed = ParseFormula(shown, r.names);
    if (!parsed || *parsed != ReadClauses(r.read, r.names)) {
      failure = QStringLiteral("Menge %1: die gelesene Menge %2 ist nicht die der Einleitung").arg(r.set).arg(r.read);
      break;
    }
  }
  ::close(fd);
  if (!failure.isEmpty()) return failure;

  // The same run without the check: the same document, byte for byte.
  const QString text2 = outputBase + QStringLiteral("-ohne");
  CancelsPastBudget unchecked(text1, text2);
  RunSettings settings = CliSettings();
  settings.models = true;
  settings.checksInput = false;
  unchecked.Start(settings);
  if (DocumentOf(text2) != doc) failure = QStringLiteral("ohne die Prüfung der Eingabe ein anderes Dokument");
  QFile::remove(OutputFileName(text2));
  return failure;
}

// ---------------------------------------------------------------------------
// The worked solution: the same run with it recorded keeps every line of the
// plain document, each proof is a resolution proof of the empty clause from
// the set as read (checked by the rule alone), each assignment is the model.

class KeepsDetails : public CancelsPastBudget {
 public:
  using CancelsPastBudget::CancelsPastBudget;
  void SetDone(int set, const SetOutcome& outcome) override {
    CancelsPastBudget::SetDone(set, outcome);
    details.push_back(outcome.details);
  }
  std::vector<std::shared_ptr<const SetDetails>> details;
};

std::set<int> AsSet(const std::vector<Literal>& clause) { return {clause.begin(), clause.end()}; }

QString CheckProof(const ResolutionProof& proof, const std::vector<Clause>& read, int set) {
  const auto bad = [set](const char* what) { return QStringLiteral("Beweis von Menge %1: %2").arg(set).arg(QLatin1String(what)); };
  if (proof.empty() || !proof.back().clause.empty()) return bad("endet nicht mit der leeren Klausel");
  std::vector<bool> used(proof.size(), false);
  used.back() = true;
  for (std::size_t i = proof.size(); i-- > 0;) {
    const ProofLine& line = proof[i];
    const std::set<int> c = AsSet(line.clause);
    if (line.from1 == 0) {
      const bool given = std::any_of(read.begin(), read.end(), [&c](const Clause& r) { return std::set<int>(r.begin(), r.end()) == c; });
      if (!given || std::any_of(c.begin(), c.end(), [&c](int l) { return c.count(-l) != 0; })) return bad("eine Zeile ist nicht gegeben");
      continue;
    }
    if (line.from1 < 1 || line.from2 < 1 || line.from1 > static_cast<int>(i) || line.from2 > static_cast<int>(i))
      return bad("eine Zeile kommt nicht aus früheren");
    std::set<int> a = AsSet(proof[static_cast<std::size_t>(line.from1 - 1)].clause);
    std::set<int> b = AsSet(proof[static_cast<std::size_t>(line.from2 - 1)].clause);
    const int k = line.variable;
    if (!((a.count(k) && b.count(-k)) || (a.count(-k) && b.count(k)))) return bad("keine Resolution");
    a.insert(b.begin(), b.end());
    a.erase(k);
    a.erase(-k);
    if (a != c) return bad("eine Zeile ist nicht die Resolvente");
    if (used[i]) used[static_cast<std::size_t>(line.from1 - 1)] = used[static_cast<std::size_t>(line.from2 - 1)] = true;
  }
  if (std::find(used.begin(), used.end(), false) != used.end()) return bad("eine Zeile wird nicht gebraucht");
  return {};
}

QString CheckWorkedSolution(const QString& text1, const QByteArray& doc, const CancelsPastBudget& plain,
                            const QString& outputBase) {
  const QString text2 = outputBase + QStringLiteral("-loesung");
  KeepsDetails window(text1, text2);
  RunSettings settings = WithModelsAndSetsAsRead();
  settings.recording = Recording{true, true};
  window.Start(settings);
  const QByteArray solution = DocumentOf(text2);
  QFile::remove(OutputFileName(text2));
  if (QString bad = CheckBytes(solution); !bad.isEmpty()) return bad;
  // The longer document is cancelled earlier: only a run that no one cancelled compares.
  if (!plain.cancelled.empty() || !window.cancelled.empty()) return {};
  if (window.Results() != plain.Results()) return QStringLiteral("mit dem Lösungsweg andere Ergebnisse");
  const QByteArrayList lines = solution.split('\n');
  qsizetype at = 0;
  for (const QByteArray& line : doc.split('\n')) {
    while (at < lines.size() && lines[at] != line) ++at;
    if (at++ == lines.size()) return QStringLiteral("mit dem Lösungsweg fehlt eine Zeile des Dokuments");
  }
  for (std::size_t i = 0; i < window.Results().size(); ++i) {
    const SetResult& r = window.Results()[i];
    const SetDetails* d = window.details[i].get();
    if (r.verdict == Verdict::Unsatisfiable) {
      if (d == nullptr || !d->proof) return QStringLiteral("Menge %1 hat keinen Beweis").arg(r.set);
      if (QString bad = CheckProof(*d->proof, ReadClauses(r.read, r.names), r.set); !bad.isEmpty()) return bad;
    }
    if (r.verdict == Verdict::Satisfiable) {
      if (d == nullptr) return QStringLiteral("Menge %1 hat keine Belegung").arg(r.set);
      std::vector<Assignment> values;
      for (const ReasonedValue& v : d->assignment) values.push_back({v.variable, v.value});
      std::sort(values.begin(), values.end(), [](const Assignment& a, const Assignment& b) { return a.variable < b.variable; });
      if (values != r.model) return QStringLiteral("Menge %1: die Belegung ist nicht das Modell").arg(r.set);
    }
  }
  return {};
}

}  // namespace

QString CheckRun(const QByteArray& bytes, const QString& outputBase) {
  if (QString bad = CheckFormulas(bytes, outputBase); !bad.isEmpty()) return bad;
  if (QString bad = CheckAttemptRun(bytes); !bad.isEmpty()) return bad;
  const QString text1 = ClauseTextFromBytes(bytes);
  // A run that fails before it opens its document must not find the one before.
  QFile::remove(OutputFileName(outputBase));
  CancelsPastBudget window(text1, outputBase);
  window.Start(WithModelsAndSetsAsRead());
  if (QString bad = CheckStreamed(bytes, outputBase, window); !bad.isEmpty()) return bad;

  if (window.Caption() != IdleTitle) return QStringLiteral("Titel nach dem Lauf: ") + window.Caption();
  if (window.Command1Caption() != StartCaption)
    return QStringLiteral("Beschriftung nach dem Lauf: ") + window.Command1Caption();

  if (!window.Errors().empty()) {
    for (const QString& e : window.Errors()) {
      if (e.trimmed().isEmpty()) return QStringLiteral("leere Fehlermeldung");
      if (e.startsWith(QStringLiteral("Interner Fehler"))) return e;
    }
    return {};
  }

  QFile file(OutputFileName(outputBase));
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("kein Dokument: ") + file.fileName();
  const QByteArray doc = file.readAll();

  if (!doc.startsWith(FirstLine)) return QStringLiteral("Dokument beginnt nicht mit der Präambel");
  if (!doc.endsWith(ClosingLine)) return QStringLiteral("Dokument endet nicht mit \\end{document}");
  if (QString bad = CheckBytes(doc); !bad.isEmpty()) return bad;

  const auto& results = window.Results();
  const auto setCount = NormaliseClauseText(text1).count(QStringLiteral("\r\n")) - 1;
  if (std::ssize(results) != setCount)
    return QStringLiteral("%1 Ergebnisse für %2 Klauselmengen").arg(results.size()).arg(setCount);
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i].set != static_cast<int>(i) + 1)
      return QStringLiteral("Ergebnis %1 trägt die Nummer %2").arg(i + 1).arg(results[i].set);
    if (results[i].verdict == Verdict::Stopped && results[i].reason.isEmpty())
      return QStringLiteral("Abbruch ohne Grund bei Menge %1").arg(i + 1);
  }

  if (doc.count(Introduction) != setCount)
    return QStringLiteral("%1 Einleitungen für %2 Klauselmengen").arg(doc.count(Introduction)).arg(setCount);
  const qsizetype spacings = doc.count(SetSpacing);
  if (spacings != (setCount > 1 ? setCount : 0))
    return QStringLiteral("%1 Abstände für %2 Klauselmengen").arg(spacings).arg(setCount);
  if (doc.count(SatisfiableLine) != CountOfVerdict(results, Verdict::Satisfiable))
    return QStringLiteral("Absätze \"erfüllbar\" passen nicht zu den Ergebnissen");
  const int unsatisfiable = CountOfVerdict(results, Verdict::Unsatisfiable);
  const qsizetype unsatisfiableLines = doc.count(UnsatisfiableLine);
  if (unsatisfiableLines < unsatisfiable || (unsatisfiable == 0) != (unsatisfiableLines == 0))
    return QStringLiteral("Absätze \"unerfüllbar\" passen nicht zu den Ergebnissen");
  if (QString bad = CheckVerdicts(doc, results, window.cancelled); !bad.isEmpty()) return bad;
  if (QString bad = CheckWorkedSolution(text1, doc, window, outputBase); !bad.isEmpty()) return bad;
  return CheckWarnings(bytes, text1, doc, window, outputBase);
}

}  // namespace Kalotrax::Fuzz
