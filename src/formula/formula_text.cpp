// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formula/formula_text.h"

#include <charconv>
#include <cstdlib>

namespace Kalotrax {
namespace {

using Kind = Formula::Kind;

bool IsBinary(Kind kind) { return kind != Kind::Literal && kind != Kind::Not; }

// Whether `child`, an argument of `parent`, stands in parentheses.
bool InParentheses(Kind parent, Kind child) {
  switch (parent) {
    case Kind::Not:
    case Kind::And:
    case Kind::Or:
      return IsBinary(child);
    case Kind::Implies:
    case Kind::Equivalent:
      return child == Kind::Implies || child == Kind::Equivalent;
    case Kind::Literal:
      break;
  }
  return false;
}

// Walks the formula from left to right, handing its pieces to `out`.
template <typename Out>
void Walk(const Formula& f, Out& out) {
  if (f.kind == Kind::Literal) {
    out.Literal(f.literal);
    return;
  }
  if (f.kind == Kind::Not) out.Negation();
  bool first = true;
  for (const Formula& a : f.args) {
    if (!first) out.Operator(f.kind);
    first = false;
    const bool parentheses = InParentheses(f.kind, a.kind);
    if (parentheses) out.Text("(");
    Walk(a, out);
    if (parentheses) out.Text(")");
  }
}

class LatexOut {
 public:
  static constexpr int LiteralsPerLine = 8;
  static constexpr std::size_t LinesPerParagraph = 64;

  explicit LatexOut(const VariableNames* names) : names_(names) {}

  void Literal(Kalotrax::Literal l) {
    Piece();
    if (l < 0) line_ += "\\neg ";
    if (names_ != nullptr) {
      line_ += names_->Of(std::abs(int{l})).Latex();
    } else {
      char digits[8];
      line_ += "X_{";
      line_.append(digits, std::to_chars(digits, digits + sizeof digits, std::abs(int{l})).ptr);
      line_ += "}";
    }
    ++literals_;
  }
  void Negation() {
    Piece();
    line_ += "\\neg ";
  }
  void Text(const char* text) {
    Piece();
    line_ += text;
  }
  void Operator(Kind kind) {
    unbroken_ = 0;
    switch (kind) {
      case Kind::And:
        line_ += " \\wedge";
        break;
      case Kind::Or:
        line_ += " \\vee";
        break;
      case Kind::Implies:
        line_ += " \\rightarrow";
        break;
      default:
        line_ += " \\leftrightarrow";
        break;
    }
    if (literals_ < LiteralsPerLine) {
      line_ += " ";
      return;
    }
    // A line end is a blank, which mathematics ignores; now and then the
    // paragraph ends, the operator keeping its spacing before an empty group.
    const bool paragraph = ++inParagraph_ == LinesPerParagraph;
    if (paragraph) line_ += "{}$\\par";
    lines_.push_back(std::move(line_));
    line_ = paragraph ? "$" : "";
    inParagraph_ = paragraph ? 0 : inParagraph_;
    literals_ = 0;
  }
  std::vector<std::string> Lines() {
    line_ += "$\\par}";
    lines_.push_back(std::move(line_));
    return std::move(lines_);
  }

 private:
  // TeX breaks a formula only after an operator: a long run of negations and
  // parentheses between two of them gets break points of its own, else it
  // runs past the text width (70 negations are wider than a line).
  static constexpr int PiecesBeforeBreak = 16;
  void Piece() {
    if (++unbroken_ <= PiecesBeforeBreak) return;
    line_ += "\\allowbreak ";
    unbroken_ = 1;
  }

  const VariableNames* names_;
  std::vector<std::string> lines_;
  // Ragged right, with the operators' spacing fixed and a break after any
  // of them as good as another: else TeX shrinks that spacing to nothing to
  // save breaks.
  std::string line_ = "{\\raggedright\\medmuskip=4mu\\binoppenalty=0 $";
  int literals_ = 0;
  int unbroken_ = 0;  // pieces since the last operator or break point
  std::size_t inParagraph_ = 0;
};

class PlainOut {
 public:
  explicit PlainOut(const VariableNames* names) : names_(names) {}

  void Literal(Kalotrax::Literal l) {
    if (l < 0) text_ += QChar(u'\u00AC');
    const int v = std::abs(int{l});
    text_ += names_ != nullptr ? names_->Of(v).Plain() : QLatin1Char('X') + QString::number(v);
  }
  void Negation() { text_ += QChar(u'\u00AC'); }
  void Text(const char* text) { text_ += QLatin1String(text); }
  void Operator(Kind kind) {
    const char16_t op = kind == Kind::And ? u'\u2227' : kind == Kind::Or ? u'\u2228' : kind == Kind::Implies ? u'\u2192' : u'\u2194';
    text_ += QLatin1Char(' ') + QChar(op) + QLatin1Char(' ');
  }
  QString Result() { return std::move(text_); }

 private:
  const VariableNames* names_;
  QString text_;
};

}  // namespace

std::vector<std::string> FormulaLatexLines(const Formula& formula, const VariableNames* names) {
  LatexOut out(names);
  Walk(formula, out);
  return out.Lines();
}

QString FormulaPlainText(const Formula& formula, const VariableNames* names) {
  PlainOut out(names);
  Walk(formula, out);
  return out.Result();
}

}  // namespace Kalotrax
