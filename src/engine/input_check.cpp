// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/input_check.h"

#include <QChar>
#include <QList>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/clause_text.h"
#include "engine/line_names.h"
#include "engine/number_reader_fast.h"
#include "engine/typed_signs.h"
#include "support/line_bytes.h"
#include "support/visible_text.h"
#include "support/limits.h"

namespace Kalotrax {
namespace {

// The longest piece of input quoted in a warning's text, and the characters
// of the line shown on either side of a warning's place.
constexpr qsizetype MostQuoted = 12;
constexpr qsizetype ExcerptSide = 24;

QString Quoted(QStringView text) { return QStringLiteral("„") + VisibleText(text, MostQuoted) + QStringLiteral("“"); }

bool IsBlank(char16_t u) { return KindOf(u) == CharKind::Blank; }

// The line as read aligned with the line as typed: the normalisation drops
// blanks, puts a blank after each comma, writes x as X and the signs of
// "not" and "or" as "-" and ",", and changes nothing else, so the two are
// walked side by side. Every Step characters
// of the line read, the place reached is kept, so that a column is found
// from the nearest place before it.
class Columns {
 public:
  struct Place {
    qsizetype read = 0;       // in the line read
    qsizetype typed = 0;      // in the line as typed
    std::int64_t column = 1;  // of the typed character at `typed`
  };

  Columns(QStringView typed, QStringView read, std::int64_t before) : typed_(typed), read_(read) {
    Place at{0, 0, before + 1};
    places_.reserve(static_cast<std::size_t>(read.size() / Step + 1));
    while (at.read < read.size()) {
      if (at.read % Step == 0) places_.push_back(at);
      if (!Advance(at)) {
        aligned_ = false;
        break;
      }
    }
    if (aligned_) {
      // What is left of the typed line are blanks the normalisation dropped.
      while (at.typed < typed.size()) {
        if (typed[at.typed] != u' ') aligned_ = false;
        Typed(at);
      }
      end_ = at;
    }
  }

  // False when the typed line is not the one read: then no column is given.
  bool Aligned() const { return aligned_; }

  // The place of the character `i` of the line read (an inserted blank has
  // that of the typed character after it), or of the end of the line.
  Place At(qsizetype i) const {
    if (i >= read_.size()) return end_;
    // Asked mostly in the order of the line: from the place asked before.
    Place at = cursor_.read <= i && cursor_.read > i - Step ? cursor_ : places_[static_cast<std::size_t>(i / Step)];
    while (at.read < i) Advance(at);
    cursor_ = at;
    // Dropped blanks before the character belong to the ones before it.
    while (at.typed < typed_.size() && typed_[at.typed] == u' ' && read_[at.read] != u' ') Typed(at);
    return at;
  }

  // The typed line around the place: at most ExcerptSide characters on each side.
  QString Excerpt(const Place& at) const {
    const qsizetype from = std::max<qsizetype>(0, at.typed - ExcerptSide);
    const qsizetype to = std::min(typed_.size(), at.typed + ExcerptSide);
    return (from > 0 ? QStringLiteral("…") : QString()) + VisibleText(typed_.sliced(from, to - from)) +
           (to < typed_.size() ? QStringLiteral("…") : QString());
  }

 private:
  static constexpr qsizetype Step = 1024;

  // One character of the line read from `at` on; false when the typed line
  // does not go with it.
  bool Advance(Place& at) const {
    const char16_t r = read_[at.read].unicode();
    for (;;) {
      const char16_t t = at.typed < typed_.size() ? typed_[at.typed].unicode() : u'\0';
      if (at.typed < typed_.size() && (AsTypedSign(t) == r || (t == u'x' && r == u'X'))) {
        Typed(at);
        ++at.read;
        return true;
      }
      if (t == u' ' && at.typed < typed_.size()) {
        Typed(at);  // a blank dropped
        continue;
      }
      if (r == u' ') {
        ++at.read;  // a blank put after a comma
        return true;
      }
      return false;
    }
  }

  // Past one typed character; the second half of a surrogate pair is no column of its own.
  void Typed(Place& at) const {
    ++at.typed;
    if (at.typed < typed_.size() && typed_[at.typed].isLowSurrogate() && typed_[at.typed - 1].isHighSurrogate()) return;
    ++at.column;
  }

  QStringView typed_;
  QStringView read_;
  std::vector<Place> places_;
  mutable Place cursor_;
  Place end_;
  bool aligned_ = true;
};

// The line as typed, decoded when it came as bytes, and its columns: both
// made only once a warning needs them, as most lines have none.
class TypedText {
 public:
  TypedText(const InputLine& typed, QStringView read) : typed_(typed), read_(read) {}

  QStringView Text() {
    if (!typed_.Typed().isNull()) return typed_.Typed();
    if (!decoded_) decoded_ = DecodeLineBytes(typed_.bytes, typed_.ended);
    return *decoded_;
  }
  // Null when the typed line is not the one read.
  const Columns* Places() {
    if (!columns_) columns_.emplace(Text(), read_, typed_.column);
    return columns_->Aligned() ? &*columns_ : nullptr;
  }

 private:
  const InputLine& typed_;
  QStringView read_;
  std::optional<QString> decoded_;
  std::optional<Columns> columns_;
};

// A hint for a character that the reading passes over.
QString PassedOverHint(QStringView run) {
  const char16_t c = run.front().unicode();
  if (run.size() == 1) {
    switch (c) {
      case u'v':
      case u'V':
      case u'/':
        return QStringLiteral("; Literale einer Klausel werden mit „,“ getrennt.");
      case u'∧':
      case u'&':
      case u'^':
        return QStringLiteral("; jede Klausel steht in eigenen Klammern: „{x1}, {x2}“.");
      case u';':
        return QStringLiteral("; Literale und Klauseln werden mit „,“ getrennt.");
      case u'\uFFFD':
        return QStringLiteral("; hier ist die Eingabe kein gültiges UTF-8.");
      default:
        break;
    }
  }
  if (QChar(c).isLetter()) return QStringLiteral("; Variablen heißen x1 bis x%1.").arg(MaxVariable);
  return QStringLiteral(".");
}

// The rules of the reading, with a sink that notes what each character did.
class Check {
 public:
  // `blanksApart`: the typed line has digits with blanks between them, which
  // the line read no longer shows.
  // `end`: where the clauses of the line end, before the outer "}" of a line
  // wholly in braces.
  // `names`: the line is read with names, its pieces each a name.
  Check(QStringView read, qsizetype end, TypedText& typed, bool blanksApart, bool names, int set, std::int64_t line,
        std::vector<InputWarning>& warnings, std::int64_t& leftOut)
      : begin_(reinterpret_cast<const char16_t*>(read.data())),
        end_(begin_ + end),
        typed_(typed),
        blanksApart_(blanksApart),
        names_(names),
        set_(set),
        line_(line),
        warnings_(warnings),
        leftOut_(leftOut) {}

  // Reads the clause texts of `range` of the line.
  void Read(const ClauseTextRange& range) {
    const char16_t* c = begin_ + range.from;
    while (c < begin_ + range.to) c = ReadClauseTextWith(c, end_, *this);
  }
  int Clauses() const { return clauses_; }
  // The typed line did not go with the line read: nothing can be said of its places.
  bool Misaligned() const { return misaligned_; }
  // A warning at the character `index` of the line read.
  void WarnAt(WarningKind kind, qsizetype index, const QString& text) { Warn(kind, begin_ + index, text); }

  // The sink of ReadClauseTextWith.
  void NoClause(const char16_t*) {}
  void Clause(const char16_t* from, const char16_t* first) {
    ++clauses_;
    first_ = first;
    start_ = from;
    while (IsBlank(*start_)) ++start_;  // an x before the first character that counts is part of the text
    open_ = nullptr;
    closed_ = false;
    const char16_t* second = nullptr;
    for (const char16_t* p = first; p != end_; ++p) {
      if (*p == u'}') {
        closed_ = true;
        break;
      }
      if (*p != u'{') continue;
      if (open_ == nullptr) {
        open_ = p;
      } else if (second == nullptr) {
        second = p;
      }
    }
    if (open_ != nullptr) {
      const char16_t* p = from;
      while (p != open_ && IsBlank(*p)) ++p;
      if (p != open_) {
        const char16_t* q = open_;
        while (q != p && IsBlank(q[-1])) --q;
        Warn(WarningKind::OutsideBraces, p,
             QStringLiteral("%1 steht außerhalb der Klammern „{ }“ und wird zur Klausel danach gelesen.")
                 .arg(Quoted(Text(p, q))));
      }
      if (second != nullptr) {
        Warn(WarningKind::MissingBrace, second,
             QStringLiteral("Vor dieser Klammer „{“ fehlt „}“; die beiden Klauseln werden als eine gelesen."));
      }
    } else if (!closed_) {
      const char16_t* q = end_;
      while (q != start_ && IsBlank(q[-1])) --q;
      Warn(WarningKind::OutsideBraces, start_,
           QStringLiteral("%1 steht außerhalb der Klammern „{ }“ und wird als eine Klausel gelesen.")
               .arg(Quoted(Text(start_, q))));
    }
  }
  NumberReader::Piece Piece(const char16_t* c, const char16_t* end) {
    if (names_) return ReadNamePiece(c, end).piece;  // a name has nothing to warn of
    number_.Reset();
    piece_ = PieceNotes{};
    piece_.start = c;
    const NumberReader::Piece piece =
        number_.TakePieceWatched(c, end, [this](const char16_t* p, CharKind kind) { Watch(p, kind); });
    piece_.end = piece.end;
    return piece;
  }
  void IsLiteral() {
    if (names_ || (Outside(piece_.start) && Outside(piece_.end))) return;
    if (!piece_.stopped && !number_.HasDigit()) {
      const char16_t* at = piece_.solid != nullptr ? piece_.solid : piece_.x != nullptr ? piece_.x : piece_.end;
      Warn(WarningKind::NoNumber, at, QStringLiteral("Hier steht ein Literal ohne Nummer; es wird als X0 gelesen."));
      return;
    }
    Kalotrax::Literal value = 0;
    if (!number_.HasDigit() || !number_.Result(value)) return;
    const int variable = std::abs(int{value});
    if (piece_.apart != nullptr) {
      Warn(WarningKind::DigitsApart, piece_.apart,
           QStringLiteral("Die Ziffern werden zu einer Nummer zusammen gelesen (X%1); Literale werden mit „,“ "
                          "getrennt.")
               .arg(variable),
           1);
    }
    bool rounded = false;
    if (piece_.point != nullptr && number_.HasFraction()) {
      rounded = true;
      Warn(WarningKind::Fraction, piece_.point,
           QStringLiteral("Die Zahl %1 wird zu %2 gerundet; Nummern sind ganze Zahlen.")
               .arg(Quoted(QString::fromStdString(number_.Text())))
               .arg(value));
    }
    if (variable > MaxVariable || (variable == 0 && !rounded)) {
      Warn(WarningKind::VariableRange, piece_.digit,
           QStringLiteral("X%1 liegt nicht zwischen X1 und X%2 und wird nie eliminiert.").arg(variable).arg(MaxVariable));
    }
  }
  void IsNoLiteral() {
    if (!names_ && piece_.x != nullptr && !Outside(piece_.x)) {
      Warn(WarningKind::NoNumber, piece_.x,
           QStringLiteral("Das „x“ hat keine Nummer und wird überlesen; die Klausel ist damit leer."));
    }
  }
  void EndClause(const char16_t* at) {
    if (open_ != nullptr) {
      if (!closed_) {
        Warn(WarningKind::MissingBrace, open_,
             QStringLiteral("Die Klammer „{“ wird nicht geschlossen; am Ende fehlt „}“."));
      }
    } else if (closed_) {
      if (first_ == at) {
        Warn(WarningKind::SurplusBrace, at,
             QStringLiteral("Die Klammer „}“ ist zu viel; sie ergibt eine leere Klausel, und eine Klauselmenge "
                            "mit der leeren Klausel ist unerfüllbar."));
      } else {
        Warn(WarningKind::MissingBrace, start_, QStringLiteral("Vor dieser Klausel fehlt die Klammer „{“."));
      }
    }
  }

 private:
  // What the characters of the piece being read did.
  struct PieceNotes {
    const char16_t* start = nullptr;
    const char16_t* end = nullptr;
    const char16_t* digit = nullptr;   // the first digit read
    const char16_t* point = nullptr;   // the decimal point read
    const char16_t* last = nullptr;    // the last digit or point read
    const char16_t* apart = nullptr;   // the last digit before a gap in the number
    const char16_t* solid = nullptr;   // the first character that counts
    const char16_t* x = nullptr;       // the first x
    bool stopped = false;              // a character stopped the number
    bool other = false;                // the character before was passed over
  };

  // Before the "{" of its clause text, or in a text without braces.
  bool Outside(const char16_t* p) const { return open_ != nullptr ? p < open_ : !closed_; }

  void Watch(const char16_t* p, CharKind kind) {
    PieceNotes& n = piece_;
    const bool other = kind == CharKind::Other;
    if (kind == CharKind::X && n.x == nullptr) n.x = p;
    if (kind != CharKind::Blank && kind != CharKind::X && kind != CharKind::Open && n.solid == nullptr) n.solid = p;
    if (!n.stopped && number_.Stopped()) {
      n.stopped = true;
      if (!Outside(p)) {
        if (other) {
          PassedOver(p, true);
        } else if (kind == CharKind::Sign && number_.HasDigit()) {
          Warn(WarningKind::MissingComma, p,
               QStringLiteral("Vor %1 fehlt ein Komma; das Literal ab hier wird überlesen.").arg(Quoted(Text(p, p + 1))));
        } else {
          Warn(WarningKind::PassedOver, p,
               QStringLiteral("Das Zeichen %1 wird überlesen, mit dem Rest des Literals.").arg(Quoted(Text(p, p + 1))));
        }
      }
    } else if (n.stopped) {
      if (other && !n.other && !Outside(p)) PassedOver(p);
    } else if (kind == CharKind::Digit || kind == CharKind::Point) {
      if (kind == CharKind::Digit && n.digit == nullptr) n.digit = p;
      if (kind == CharKind::Point) n.point = p;
      // Apart: something passed over between the two in the line read, or
      // blanks in the line as typed.
      if (n.last != nullptr && n.apart == nullptr && !Outside(p) && (p - 1 != n.last || TypedApart(n.last, p))) {
        n.apart = n.last;
      }
      n.last = p;
    }
    n.other = other;
  }

  // The run of characters passed over from `p` on. Where the run stopped the
  // number, the rest of the literal goes with it: the text quotes that rest,
  // so that the user sees which digits were lost.
  void PassedOver(const char16_t* p, bool stoppedNumber = false) {
    const char16_t* q = p;
    while (q != end_ && KindOf(*q) == CharKind::Other) ++q;
    const char16_t* rest = q;
    while (rest != end_ && *rest != u',' && *rest != u'}') ++rest;
    const QStringView run = Text(p, q);
    const bool one = run.size() == 1 || (run.size() == 2 && run.front().isHighSurrogate());
    QString text =
        (one ? QStringLiteral("Das Zeichen %1 wird überlesen") : QStringLiteral("Die Zeichen %1 werden überlesen"))
            .arg(Quoted(run));
    if (stoppedNumber && rest != q) text += QStringLiteral(", mit dem Rest des Literals (%1)").arg(Quoted(Text(p, rest)));
    Warn(WarningKind::PassedOver, p, text + PassedOverHint(run));
  }

  QStringView Text(const char16_t* from, const char16_t* to) const {
    return QStringView(from, to - from);
  }

  // Two characters next to each other in the line read, with blanks between them as typed.
  bool TypedApart(const char16_t* a, const char16_t* b) {
    if (!blanksApart_) return false;
    const Columns* places = typed_.Places();
    if (places == nullptr) return false;
    const std::int64_t before = places->At(a - begin_).column;
    return places->At(b - begin_).column != before + 1;
  }

  // A warning at the character `p` of the line read (or `after` columns behind it).
  void Warn(WarningKind kind, const char16_t* p, const QString& text, int after = 0) {
    if (warnings_.size() >= MostWarnings) {
      ++leftOut_;
      return;
    }
    const Columns* places = typed_.Places();
    if (places == nullptr) {
      misaligned_ = true;
      return;
    }
    const Columns::Place at = places->At(p - begin_);
    warnings_.push_back(InputWarning{kind, set_, line_, at.column + after, text, places->Excerpt(at)});
  }

  const char16_t* const begin_;
  const char16_t* const end_;
  TypedText& typed_;
  const bool blanksApart_;
  const bool names_;
  bool misaligned_ = false;
  const int set_;
  const std::int64_t line_;
  std::vector<InputWarning>& warnings_;
  std::int64_t& leftOut_;

  NumberReader number_;
  PieceNotes piece_;
  int clauses_ = 0;
  const char16_t* first_ = nullptr;  // of the clause being read: its first character that counts
  const char16_t* start_ = nullptr;  // its first character other than a blank
  const char16_t* open_ = nullptr;   // its "{", if it has one
  bool closed_ = false;              // its "}" ends it
};

// The part of the line that holds its clauses: within the outer pair of a
// line wholly in braces, else all of it.
ClauseTextRange InnerRange(QStringView line) {
  const auto* const begin = reinterpret_cast<const char16_t*>(line.data());
  const char16_t* from = begin;
  const char16_t* to = begin + line.size();
  (void)WithinOuterBraces(from, to);
  return {from - begin, to - begin};
}

// Where a line holds a sign of a formula: "∧", "&", "->", "→", or a
// parenthesis closed after it; -1 when it holds none.
qsizetype FormulaSign(QStringView typed) {
  for (qsizetype i = 0; i < typed.size(); ++i) {
    const char16_t c = typed[i].unicode();
    if (c == u'\u2227' || c == u'&' || c == u'\u2192' || (c == u'-' && i + 1 < typed.size() && typed[i + 1] == u'>') ||
        (c == u'(' && typed.indexOf(u')', i + 1) > i)) {
      return i;
    }
  }
  return -1;
}

// A line such as "p cnf 3 2", "c ...", "%" or "1 -2 0".
bool LooksLikeDimacs(QStringView typed) {
  const QStringView t = typed.trimmed();
  if (t.isEmpty()) return false;
  if (t == u"%" || t == u"c" || t.startsWith(u"c ") || t.startsWith(u"c\t")) return true;
  if (t.startsWith(u"p ") && t.sliced(2).trimmed().startsWith(u"cnf")) return true;
  // Signed integers with blanks between them, the last one 0.
  QStringView last;
  for (qsizetype i = 0; i < t.size();) {
    while (i < t.size() && (t[i] == u' ' || t[i] == u'\t')) ++i;
    const qsizetype start = i;
    while (i < t.size() && t[i] != u' ' && t[i] != u'\t') ++i;
    const QStringView token = t.sliced(start, i - start);
    const QStringView digits = token.startsWith(u'-') ? token.sliced(1) : token;
    if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
      return false;
    last = token;
  }
  return last == u"0";
}

}  // namespace

namespace {

// The first character of the typed line other than a blank, 0 for none;
// of a line still in bytes, its first byte.
char16_t FirstTyped(const InputLine& typed) {
  if (!typed.Typed().isNull()) {
    const QStringView t = typed.Typed().trimmed();
    return t.isEmpty() ? u'\0' : t.front().unicode();
  }
  const std::size_t at = typed.bytes.find_first_not_of(" \t");
  return at == std::string_view::npos ? u'\0' : static_cast<char16_t>(static_cast<unsigned char>(typed.bytes[at]));
}

// The warning of a line `t` that gives an empty set: empty, or only blanks.
std::optional<InputWarning> EmptySetWarning(const InputLine& typed, QStringView t, int set) {
  if (t.isEmpty()) {
    return InputWarning{WarningKind::EmptySet, set, typed.number, typed.column + 1,
                        QStringLiteral("Zwei Leerzeilen in Folge ergeben eine leere Klauselmenge, und "
                                       "sie ist erfüllbar; eine einzelne Leerzeile trennt nur."),
                        QString()};
  }
  if (!std::all_of(t.begin(), t.end(), [](QChar c) { return IsBlank(c.unicode()); })) return std::nullopt;
  return InputWarning{WarningKind::EmptySet, set, typed.number, typed.column + 1,
                      QStringLiteral("Die Zeile hat nur Leerzeichen und ergibt eine leere "
                                     "Klauselmenge, und sie ist erfüllbar."),
                      VisibleText(t, 2 * ExcerptSide)};
}

// How a line is read.
struct PartsRead {
  bool whole = false;  // all its clause texts, not those of the ranges
  bool names = false;  // with names, where they are all there is
};

// CheckTypedLineParts; `blanksApart`: the typed line has DigitsAcrossBlanks.
void CheckParts(const InputLine& typed, QStringView line, int set, std::span<const ClauseTextRange> ranges,
                int clauses, bool blanksApart, std::vector<InputWarning>& warnings, std::int64_t& leftOut,
                PartsRead read) {
  TypedText text(typed, line);
  std::vector<InputWarning> found;
  std::int64_t more = 0;
  // A line that begins with a brace is no DIMACS: it need not be decoded to be told.
  if (FirstTyped(typed) != u'{' && LooksLikeDimacs(text.Text())) {
    const QStringView t = text.Text();
    const qsizetype at = t.indexOf(t.trimmed().front());
    found.push_back(InputWarning{WarningKind::Dimacs, set, typed.number, typed.column + at + 1,
                                 QStringLiteral("Die Zeile sieht aus wie eine Zeile im DIMACS-Format, wird aber als "
                                                "Klauselmenge gelesen."),
                                 VisibleText(t, 2 * ExcerptSide)});
  } else {
    const ClauseTextRange inner = InnerRange(line);
    const LineNames names = read.names ? NamesOfLine(line, inner.from, inner.to) : LineNames();
    Check check(line, inner.to, text, blanksApart, names.names, set, typed.number, found, more);
    // Said first, so that the warnings of the literals never leave it out.
    if (names.mixedAt >= 0) {
      check.WarnAt(WarningKind::MixedNames, names.mixedAt,
                   QStringLiteral("Namen wie A oder p1 und Variablen wie x1 werden in einer Klauselmenge nicht "
                                  "gemischt; die Namen werden hier überlesen."));
    }
    if (names.tooManyAt >= 0) {
      check.WarnAt(WarningKind::TooManyNames, names.tooManyAt,
                   QStringLiteral("Eine Klauselmenge hat höchstens %1 Namen; die Namen werden hier überlesen.")
                       .arg(MostNames));
    }
    for (const ClauseTextRange& range : read.whole ? std::span<const ClauseTextRange>(&inner, 1) : ranges) {
      check.Read(range);
    }
    if (check.Misaligned()) return;  // not the line read: nothing can be said of its columns
    if ((clauses < 0 ? check.Clauses() : clauses) == 0 && found.empty()) {
      if (auto empty = EmptySetWarning(typed, text.Text(), set)) found.push_back(std::move(*empty));
    }
    const QStringView t = text.Text();
    if (const qsizetype at = FormulaSign(t); at >= 0) {
      found.push_back(InputWarning{WarningKind::Formula, set, typed.number,
                                   typed.column + t.first(at).toString().toUcs4().size() + 1,
                                   QStringLiteral("Die Zeile sieht aus wie eine Formel, wird aber als Klauselmenge "
                                                  "gelesen."),
                                   VisibleText(t, 2 * ExcerptSide)});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const InputWarning& a, const InputWarning& b) { return a.column < b.column; });
  }
  leftOut += more;
  for (InputWarning& w : found) {
    if (warnings.size() < MostWarnings) {
      warnings.push_back(std::move(w));
    } else {
      ++leftOut;
    }
  }
}

}  // namespace

void CheckTypedLine(const InputLine& typed, QStringView line, int set, std::vector<InputWarning>& warnings,
                    std::int64_t& leftOut, bool names) {
  CheckParts(typed, line, set, {}, -1, DigitsAcrossBlanks(typed), warnings, leftOut, {true, names});
}

void CheckTypedLineParts(const InputLine& typed, QStringView line, int set, std::span<const ClauseTextRange> ranges,
                         int clauses, std::vector<InputWarning>& warnings, std::int64_t& leftOut, bool names) {
  CheckParts(typed, line, set, ranges, clauses, false, warnings, leftOut, {false, names});
}

namespace {

// From the digit at `i` on: blanks, then a digit?
template <class Chars>
bool BlanksThenDigit(const Chars& chars, std::size_t i) {
  const auto at = [&chars](std::size_t k) { return QChar(chars[k]).unicode(); };
  std::size_t k = i + 1;
  if (k >= static_cast<std::size_t>(chars.size()) || at(k) != u' ') return false;
  while (k < static_cast<std::size_t>(chars.size()) && at(k) == u' ') ++k;
  return k < static_cast<std::size_t>(chars.size()) && at(k) >= u'0' && at(k) <= u'9';
}

template <class Chars>
bool AcrossFrom(const Chars& chars, std::size_t i) {
  for (; i < static_cast<std::size_t>(chars.size()); ++i) {
    const char16_t c = QChar(chars[i]).unicode();
    if (c >= u'0' && c <= u'9' && BlanksThenDigit(chars, i)) return true;
  }
  return false;
}

// The bytes of a typed line, 16 at a time: a digit with a blank right after
// it is rare (a comma or brace follows the digits of a line as typed), and
// only there the blanks are followed. One byte at a time, this loop took
// longer than reading the line.
bool AcrossInBytes(std::string_view bytes) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i below0 = _mm_set1_epi8('0' - 1);
  const __m128i above9 = _mm_set1_epi8('9' + 1);
  const __m128i blank = _mm_set1_epi8(' ');
  for (; i + 17 <= bytes.size(); i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i + 1));
    const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(v, below0), _mm_cmplt_epi8(v, above9));
    auto candidates = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(digit, _mm_cmpeq_epi8(next, blank))));
    while (candidates != 0) {
      if (BlanksThenDigit(bytes, i + static_cast<std::size_t>(std::countr_zero(candidates)))) return true;
      candidates &= candidates - 1;
    }
  }
#endif
  return AcrossFrom(bytes, i);
}

}  // namespace

bool DigitsAcrossBlanks(const InputLine& typed) {
  return typed.Typed().isNull() ? AcrossInBytes(typed.bytes) : AcrossFrom(typed.Typed(), 0);
}

}  // namespace Kalotrax
