// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Formulas: the clause set of each rewriting rule and binding, random
// formulas held against their truth tables and run to a verdict, the syntax
// errors with their places, and the limits.

#include <QRandomGenerator>
#include <QtTest>
#include <chrono>

#include "formula/conversion.h"
#include "formula/formula.h"
#include "formula/formula_set.h"
#include "formula/formula_text.h"
#include "run/formula_lines.h"
#include "streamed_window.h"
#include "test_util.h"

using namespace Kalotrax;

namespace {

using Clauses = std::vector<std::vector<Literal>>;

// Follows a formula from its text to the verdict. ParseFormula or CheckFormula reads a line, and
// ConvertFormula rewrites it rule by rule into clauses. Convert records each of these steps, so
// the tests can compare both the path and its end. For random formulas, Evaluate and Satisfies
// compute truth values from the formula and from the clauses, two independent ways that must
// agree. FormulaWindow then sends the same texts through a whole run.
QString ClausesText(const Clauses& clauses) {
  QStringList parts;
  for (const auto& clause : clauses) {
    QStringList literals;
    for (const Literal l : clause) literals << QString::number(l);
    parts << QLatin1Char('{') + literals.join(QLatin1String(", ")) + QLatin1Char('}');
  }
  return parts.join(QLatin1String(", "));
}

// The rules that changed the formula, by their first letters, and the conversion.
struct Converted {
  // One letter for each step that ConvertFormula reported, in the order of the reports.
  QString rules;
  Conversion conversion;
  std::vector<Formula> steps;
};

Converted Convert(const Formula& formula) {
  Converted c;
  c.conversion = ConvertFormula(formula, [&c](ConversionRule rule, const Formula& f) {
    // The value of the rule is the index into these letters, so they must keep the order of the
    // enumerators: as read, equivalences, implications, negations, distribution.
    static const char* const letters = "AEIND";
    c.rules += QLatin1Char(letters[static_cast<int>(rule)]);
    // The formula is copied, as it is needed after the conversion has gone on.
    c.steps.push_back(f);
  });
  return c;
}

// Bit variable - 1 holds the value of a variable: 5 is binary 101, so X1 and X3 are true and X2 is
// false. The numbers start at 1, as 0 would shift by -1.
bool ValueOf(std::uint32_t values, int variable) { return ((values >> (variable - 1)) & 1U) != 0; }

// Each clause needs a literal whose sign agrees with the value of its variable. An empty list of
// clauses is satisfied, and a list with an empty clause never is.
bool Satisfies(const Clauses& clauses, std::uint32_t values) {
  return std::all_of(clauses.begin(), clauses.end(), [values](const std::vector<Literal>& clause) {
    return std::any_of(clause.begin(), clause.end(),
                       [values](Literal l) { return ValueOf(values, std::abs(int{l})) == (l > 0); });
  });
}

// A random formula over X1 to X`variables` as a user might type it.
QString RandomFormula(QRandomGenerator& random, int variables, int depth) {
  // Picks one of several spellings of the same sign; they are UTF-8, as some are symbols outside
  // ASCII.
  const auto pick = [&random](std::initializer_list<const char*> spellings) {
    return QString::fromUtf8(*(spellings.begin() + random.bounded(static_cast<int>(spellings.size()))));
  };
  // Drawn once and used on both sides of the operator; in about one case of three there is none.
  const QString blank = random.bounded(3) == 0 ? QString() : QStringLiteral(" ");
  // Depth 0 must end in a variable, which bounds the recursion. The chance of one in four ends
  // some branches earlier.
  if (depth == 0 || random.bounded(4) == 0) {
    return pick({"x", "X"}) + QString::number(1 + random.bounded(variables));
  }
  const int kind = random.bounded(6);
  // A negation needs no parentheses, since what follows is a variable, another negation or a
  // formula already in parentheses.
  if (kind == 0) return pick({"-", "¬", "!", "~"}) + RandomFormula(random, variables, depth - 1);
  // Kinds 1 to 4 stand for one operator each. Kind 5 draws "&" or "|" again, so these two come
  // more often than the arrows.
  const QString op = kind == 1   ? pick({"&", "∧"})
                     : kind == 2 ? pick({"|", "∨"})
                     : kind == 3 ? pick({"->", "→"})
                     : kind == 4 ? pick({"<->", "↔"})
                                 : pick({"&", "|"});
  // The parentheses put the grouping into the text, so the tree does not depend on which operator
  // binds first.
  return QLatin1Char('(') + RandomFormula(random, variables, depth - 1) + blank + op + blank +
         RandomFormula(random, variables, depth - 1) + QLatin1Char(')');
}

// A window reading formulas, for runs inside the test.
class FormulaWindow : public TestUtil::RunWindow {
 public:
  // The formulas reach the run through lines_ and Settings(); the base class gets an empty string
  // for its first argument.
  FormulaWindow(const QStringList& formulas, const QString& output)
      : RunWindow(QString(), output), lines_(formulas) {}
  RunSettings Settings() { return TestUtil::FormulaSettings(lines_); }

 private:
  FormulaLines lines_;
};

}  // namespace

class TestFormula : public QObject {
  Q_OBJECT

 private slots:
  void conversion_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("rules");    // A as read, E equivalences, I implications, N negations, D distribution
    QTest::addColumn<QString>("clauses");  // of the normal form, literals repeated as made

    // A rule that changes nothing is not reported, so a formula that is already a clause set has
    // only the A.
    QTest::newRow("a variable") << "x1" << "A" << "{1}";
    QTest::newRow("a clause set already") << "(x1 | -x2) & x3" << "A" << "{1, -2}, {3}";
    // Read as (x1 & x2) | x3, so the distribution gives {1, 3} and {2, 3}.
    QTest::newRow("and binds before or") << "x1 & x2 | x3" << "AD" << "{1, 3}, {2, 3}";
    QTest::newRow("and binds before or, right") << "x1 | x2 & x3" << "AD" << "{1, 2}, {1, 3}";
    QTest::newRow("left clauses first, each with the right in turn")
        << "(x1 & x2) | (x3 & x4)" << "AD" << "{1, 3}, {1, 4}, {2, 3}, {2, 4}";
    QTest::newRow("three sides") << "(x1 & x2) | x3 | (x4 & x5)" << "AD" << "{1, 3, 4}, {1, 3, 5}, {2, 3, 4}, {2, 3, 5}";
    QTest::newRow("implication") << "x1 -> x2" << "AI" << "{-1, 2}";
    QTest::newRow("implication to the right") << "x1 -> x2 -> x3" << "AI" << "{-1, -2, 3}";
    // The inner implication is negated: -(-x1 | x2) | x3 becomes (x1 & -x2) | x3, which then has
    // to be distributed. The row above needs neither of these two steps.
    QTest::newRow("implication grouped left by hand") << "(x1 -> x2) -> x3" << "AIND" << "{1, 3}, {-2, 3}";
    QTest::newRow("or binds before implication") << "x1 | x2 -> x3" << "AIND" << "{-1, 3}, {-2, 3}";
    QTest::newRow("and binds before implication") << "x1 & x2 -> x3" << "AIN" << "{-1, -2, 3}";
    QTest::newRow("equivalence") << "x1 <-> x2" << "AE" << "{-1, 2}, {1, -2}";
    QTest::newRow("implication binds before equivalence") << "x1 <-> x2 -> x3" << "AEIND"
                                                          << "{-1, -2, 3}, {1, 2}, {1, -3}";
    // The negation turns the formula into (x1 & -x2) | (-x1 & x2). Its four clauses include two
    // tautologies, as the conversion drops none.
    QTest::newRow("negated equivalence") << "-(x1 <-> x2)" << "AEND" << "{1, -1}, {1, 2}, {-2, -1}, {-2, 2}";
    QTest::newRow("double negation") << "--x1" << "AN" << "{1}";
    QTest::newRow("negation binds first") << "-x1 & x2" << "A" << "{-1}, {2}";
    QTest::newRow("De Morgan on and") << "-(x1 & x2)" << "AN" << "{-1, -2}";
    QTest::newRow("De Morgan on or") << "-(x1 | x2)" << "AN" << "{-1}, {-2}";
    QTest::newRow("negated implication") << "-(x1 -> x2)" << "AIN" << "{1}, {-2}";
    // The conversion keeps repeats; they are dropped later, when the clauses are read as a set.
    QTest::newRow("a literal twice stays for the reading") << "x1 | x1 | -x2" << "A" << "{1, 1, -2}";
    QTest::newRow("flat however grouped") << "x1 | (x2 | (x3 | x4))" << "A" << "{1, 2, 3, 4}";
    // Read as (((-x1 & -x2 & -x3) | x4) -> x5) <-> x6. The first four clauses come from the
    // direction towards x6, the last two from the direction back.
    QTest::newRow("every spelling") << "¬x1 ∧ !x2 ∧ ~X3 ∨ x4 → x5 ↔ x6" << "AEIND"
                                    << "{-1, 4, 6}, {-2, 4, 6}, {-3, 4, 6}, {-5, 6}, {1, 2, 3, 5, -6}, {-4, 5, -6}";
  }
  void conversion() {
    QFETCH(QString, formula);
    QFETCH(QString, rules);
    QFETCH(QString, clauses);
    const Formula f = ParseFormula(formula);
    const Converted c = Convert(f);
    QCOMPARE(c.rules, rules);
    // Without a stop the clauses are complete, and only then can they be compared.
    QVERIFY(!c.conversion.stop);
    QCOMPARE(ClausesText(c.conversion.clauses), clauses);
  }

  // The formula of each step, as the document and the results show it.
  void stepTexts() {
    // The formula needs each of the five rules once, so there are five steps to show.
    const Converted c = Convert(ParseFormula(u"x1 <-> -(x2 -> x3 -> x4)"));
    QStringList texts;
    for (const Formula& f : c.steps) texts << FormulaPlainText(f);
    // The first text shows the grouping to the right in parentheses. The equivalence copies its
    // right side into two parts, and the step for negations removes the double negation in the
    // second copy along with the other changes.
    QCOMPARE(texts, QStringList({
                        "X1 ↔ ¬(X2 → (X3 → X4))",
                        "(¬X1 ∨ ¬(X2 → (X3 → X4))) ∧ (X1 ∨ ¬¬(X2 → (X3 → X4)))",
                        "(¬X1 ∨ ¬(¬X2 ∨ ¬X3 ∨ X4)) ∧ (X1 ∨ ¬¬(¬X2 ∨ ¬X3 ∨ X4))",
                        "(¬X1 ∨ (X2 ∧ X3 ∧ ¬X4)) ∧ (X1 ∨ ¬X2 ∨ ¬X3 ∨ X4)",
                        "(¬X1 ∨ X2) ∧ (¬X1 ∨ X3) ∧ (¬X1 ∨ ¬X4) ∧ (X1 ∨ ¬X2 ∨ ¬X3 ∨ X4)",
                    }));
    // A short formula is one line that both opens and closes the TeX group; in a long one the two
    // ends lie in different lines.
    QCOMPARE(FormulaLatexLines(c.steps[0]),
             std::vector<std::string>{
                 "{\\raggedright\\medmuskip=4mu\\binoppenalty=0 "
                 "$X_{1} \\leftrightarrow \\neg (X_{2} \\rightarrow (X_{3} \\rightarrow X_{4}))$\\par}"});
  }

  // A long formula is set in lines of a few literals each, broken after an
  // operator, in one formula but for a paragraph's end now and then.
  void longFormulaLines() {
    QStringList parts;
    // The variables run from 1 to 99 and start again, so literal i, counted from 0, is X of i % 99
    // + 1.
    for (int i = 0; i < 1000; ++i) parts << QStringLiteral("x%1").arg(i % 99 + 1);
    const std::vector<std::string> lines = FormulaLatexLines(ParseFormula(parts.join(QLatin1String(" | "))));
    QCOMPARE(lines.size(), std::size_t{125});  // 8 literals a line
    // The dollar sign is opened here and not closed, because the formula goes on in the next line.
    QCOMPARE(lines[0], std::string("{\\raggedright\\medmuskip=4mu\\binoppenalty=0 $X_{1} \\vee X_{2} \\vee X_{3} \\vee X_{4} \\vee X_{5} \\vee X_{6} "
                                   "\\vee X_{7} \\vee X_{8} \\vee"));
    QCOMPARE(lines[1], std::string("X_{9} \\vee X_{10} \\vee X_{11} \\vee X_{12} \\vee X_{13} \\vee X_{14} \\vee X_{15} "
                                   "\\vee X_{16} \\vee"));
    // After 64 lines, or 512 literals, the formula and the paragraph end. The {} gives the last
    // operator an empty right side, so TeX still spaces it as an operator between two operands.
    QCOMPARE(lines[63], std::string("X_{10} \\vee X_{11} \\vee X_{12} \\vee X_{13} \\vee X_{14} \\vee X_{15} \\vee "
                                    "X_{16} \\vee X_{17} \\vee{}$\\par"));
    // Literal 512 is X18, as 512 % 99 is 17, and a new formula opens with it.
    QVERIFY(lines[64].starts_with("$X_{18} "));
    QCOMPARE(lines.back(), std::string("X_{3} \\vee X_{4} \\vee X_{5} \\vee X_{6} \\vee X_{7} \\vee X_{8} \\vee "
                                       "X_{9} \\vee X_{10}$\\par}"));
  }

  // Random formulas: the clause set has the formula's truth table, its size
  // is the one counted before, the written form reads back as the same
  // formula; run as a clause set, the verdict is the truth table's and the
  // model satisfies the formula.
  void randomFormulas() {
    // The fixed seed gives the same sequence of random numbers in each run, so a failure can be
    // repeated.
    QRandomGenerator random(2318);
    QStringList texts;
    std::vector<Formula> formulas;
    std::vector<bool> satisfiable;
    for (int n = 0; n < 400; ++n) {
      // At most ten variables keep the truth table at 1024 lines or fewer.
      const int variables = 1 + random.bounded(10);
      const QString text = RandomFormula(random, variables, 1 + random.bounded(5));
      const Formula f = ParseFormula(text);
      // Writing a formula and reading it back must give the same tree, not just one with the same
      // values.
      QCOMPARE(ParseFormula(FormulaPlainText(f)), f);
      const Converted c = Convert(f);
      // The sizes are counted from the formula alone and then held against the clauses that were
      // built.
      const ConversionSizes sizes = CountConversion(f);
      if (c.conversion.stop) {
        // A stop is right only if the count passes one of the two limits. There are no clauses to
        // compare then, so the formula is left out.
        QVERIFY2(sizes.clausesNormal > 32767 || sizes.literalsNormal > MaxFormulaLiterals, qPrintable(text));
        continue;
      }
      const Clauses& clauses = c.conversion.clauses;
      QCOMPARE(sizes.clausesNormal, clauses.size());
      std::uint64_t literals = 0;
      for (const auto& clause : clauses) literals += clause.size();
      QCOMPARE(sizes.literalsNormal, literals);
      bool any = false;
      // Goes through every assignment: with three variables, the values 0 to 7.
      for (std::uint32_t values = 0; values < (1U << variables); ++values) {
        const bool truth = Evaluate(f, [values](int v) { return ValueOf(values, v); });
        QVERIFY2(truth == Satisfies(clauses, values), qPrintable(text));
        // One true line of the table is enough to make the formula satisfiable, which is the
        // verdict expected from the run.
        any = any || truth;
      }
      // The three lists grow together, so the same index means the same formula in each of them
      // and later in the results.
      texts << text;
      formulas.push_back(f);
      satisfiable.push_back(any);
    }
    // Enough formulas must remain, or the checks could pass with almost nothing tested.
    QVERIFY(texts.size() > 300);

    QTemporaryDir dir;
    FormulaWindow window(texts, dir.filePath(QStringLiteral("zufall")));
    RunDriver(window, window, window.Settings()).Command1Click();
    QCOMPARE(window.Errors(), std::vector<QString>());
    // The count has to match before results are taken by index.
    QCOMPARE(window.Results().size(), formulas.size());
    for (std::size_t i = 0; i < formulas.size(); ++i) {
      const SetResult& r = window.Results()[i];
      QCOMPARE(r.verdict, satisfiable[i] ? Verdict::Satisfiable : Verdict::Unsatisfiable);
      if (!satisfiable[i]) continue;
      const auto value = [&r](int v) {
        const auto at = std::find_if(r.model.begin(), r.model.end(), [v](const Assignment& a) { return a.variable == v; });
        // A variable that is not in the model counts as false; the formula must hold even so.
        return at != r.model.end() && at->value;
      };
      // The model is put into the formula as it was read and not into its clauses, which checks
      // the conversion and the run together.
      QVERIFY2(Evaluate(formulas[i], value), qPrintable(texts[static_cast<qsizetype>(i)]));
    }
  }

  // A question's premises and conclusion as read, and the formula it tests.
  void questions_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("question");
    QTest::addColumn<QStringList>("premises");
    QTest::addColumn<QString>("conclusion");
    QTest::addColumn<QString>("tested");
    // The columns hold plain ints, so the values of Question are converted once here.
    const int none = int(Question::None), follows = int(Question::Follows), valid = int(Question::Valid);
    QTest::newRow("no question") << "x1 & x2" << none << QStringList() << "X1 ∧ X2" << "X1 ∧ X2";
    // The premises are joined with the negated conclusion. This is unsatisfiable exactly when the
    // conclusion follows from them.
    QTest::newRow("one premise") << "x1 -> x2 |= -x2 -> -x1" << follows << QStringList{"X1 → X2"} << "¬X2 → ¬X1"
                                 << "(X1 → X2) ∧ ¬(¬X2 → ¬X1)";
    QTest::newRow("premises with ;") << "x1 -> x2; x1 |= x2" << follows << QStringList{"X1 → X2", "X1"} << "X2"
                                     << "(X1 → X2) ∧ X1 ∧ ¬X2";
    QTest::newRow("premises with , and ⊨") << "x1 | x2, ¬x1⊨x2" << follows << QStringList{"X1 ∨ X2", "¬X1"} << "X2"
                                           << "(X1 ∨ X2) ∧ ¬X1 ∧ ¬X2";
    // A premise that is itself a conjunction adds its parts to the outer one, without parentheses.
    QTest::newRow("a premise that is a conjunction") << "x1 & x2 |= x1" << follows << QStringList{"X1 ∧ X2"} << "X1"
                                                     << "X1 ∧ X2 ∧ ¬X1";
    // Without premises only the negation is tested: the formula is valid when that is
    // unsatisfiable.
    QTest::newRow("validity") << "|= x1 | -x1" << valid << QStringList() << "X1 ∨ ¬X1" << "¬(X1 ∨ ¬X1)";
    // The two negations stay side by side, as reading simplifies nothing.
    QTest::newRow("validity with ⊨") << "  ⊨ -x3" << valid << QStringList() << "¬X3" << "¬¬X3";
    // Names are numbered in alphabetical order over the whole line.
    QTest::newRow("names") << "q -> P; p |= q" << follows << QStringList{"X2 → X1", "X1"} << "X2" << "(X2 → X1) ∧ X1 ∧ ¬X2";
    // p comes before p2 and p2 before p10, so the digits are ordered as a number and not as text.
    // The v is a name here because it stands where an operand is expected.
    QTest::newRow("names with digits") << "p10 & p2 & p & v" << none << QStringList() << "X3 ∧ X2 ∧ X1 ∧ X4"
                                       << "X3 ∧ X2 ∧ X1 ∧ X4";
  }
  void questions() {
    QFETCH(QString, line);
    QFETCH(int, question);
    QFETCH(QStringList, premises);
    QFETCH(QString, conclusion);
    QFETCH(QString, tested);
    const ReadFormula read = CheckFormula(line, MaxFormulaLiterals);
    QCOMPARE(int(read.question), question);
    QStringList shown;
    for (const Formula& f : read.premises) shown << FormulaPlainText(f);
    QCOMPARE(shown, premises);
    // The conclusion is optional and has to be present before it is read.
    QVERIFY(read.conclusion.has_value());
    QCOMPARE(FormulaPlainText(*read.conclusion), conclusion);
    QCOMPARE(FormulaPlainText(*read.formula), tested);
    // For a question ParseFormula gives the formula to be tested and not the conclusion.
    QCOMPARE(ParseFormula(line), *read.formula);
  }

  void syntaxError_data() {
    QTest::addColumn<QString>("line");
    // Columns are counted from 1.
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("message");  // its beginning

    QTest::newRow("x0") << "x1 & x0" << 6 << "Eine Variable x0 gibt es nicht";
    QTest::newRow("x100") << "x100" << 1 << "Die Variablen gehen nur bis x99.";
    QTest::newRow("leading zero") << "x07" << 1 << "Die Nummer einer Variablen beginnt nicht mit 0.";
    QTest::newRow("a bare number") << "x1 | 2" << 6 << "Eine Zahl allein ist keine Variable";
    QTest::newRow("a constant") << "x1 & ⊤" << 6 << "Konstanten wie „⊤“ gibt es in Formeln nicht";
    QTest::newRow("a word") << "true" << 1 << "„true“ ist kein Name";
    // The error is placed where the second kind of name begins, whichever kind came first.
    QTest::newRow("names mixed with x1") << "p & x1" << 5 << "Namen wie A oder p1 und Variablen wie x1 werden in einer Formel nicht gemischt.";
    QTest::newRow("x1 mixed with names") << "x1 -> (x2 | q)" << 13 << "Namen wie A oder p1";
    QTest::newRow("a name's number too high") << "p10000" << 1 << "Die Nummer eines Namens geht nur bis 9999.";
    QTest::newRow("names without an operator") << "p q" << 3 << "Zwischen zwei Teilformeln fehlt ein Operator";
    QTest::newRow("v between names") << "p v q" << 3 << "„v“ ist kein Operator";
    QTest::newRow("=>") << "x1 => x2" << 4 << "„=>“ ist kein Operator";
    QTest::newRow("<=>") << "x1 <=> x2" << 4 << "„<=>“ ist kein Operator";
    QTest::newRow("&&") << "x1 && x2" << 4 << "„&&“ ist kein Operator";
    QTest::newRow("||") << "x1||x2" << 3 << "„||“ ist kein Operator";
    QTest::newRow("v for or") << "x1 v x2" << 4 << "„v“ ist kein Operator";
    QTest::newRow("x apart from its number") << "x 1" << 1 << "Nach „x“ muss direkt die Nummer";
    QTest::newRow("missing operator") << "x1 x2" << 4 << "Zwischen zwei Teilformeln fehlt ein Operator";
    // A minus is only a negation, so x1 and -x2 stand side by side without an operator.
    QTest::newRow("minus between variables") << "x1-x2" << 3 << "Zwischen zwei Teilformeln fehlt ein Operator";
    QTest::newRow("missing operator before (") << "x1 (x2)" << 4 << "Zwischen zwei Teilformeln fehlt ein Operator";
    // The text has five characters; something missing at the end is placed one column behind them.
    QTest::newRow("operand missing at the end") << "x1 & " << 6 << "Hier fehlt eine Teilformel";
    QTest::newRow("operand missing before an operator") << "x1 & | x2" << 6 << "Hier fehlt eine Teilformel";
    QTest::newRow("operand missing at the start") << "-> x2" << 1 << "Hier fehlt eine Teilformel";
    QTest::newRow("empty parentheses") << "x1 & ()" << 7 << "Zwischen den Klammern steht keine Formel.";
    // The inner pair is complete, so the outer parenthesis at column 6 is the one named.
    QTest::newRow("unclosed") << "x1 & (x2 | (x3)" << 6 << "Diese Klammer „(“ wird nicht geschlossen.";
    QTest::newRow("closed too often") << "(x1) | x2)" << 10 << "Zu dieser Klammer „)“ gibt es keine öffnende.";
    QTest::newRow("a lone <") << "x1 < x2" << 4 << "„<“ steht nur in „<->“";
    QTest::newRow("a control character") << "x1 &\x01x2" << 5 << "Das Zeichen „U+0001“ gehört nicht";
    // The signs take more than one byte each in UTF-8, but each counts as one column, so y is at
    // 13.
    QTest::newRow("columns count characters") << "¬x1 ∧ ¬x2 ∧ y" << 13 << "Namen wie A oder p1";
    // The character takes two UTF-16 units and must appear whole in the message.
    QTest::newRow("beyond the basic plane") << "x1 & 😀" << 6 << "Das Zeichen „😀“";
    QTest::newRow("empty") << "" << 1 << "Die Formel ist leer.";
    QTest::newRow("|= twice") << "x1 |= x2 |= x3" << 10 << "„|=“ steht nur einmal in einer Zeile.";
    QTest::newRow("⊨ after |=") << "|= x1 ⊨ x2" << 7 << "„|=“ steht nur einmal in einer Zeile.";
    QTest::newRow("premises without |=") << "x1; x2" << 3 << "„;“ und „,“ trennen nur die Prämissen vor „|=“.";
    QTest::newRow("a separator after |=") << "x1 |= x2, x3" << 9 << "„;“ und „,“ trennen nur die Prämissen vor „|=“.";
    QTest::newRow("no conclusion") << "x1 |= " << 7 << "Hier fehlt eine Formel.";
    // The error is placed at the second semicolon, where the premise should have begun.
    QTest::newRow("an empty premise") << "x1; ; x2 |= x3" << 5 << "Hier fehlt eine Formel.";
    QTest::newRow("| and = apart") << "x1 | = x2" << 6 << "„=“ ist kein Operator";
  }
  void syntaxError() {
    QFETCH(QString, line);
    QFETCH(int, column);
    QFETCH(QString, message);
    try {
      (void)ParseFormula(line);
      // Reached only when the text was read without a FormulaSyntaxError.
      QFAIL("read without error");
    } catch (const FormulaSyntaxError& error) {
      QVERIFY2(error.message().startsWith(message), qPrintable(error.message()));
      QCOMPARE(error.column(), column);
    }
  }

  // A formula nested too deep is an error at the place where its 1001st
  // level, counted from the outside, begins; its column, 0 for none.
  void depth_data() {
    QTest::addColumn<QString>("before");  // once at the start
    QTest::addColumn<QString>("open");    // then repeated `levels` times before x1
    QTest::addColumn<QString>("middle");  // then this, once
    QTest::addColumn<QString>("close");   // and this `levels` times after x1
    QTest::addColumn<int>("levels");
    QTest::addColumn<int>("column");

    // A column of 0 means that the line must be read. The limit itself is still allowed, and one
    // level more is not.
    QTest::newRow("parentheses at the limit") << "" << "(" << "" << ")" << MaxFormulaDepth << 0;
    QTest::newRow("parentheses beyond") << "" << "(" << "" << ")" << MaxFormulaDepth + 1 << 1001;
    QTest::newRow("negations at the limit") << "" << "-" << "" << "" << MaxFormulaDepth << 0;
    QTest::newRow("negations beyond") << "" << "¬" << "" << "" << MaxFormulaDepth + 1 << 1001;
    QTest::newRow("implications at the limit") << "" << "x2 -> " << "" << "" << MaxFormulaDepth << 0;
    // Grouped to the right: the 1001st arrow is the innermost.
    QTest::newRow("implications beyond") << "" << "x2 -> " << "" << "" << MaxFormulaDepth + 1 << 6 * 1000 + 4;
    QTest::newRow("equivalences at the limit") << "" << "" << "" << " <-> x2" << MaxFormulaDepth << 0;
    // Grouped to the left: the first is the innermost.
    QTest::newRow("equivalences beyond") << "" << "" << "" << " <-> x2" << MaxFormulaDepth + 1 << 4;
    // Each "-(" is two levels, so 500 of them fill the limit, and the minus at column 1001 passes
    // it.
    QTest::newRow("500 parentheses and 501 negations") << "" << "-(" << "-" << ")" << 500 << 1001;
    QTest::newRow("500 parentheses and 500 negations") << "" << "-(" << "" << ")" << 500 << 0;
    // Each conjunction in parentheses is a level, beginning with its first operand.
    QTest::newRow("conjunctions in parentheses beyond") << "" << "(x2 & " << "" << ")" << 501 << 3001;
    // Each formula of a question has levels of its own, counted from its start.
    QTest::newRow("a conclusion beyond") << "x2 |= " << "-" << "" << "" << MaxFormulaDepth + 1 << 6 + 1001;
    // The premises add no levels to the conclusion, which can use the whole limit for itself.
    QTest::newRow("a conclusion at the limit") << "x2; x3 |= " << "-" << "" << "" << MaxFormulaDepth << 0;
    // The reading must give up at level 1001, however much follows, and must not descend a million
    // levels.
    QTest::newRow("a million parentheses") << "" << "(" << "" << ")" << 1000000 << 1001;
    // The stack holds no more than 1000 parentheses: the 1001st is named,
    // before what stands around them is known.
    QTest::newRow("a million negations in parentheses") << "" << "(-" << "" << ")" << 1000000 << 2001;
  }
  void depth() {
    QFETCH(QString, before);
    QFETCH(QString, open);
    QFETCH(QString, middle);
    QFETCH(QString, close);
    QFETCH(int, levels);
    QFETCH(int, column);
    // The line is assembled in this order, so the columns in the table count `before` and the
    // repeated `open` ahead of x1.
    const QString line = before + open.repeated(levels) + middle + QStringLiteral("x1") + close.repeated(levels);
    try {
      const Formula f = ParseFormula(line);
      // A row that expects an error fails here if the line is read.
      QCOMPARE(column, 0);
      (void)Convert(f);  // every rule walks the formula
    } catch (const FormulaSyntaxError& error) {
      // An error in a row with column 0 is shown with its message.
      QVERIFY2(column != 0, qPrintable(error.message()));
      QCOMPARE(error.message(), QStringLiteral("Die Formel ist tiefer als 1000 Ebenen verschachtelt."));
      QCOMPARE(error.column(), column);
    }
  }

  // A formula of more literals than any step may hold is checked to its end
  // but never built.
  void tooLongToBuild() {
    // With 2^20 + 5 repeats and the last variable there are 2^20 + 6 literals.
    const QString line = QStringLiteral("x1 & ").repeated((1 << 20) + 5) + QStringLiteral("x2");
    const ReadFormula read = CheckFormula(line, MaxFormulaLiterals);
    // Too long is not a syntax error: no formula is returned, but its literals are still counted.
    QVERIFY(!read.formula);
    QCOMPARE(read.literals, std::uint64_t{(1 << 20) + 6});
    // The limit is inclusive, as two literals are still built with a limit of 2.
    QVERIFY(CheckFormula(u"x1 & x2", 2).formula);
    try {
      (void)CheckFormula(line + QStringLiteral(" x3"), MaxFormulaLiterals);
      QFAIL("read without error");
    } catch (const FormulaSyntaxError& error) {
      // The blank follows the long line and x3 comes after it. The error there shows that checking
      // goes on beyond the limit.
      QCOMPARE(error.column(), line.size() + 2);
    }
  }

  // Limits are met before the formula that passes them is built.
  void limits_data() {
    QTest::addColumn<QString>("formula");
    QTest::addColumn<QString>("rules");  // the steps made before the stop
    QTest::addColumn<int>("rule");       // where it stopped
    QTest::addColumn<bool>("clauses");
    QTest::addColumn<quint64>("count");

    QStringList pairs;
    // The pairs are (x1 & x2), (x3 & x4) and so on up to x40, each variable used once.
    for (int i = 0; i < 20; ++i) pairs << QStringLiteral("(x%1 & x%2)").arg(2 * i + 1).arg(2 * i + 2);
    // Each clause takes one variable out of each of the 20 pairs, which makes 2^20 clauses.
    QTest::newRow("2^20 clauses") << pairs.join(QLatin1String(" | ")) << "A" << int(ConversionRule::Distribution)
                                  << true << (quint64{1} << 20);
    // 15 pairs give 2^15 = 32768 clauses, one above the 32767 that are allowed.
    QTest::newRow("one clause over") << pairs.mid(0, 15).join(QLatin1String(" | ")) << "A"
                                     << int(ConversionRule::Distribution) << true << quint64{32768};
    // Each equivalence doubles what it holds: 3 * 2^k - 2 literals after k of them.
    const auto chain = [](int k) {
      QString f = QStringLiteral("x1");
      // Each round puts the formula so far on the left of a new equivalence: chain(2) is ((x1 <->
      // x2) <-> x3).
      for (int i = 2; i <= k + 1; ++i) f = QStringLiteral("(%1 <-> x%2)").arg(f).arg(i);
      return f;
    };
    // Here the count is 1572862 literals, more than 2^20. With 18 equivalences it would be 786430.
    QTest::newRow("equivalences doubling") << chain(19) << "A" << int(ConversionRule::Equivalences) << false
                                           << quint64{3 * (1 << 19) - 2};
    // 393214 literals pass the step for equivalences, so the stop comes only at the normal form.
    // There are no implications, hence no I.
    QTest::newRow("equivalences doubling, then the normal form") << chain(17) << "AEN"
                                                                 << int(ConversionRule::Distribution) << true
                                                                 << quint64{0};
    // One literal too many stops the conversion before its first step, so not even the A is
    // reported.
    QTest::newRow("too long as read") << QStringLiteral("x1 & ").repeated(1 << 20) + QStringLiteral("x2") << ""
                                      << int(ConversionRule::AsRead) << false << quint64{(1 << 20) + 1};
  }
  void limits() {
    QFETCH(QString, formula);
    QFETCH(QString, rules);
    QFETCH(int, rule);
    QFETCH(bool, clauses);
    QFETCH(quint64, count);
    const Formula f = ParseFormula(formula);
    const Converted c = Convert(f);
    QVERIFY(c.conversion.stop);
    QCOMPARE(int(c.conversion.stop->rule), rule);
    QCOMPARE(c.conversion.stop->clauses, clauses);
    // A count of 0 in the table means that the number is left unchecked.
    if (count != 0) QCOMPARE(c.conversion.stop->count, count);
    // A stopped conversion hands out no clauses, not even those that would still have fitted.
    QVERIFY(c.conversion.clauses.empty());
    QCOMPARE(c.rules, rules);
  }
};

QTEST_GUILESS_MAIN(TestFormula)
#include "tst_formula.moc"
