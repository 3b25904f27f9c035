// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The formula reader: recursive descent, one function per binding level.
// Only parentheses recurse; chains of operators and of negations are loops,
// so the stack grows with the parentheses alone, and those are bounded by
// MaxFormulaDepth before they are entered. The other levels are counted
// from the inside out, as a level's depth is known only once its chain
// ends (equivalences group to the left); a formula too deep is read again,
// noting where each level begins, to name where its 1001st level, counted
// from the outside, begins.

#include "formula/formula.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "model/variable_names.h"
#include "support/visible_text.h"
#include "support/limits.h"

namespace Kalotrax {

// Reads a line of text into a formula tree, or checks it while keeping no more than a given number
// of literals. Of and Negation give the tree its shape: nested chains of one kind are merged and a
// negated variable is a negative literal. The parser's levels call each other from the loosest
// binding to the tightest, share one place in the text through Peek and Take, and hand back the
// depth of what they read through a reference. Syntax errors are thrown with a column, and they
// are still found after the literal limit has been passed.
Formula Formula::Of(Kind kind, std::vector<Formula> args) {
  if (kind != Kind::And && kind != Kind::Or) return Formula{kind, 0, std::move(args)};
  const bool flat = std::none_of(args.begin(), args.end(), [kind](const Formula& a) { return a.kind == kind; });
  if (flat) return Formula{kind, 0, std::move(args)};
  std::vector<Formula> joined;
  for (Formula& a : args) {
    // x1 & (x2 & x3) becomes one conjunction of three. One level of merging is enough for
    // arguments that were themselves built here.
    if (a.kind == kind) {
      std::move(a.args.begin(), a.args.end(), std::back_inserter(joined));
    } else {
      joined.push_back(std::move(a));
    }
  }
  return Formula{kind, 0, std::move(joined)};
}

Formula Formula::Negation(Formula a) {
  // Only a positive literal is folded. For --x1 the inner negation gives the literal -1 and the
  // outer one a Not node around it, so the double negation stays visible in the tree.
  if (a.kind == Kind::Literal && a.literal > 0) {
    a.literal = static_cast<Literal>(-a.literal);
    return a;
  }
  std::vector<Formula> args;
  args.push_back(std::move(a));
  return Formula{Kind::Not, 0, std::move(args)};
}

namespace {

// Other white space, such as a no-break space, is reported by Scan as a foreign character.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

enum class Token : std::uint8_t { End, Variable, Not, And, Or, Implies, Equivalent, Open, Close, Entails, Separator };

// The operators and brackets written with one character that stands for nothing else.
struct OneSign {
  char16_t sign;
  Token token;
};
constexpr OneSign OneSigns[] = {{u'\u00AC', Token::Not},     {u'!', Token::Not},      {u'~', Token::Not},
                                {u'\u2227', Token::And},     {u'\u2228', Token::Or},  {u'\u2192', Token::Implies},
                                {u'\u2194', Token::Equivalent}, {u'(', Token::Open},  {u')', Token::Close},
                                {u'\u22A8', Token::Entails},  {u';', Token::Separator}, {u',', Token::Separator}};

// How deep what was read nests: its levels, and with `noted` the columns
// where they begin along its deepest path, from the innermost out, of
// which the outer ones are kept.
class Nesting {
 public:
  explicit Nesting(bool noted) : noted_(noted) {}
  int Height() const { return height_; }
  bool TooDeep() const { return height_ > MaxFormulaDepth; }
  // One level more around what was read, beginning at `column`.
  void Around(qsizetype column) {
    ++height_;
    if (!noted_) return;
    path_.push_back(column);
    if (path_.size() == 2 * Kept) path_.erase(path_.begin(), path_.begin() + Kept);
  }
  // The deeper of this and `other`, this one when they are as deep.
  void Deeper(Nesting&& other) {
    if (other.height_ > height_) *this = std::move(other);
  }
  // Where the level after MaxFormulaDepth, counted from the outside, begins.
  qsizetype FirstTooDeep() const { return path_[path_.size() - Kept]; }

 private:
  static constexpr std::size_t Kept = MaxFormulaDepth + 1;
  int height_ = 0;
  bool noted_;
  std::vector<qsizetype> path_;
};

// A character as a message quotes it.
QString Quoted(char32_t c) { return QStringLiteral("„%1“").arg(VisibleText(QString::fromUcs4(&c, 1))); }

class Parser {
 public:
  Parser(QStringView line, std::uint64_t mostLiterals, bool noted = false)
      : text_(line), noted_(noted), most_(mostLiterals) {}

  // False once the formula has more literals than it may: the rest is only checked.
  bool Built() const { return literals_ <= most_; }
  std::uint64_t Literals() const { return literals_; }
  // The names of a formula of names, their variables their places until numbered; null for X1 to X99.
  std::shared_ptr<VariableNames> Names() const { return kind_ == 2 ? names_ : nullptr; }

  // The whole line: a formula, or a question with its premises and conclusion.
  void Line(ReadFormula& read) {
    Skip();
    if (Peek() == Token::End) throw Error(QStringLiteral("Die Formel ist leer."));
    if (Peek() == Token::Entails) {
      Take();
      read.question = Question::Valid;
      read.conclusion = Whole(false);
      return;
    }
    std::vector<Formula> formulas;
    qsizetype separator = 0;  // the column of the first one
    for (;;) {
      formulas.push_back(Whole(true));
      if (Peek() != Token::Separator) break;
      if (separator == 0) separator = column_;
      Take();
    }
    if (Peek() != Token::Entails) {
      if (formulas.size() > 1) {
        throw FormulaSyntaxError(separator, QStringLiteral("„;“ und „,“ trennen nur die Prämissen vor „|=“."));
      }
      read.conclusion = std::move(formulas.front());
      return;
    }
    Take();
    read.question = Question::Follows;
    read.premises = std::move(formulas);
    read.conclusion = Whole(false);
  }

 private:
  // One formula, up to the end of the line, or with `premise` up to a
  // separator or "|=" after it.
  Formula Whole(bool premise) {
    if (Peek() == Token::End || Peek() == Token::Entails || Peek() == Token::Separator) {
      throw Error(QStringLiteral("Hier fehlt eine Formel."));
    }
    Nesting nesting = Level();
    Formula formula = ReadEquivalence(nesting);
    if (nesting.TooDeep()) {
      if (!noted_) {
        ReadFormula again;
        Parser(text_, most_, true).Line(again);  // throws where
      }
      throw FormulaSyntaxError(nesting.FirstTooDeep(), TooDeepText());
    }
    switch (Peek()) {
      case Token::End:
        return formula;
      case Token::Separator:
      case Token::Entails:
        if (premise) return formula;
        throw Error(Peek() == Token::Entails ? QStringLiteral("„|=“ steht nur einmal in einer Zeile.")
                                             : QStringLiteral("„;“ und „,“ trennen nur die Prämissen vor „|=“."));
      case Token::Close:
        throw Error(QStringLiteral("Zu dieser Klammer „)“ gibt es keine öffnende."));
      default:
        throw MissingOperator();
    }
  }

  Nesting Level() const { return Nesting(noted_); }

  // Equivalence: the loosest level, grouped to the left.
  Formula ReadEquivalence(Nesting& nesting) {
    Formula left = ReadImplication(nesting);
    while (Peek() == Token::Equivalent) {
      const qsizetype column = column_;
      Take();
      Nesting right = Level();
      Formula b = ReadImplication(right);
      nesting.Deeper(std::move(right));
      nesting.Around(column);
      if (nesting.TooDeep()) continue;  // an error: nothing deeper is built
      std::vector<Formula> args;
      args.push_back(std::move(left));
      args.push_back(std::move(b));
      left = Formula::Of(Formula::Kind::Equivalent, std::move(args));
    }
    return left;
  }

  // Implication: grouped to the right, a -> b -> c is a -> (b -> c).
  Formula ReadImplication(Nesting& nesting) {
    std::vector<Formula> operands;
    std::vector<Nesting> nestings;
    std::vector<qsizetype> columns;
    nestings.push_back(Level());
    operands.push_back(ReadDisjunction(nestings.back()));
    while (Peek() == Token::Implies) {
      columns.push_back(column_);
      Take();
      nestings.push_back(Level());
      operands.push_back(ReadDisjunction(nestings.back()));
    }
    Formula right = std::move(operands.back());
    nesting = std::move(nestings.back());
    for (std::size_t i = operands.size() - 1; i-- > 0;) {
      nestings[i].Deeper(std::move(nesting));
      nesting = std::move(nestings[i]);
      nesting.Around(columns[i]);
      if (nesting.TooDeep()) continue;
      std::vector<Formula> args;
      args.push_back(std::move(operands[i]));
      args.push_back(std::move(right));
      right = Formula::Of(Formula::Kind::Implies, std::move(args));
    }
    return right;
  }

  Formula ReadDisjunction(Nesting& nesting) { return ReadFlat(Token::Or, Formula::Kind::Or, nesting); }

  // Conjunction and disjunction: flat chains, one level however long,
  // beginning where the chain does.
  Formula ReadFlat(Token op, Formula::Kind kind, Nesting& nesting) {
    const qsizetype column = column_;
    std::vector<Formula> args;
    std::size_t count = 0;
    for (;;) {
      Nesting d = Level();
      ++count;
      Formula a = kind == Formula::Kind::Or ? ReadFlat(Token::And, Formula::Kind::And, d) : ReadNegation(d);
      // Past the limit the chain keeps one argument, so that its shape stays
      // and memory does not grow; what was built is let go.
      if (Built() || args.empty()) {
        args.push_back(std::move(a));
      } else if (args.size() > 1 || !args.front().args.empty()) {
        args.assign(1, Formula::Variable(1));
      }
      nesting.Deeper(std::move(d));
      if (Peek() != op) break;
      Take();
    }
    if (count == 1) return std::move(args.front());
    nesting.Around(column);
    return Formula::Of(kind, std::move(args));
  }

  Formula ReadNegation(Nesting& nesting) {
    std::vector<qsizetype> columns;
    while (Peek() == Token::Not) {
      columns.push_back(column_);
      Take();
    }
    Formula formula = ReadAtom(nesting);
    for (std::size_t i = columns.size(); i-- > 0;) {
      nesting.Around(columns[i]);
      if (!nesting.TooDeep()) formula = Formula::Negation(std::move(formula));
    }
    return formula;
  }

  Formula ReadAtom(Nesting& nesting) {
    switch (Peek()) {
      case Token::Variable: {
        const Literal v = variable_;
        Take();
        ++literals_;
        return Formula::Variable(v);
      }
      case Token::Open: {
        const qsizetype column = column_;
        // Checked before the descent, so that the stack never holds more levels.
        if (++open_ > MaxFormulaDepth) throw FormulaSyntaxError(column, TooDeepText());
        Take();
        if (Peek() == Token::Close) throw Error(QStringLiteral("Zwischen den Klammern steht keine Formel."));
        Formula inner = ReadEquivalence(nesting);
        if (Peek() != Token::Close) {
          if (Peek() != Token::End) throw MissingOperator();
          throw FormulaSyntaxError(column, QStringLiteral("Diese Klammer „(“ wird nicht geschlossen."));
        }
        Take();
        --open_;
        nesting.Around(column);
        return inner;
      }
      default:
        throw Error(QStringLiteral("Hier fehlt eine Teilformel: eine Variable wie x1, eine Negation oder eine "
                                   "Klammer „(“."));
    }
  }

  static QString TooDeepText() {
    return QStringLiteral("Die Formel ist tiefer als %1 Ebenen verschachtelt.").arg(MaxFormulaDepth);
  }

  FormulaSyntaxError Error(const QString& message) const { return FormulaSyntaxError(column_, message); }
  // `sign` written where an operator is meant; `how` names that operator and how it is written.
  static constexpr QStringView Implication = u"Implikation wird -> oder →";
  static constexpr QStringView Equivalence = u"Äquivalenz wird <-> oder ↔";
  // For `=>` the message ends in "die Implikation wird -> oder → geschrieben", so `how` must fit
  // between those two words.
  FormulaSyntaxError NotAnOperator(const QString& sign, QStringView how) const {
    return Error(QStringLiteral("„%1“ ist kein Operator: die %2 geschrieben.").arg(sign, how));
  }
  FormulaSyntaxError MissingOperator() const {
    return Error(QStringLiteral("Zwischen zwei Teilformeln fehlt ein Operator (&, |, ->, <->)."));
  }

  // The token at the current place, read once; blanks before it are skipped.
  Token Peek() {
    // Scanning sets length_ and variable_ as well; they belong to this token until the next scan.
    if (!peeked_) {
      token_ = Scan();
      peeked_ = true;
    }
    return token_;
  }

  void Take() {
    operand_ = token_ == Token::Variable || token_ == Token::Close;
    at_ += length_;
    column_ += length_;  // every token is made of characters of one unit each
    peeked_ = false;
    Skip();
  }

  void Skip() {
    while (at_ < text_.size() && IsBlank(text_[at_].unicode())) {
      ++at_;
      ++column_;
    }
  }

  // Past the end it yields 0, which matches no sign or digit, so looking ahead needs no bounds
  // check.
  char16_t At(qsizetype i) const { return i < text_.size() ? text_[i].unicode() : char16_t{0}; }

  Token Scan() {
    length_ = 1;
    if (at_ >= text_.size()) return Token::End;
    const char16_t c = At(at_);
    const char16_t next = At(at_ + 1);
    for (const OneSign& one : OneSigns) {
      if (c == one.sign) return one.token;
    }
    switch (c) {
      case u'x':
      case u'X':
        return ScanVariable();
      case u'-':
        if (next == u'>') {
          length_ = 2;
          return Token::Implies;
        }
        return Token::Not;
      case u'<':
        if (next == u'-' && At(at_ + 2) == u'>') {
          length_ = 3;
          return Token::Equivalent;
        }
        break;
      case u'&':
        if (next != u'&') return Token::And;
        break;
      case u'|':
        if (next == u'=') {
          length_ = 2;
          return Token::Entails;
        }
        if (next != u'|') return Token::Or;
        break;
      default:
        break;
    }
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return ScanName();
    RefuseSign(c, next);
  }

  // The error of the sign `c`, followed by `next`, that begins no token.
  [[noreturn]] void RefuseSign(char16_t c, char16_t next) {
    switch (c) {
      case u'<':
        if (next == u'=') throw NotAnOperator(QStringLiteral("<=>"), Equivalence);
        throw Error(QStringLiteral("„<“ steht nur in „<->“, der Äquivalenz."));
      case u'=':
        throw NotAnOperator(next == u'>' ? QStringLiteral("=>") : QStringLiteral("="), Implication);
      case u'&':
        throw NotAnOperator(QStringLiteral("&&"), QStringLiteral("Konjunktion wird mit einem & oder ∧"));
      case u'|':
        throw NotAnOperator(QStringLiteral("||"), QStringLiteral("Disjunktion wird mit einem | oder ∨"));
      case u'\u21D2':
        throw NotAnOperator(QStringLiteral("⇒"), Implication);
      case u'\u21D4':
        throw NotAnOperator(QStringLiteral("⇔"), Equivalence);
      case u'\u22A4':
      case u'\u22A5':
        throw Error(QStringLiteral("Konstanten wie %1 gibt es in Formeln nicht, nur Variablen x1 bis x%2.")
                        .arg(Quoted(c))
                        .arg(MaxVariable));
      default:
        break;
    }
    if (c >= u'0' && c <= u'9') {
      throw Error(QStringLiteral("Eine Zahl allein ist keine Variable: Variablen werden mit x geschrieben, etwa x1."));
    }
    char32_t code = c;
    if (QChar::isHighSurrogate(c) && QChar::isLowSurrogate(next)) code = QChar::surrogateToUcs4(c, next);
    throw Error(QStringLiteral("Das Zeichen %1 gehört nicht zur Schreibweise der Formeln.").arg(Quoted(code)));
  }

  Token ScanVariable() {
    qsizetype end = at_ + 1;
    while (At(end) >= u'0' && At(end) <= u'9') ++end;
    const qsizetype digits = end - at_ - 1;
    if (digits == 0) {
      throw Error(QStringLiteral("Nach „%1“ muss direkt die Nummer der Variablen stehen, etwa x1.")
                      .arg(text_[at_]));
    }
    const QStringView number = text_.sliced(at_ + 1, digits);
    if (number.front() == u'0') {
      throw Error(number.size() == 1 || std::all_of(number.begin(), number.end(), [](QChar d) { return d == u'0'; })
                      ? QStringLiteral("Eine Variable x0 gibt es nicht: die Variablen heißen x1 bis x%1.").arg(MaxVariable)
                      : QStringLiteral("Die Nummer einer Variablen beginnt nicht mit 0."));
    }
    // Five digits at most fit toInt; more are beyond MaxVariable anyway.
    if (digits > 5 || number.toInt() > MaxVariable) {
      throw Error(QStringLiteral("Die Variablen gehen nur bis x%1.").arg(MaxVariable));
    }
    Kind(false);
    variable_ = static_cast<Literal>(number.toInt());
    length_ = end - at_;
    return Token::Variable;
  }

  // A name as a variable: a letter other than x, digits at most after it.
  // Its variable is its place among the names until they are numbered.
  Token ScanName() {
    const char16_t c = At(at_);
    qsizetype end = at_ + 1;
    while (At(end) >= u'0' && At(end) <= u'9') ++end;
    const auto letter = [this](qsizetype i) { return (At(i) | 0x20) >= u'a' && (At(i) | 0x20) <= u'z'; };
    if (end == at_ + 1 && (c | 0x20) == u'v' && operand_) {
      throw NotAnOperator(QString(QChar(c)), QStringLiteral("Disjunktion wird | oder ∨"));
    }
    if (letter(end)) {
      while (letter(end) || (At(end) >= u'0' && At(end) <= u'9')) ++end;
      throw Error(QStringLiteral("„%1“ ist kein Name: ein Name ist ein Buchstabe, dahinter höchstens Ziffern, etwa p "
                                 "oder p1; Variablen heißen auch x1 bis x%2.")
                      .arg(VisibleText(text_.sliced(at_, end - at_), 12))
                      .arg(MaxVariable));
    }
    const auto* const from = reinterpret_cast<const char16_t*>(text_.data());
    const std::optional<LetterName> name = ReadName(from + at_, from + end);
    if (!name) throw Error(QStringLiteral("Die Nummer eines Namens geht nur bis %1.").arg(MostNameNumber));
    Kind(true);
    const int index = names_->Add(*name);
    if (index == MostNames) throw Error(QStringLiteral("Eine Formel hat höchstens %1 Namen.").arg(MostNames));
    variable_ = static_cast<Literal>(index + 1);
    length_ = end - at_;
    return Token::Variable;
  }

  // Names and numbered variables are not mixed: the first variable decides.
  void Kind(bool name) {
    if (kind_ == 0) kind_ = name ? 2 : 1;
    if (kind_ != (name ? 2 : 1)) {
      throw Error(QStringLiteral("Namen wie A oder p1 und Variablen wie x1 werden in einer Formel nicht gemischt."));
    }
  }

  QStringView text_;
  bool noted_;            // where each level begins is noted, for the message of a formula too deep
  qsizetype at_ = 0;      // in UTF-16 units
  qsizetype column_ = 1;  // in characters, from 1
  bool peeked_ = false;
  Token token_ = Token::End;
  qsizetype length_ = 1;  // of the token peeked, in units
  Literal variable_ = 0;  // of the variable peeked
  bool operand_ = false;  // the token taken last ends an operand
  int kind_ = 0;          // of the variables: 1 numbered, 2 names, 0 none yet
  std::shared_ptr<VariableNames> names_ = std::make_shared<VariableNames>();
  int open_ = 0;          // parentheses open around the current place
  std::uint64_t most_;
  std::uint64_t literals_ = 0;
};

// The formula whose unsatisfiability answers the line's question.
Formula Tested(const ReadFormula& read) {
  switch (read.question) {
    case Question::None:
      break;
    case Question::Follows: {
      std::vector<Formula> args = read.premises;
      args.push_back(Formula::Negation(*read.conclusion));
      return Formula::Of(Formula::Kind::And, std::move(args));
    }
    case Question::Valid:
      return Formula::Negation(*read.conclusion);
  }
  return *read.conclusion;
}

}  // namespace

Formula ParseFormula(QStringView line) {
  return *CheckFormula(line, std::numeric_limits<std::uint64_t>::max()).formula;
}

// The variables of names, from their places to their numbers.
void Renumber(Formula& formula, const VariableNames& names) {
  if (formula.kind == Formula::Kind::Literal) {
    const int v = names.Variable(std::abs(int{formula.literal}) - 1);
    formula.literal = static_cast<Literal>(formula.literal < 0 ? -v : v);
    return;
  }
  for (Formula& a : formula.args) Renumber(a, names);
}

ReadFormula CheckFormula(QStringView line, std::uint64_t mostLiterals) {
  Parser parser(line, mostLiterals);
  ReadFormula read;
  try {
    parser.Line(read);
  } catch (const FormulaSyntaxError& error) {
    if (!line.contains(u'{')) throw;
    throw FormulaSyntaxError(error.column(),
                             error.message() + QStringLiteral(" Die Zeile sieht aus wie eine Klauselmenge; "
                                                              "Klauselmengen werden nicht als Formeln gelesen."),
                             true);
  }
  read.literals = parser.Literals();
  if (const std::shared_ptr<VariableNames> names = parser.Names(); names && parser.Built()) {
    names->Number();
    for (Formula& f : read.premises) Renumber(f, *names);
    Renumber(*read.conclusion, *names);
    read.names = names;
  }
  if (parser.Built()) {
    read.formula = Tested(read);
  } else {
    read.premises.clear();
    read.conclusion.reset();
  }
  return read;
}

bool IsBlankFormulaLine(QStringView line) {
  // An empty line counts as blank too, since all_of holds for an empty range.
  return std::all_of(line.begin(), line.end(), [](QChar c) { return IsBlank(c.unicode()); });
}

}  // namespace Kalotrax
