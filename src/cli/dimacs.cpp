// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/dimacs.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <utility>

#include "files/input_bytes.h"
#include "support/run_error.h"
#include "support/visible_text.h"
#include "support/limits.h"

namespace Kalotrax {
namespace {

// Turns DIMACS CNF text into clause values, one line at a time. Both ReadDimacs functions cut
// their input at LF and feed the lines to a DimacsReader, which splits each into tokens and hands
// them on according to its state. Clauses and their counts gather in the reader until Finish makes
// the last checks and moves them out, so one reader serves one formula. Malformed input throws
// through Fail and leaves no partial result, while oddities that still give a formula become
// warnings.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// CR counts as blank, so the CR before the LF of a Windows line end drops out with the trailing
// blanks.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Characters, not bytes: a UTF-8 continuation byte adds none.
std::int64_t Characters(std::string_view bytes) {
  // "ä" is the two bytes C3 A4: C3 & C0 is C0 and counts, A4 & C0 is 80 and does not, which makes
  // one character.
  std::int64_t n = 0;
  for (const char c : bytes) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// TooLarge is kept apart from None so that a well-formed number out of range gets a message of its
// own.
enum class Number { Integer, TooLarge, None };

// A whole token as a decimal integer with an optional sign.
Number Integer(std::string_view token, std::int64_t& value) {
  // std::from_chars takes a minus sign but no plus, so "+5" must lose its sign here; a lone "+" is
  // then empty and no number.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty() || token.front() == '+') return Number::None;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  // The end is tested before the error: on overflow from_chars still runs past all the digits, so
  // twenty nines are TooLarge, but twenty nines followed by "x" are None.
  if (end != token.data() + token.size()) return Number::None;
  if (error == std::errc::result_out_of_range) return Number::TooLarge;
  return error == std::errc() ? Number::Integer : Number::None;
}

QString Quoted(std::string_view token) {
  constexpr qsizetype Shown = 40;  // a token may be a whole line of garbage
  // Bytes that are no UTF-8 become replacement characters here, so a garbage token can still be
  // put into the message.
  const QString text = QString::fromUtf8(token.data(), static_cast<qsizetype>(token.size()));
  return QStringLiteral("\"%1\"").arg(VisibleText(text, Shown));
}

QString TooLarge(std::string_view token) {
  return QStringLiteral("Die Zahl %1 ist zu groß; Variablen gehen bis %2.").arg(Quoted(token)).arg(MaxDimacsVariables);
}

}  // namespace

DimacsReader::DimacsReader(QString name) : name_(std::move(name)) {}

QString DimacsReader::File() const { return QStringLiteral("Die DIMACS-Datei \"%1\"").arg(VisibleText(name_)); }

// The line is a parameter because Finish also reports places before the last line read, such as
// that of an unclosed clause.
void DimacsReader::Fail(std::int64_t line, const QString& what) const {
  throw RunError(ErrorKind::InputInvalid, InvalidArgument, QStringLiteral("%1, Zeile %2: %3").arg(File()).arg(line).arg(what));
}

bool DimacsReader::Read(std::string_view line) {
  if (state_ == State::Ended) return false;
  ++lineNumber_;
  // Left in place, the mark would stick to the first token, and a leading "p" or "c" would not be
  // recognised.
  if (lineNumber_ == 1 && line.starts_with(ByteOrderMark)) line.remove_prefix(ByteOrderMark.size());
  std::vector<Token> tokens;
  std::int64_t column = 1;  // of line[i], counted along: a long line costs its length once
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t blanks = i;
    while (i < line.size() && IsBlank(line[i])) ++i;
    column += static_cast<std::int64_t>(i - blanks);  // blanks are ASCII
    const std::size_t from = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    // Only blanks at the end of the line lead here.
    if (i == from) continue;
    const std::string_view text = line.substr(from, i - from);
    // The tokens are views into `line`, so they must not outlive this call.
    tokens.push_back({text, column});
    column += Characters(text);
  }
  // Any first token beginning with "c" makes a comment, even between the lines of an open clause,
  // which then simply goes on.
  if (tokens.empty() || tokens.front().text.front() == 'c') return true;
  if (tokens.front().text == "%") {  // the end mark of some benchmark collections
    state_ = State::Ended;
    return false;
  }
  if (tokens.front().text == "p") {
    Problem(tokens);
  } else {
    if (state_ == State::BeforeProblem) {
      Fail(lineNumber_, QStringLiteral("Vor der ersten Klausel fehlt die Problemzeile \"p cnf VARIABLEN KLAUSELN\"."));
    }
    Clauses(tokens);
  }
  return true;
}

void DimacsReader::Problem(const std::vector<Token>& tokens) {
  if (state_ != State::BeforeProblem) Fail(lineNumber_, QStringLiteral("Eine zweite Problemzeile."));
  const auto wrong = [this] {
    Fail(lineNumber_, QStringLiteral("Die Problemzeile muss \"p cnf VARIABLEN KLAUSELN\" lauten, "
                                     "mit zwei ganzen Zahlen ab 0."));
  };
  // wrong() throws, so the indexing below happens only with exactly four tokens.
  if (tokens.size() != 4 || tokens[1].text != "cnf") wrong();
  const Number v = Integer(tokens[2].text, variables_);
  const Number c = Integer(tokens[3].text, declaredClauses_);
  if (v == Number::TooLarge) Fail(lineNumber_, TooLarge(tokens[2].text));
  // The value is looked at only after a successful parse. With a limit of 32767, "p cnf 40000 10"
  // fails here and "p cnf 32767 10" passes.
  if (v == Number::Integer && variables_ > MaxDimacsVariables) {
    Fail(lineNumber_, QStringLiteral("Die Problemzeile nennt %1 Variablen; eine Klausel hält Variablen bis %2.")
                          .arg(variables_)
                          .arg(MaxDimacsVariables));
  }
  if (c == Number::TooLarge) Fail(lineNumber_, TooLarge(tokens[3].text));
  if (v != Number::Integer || c != Number::Integer || variables_ < 0 || declaredClauses_ < 0) wrong();
  state_ = State::Clauses;
  problemLine_ = lineNumber_;
}

// Line ends mean nothing here, as open_ carries an unfinished clause over to the next call: "1 -2
// 0 3" and then "0" give the clauses {1, -2} and {3}.
void DimacsReader::Clauses(const std::vector<Token>& tokens) {
  for (const Token& token : tokens) {
    std::int64_t literal = 0;
    const Number number = Integer(token.text, literal);
    if (number == Number::TooLarge) Fail(lineNumber_, TooLarge(token.text));
    if (number == Number::None) Fail(lineNumber_, QStringLiteral("%1 ist keine ganze Zahl.").arg(Quoted(token.text)));
    if (literal != 0) {
      Literal(literal);
      continue;
    }
    // Literal makes the slot of a clause that has literals; a 0 with none open has to add its own.
    // "1 0 0" thus gives {1} and an empty clause.
    if (!open_) {
      set_.emplace_back();
      if (emptyClauses_++ == 0) {
        firstEmptyLine_ = lineNumber_;
        firstEmptyColumn_ = token.column;
      }
    }
    open_ = false;
    ++clauses_;
  }
}

void DimacsReader::Literal(std::int64_t literal) {
  const std::int64_t variable = literal < 0 ? -literal : literal;
  if (variable > variables_) {
    Fail(lineNumber_, QStringLiteral("Das Literal %1 liegt außerhalb der %2 Variablen der Problemzeile.")
                          .arg(literal)
                          .arg(variables_));
  }
  // Such a literal is still kept; only the first is noted for the warning in Finish. 0 can mean
  // "none yet" because literals here are not 0.
  if (variable > MaxVariable && beyondMaxVariable_ == 0) {
    beyondMaxVariable_ = variable;
    aboveLine_ = lineNumber_;
  }
  if (!open_) set_.emplace_back();
  static_assert(MaxDimacsVariables <= std::numeric_limits<Kalotrax::Literal>::max());  // and the literal is within them
  set_.back().push_back(static_cast<Kalotrax::Literal>(literal));
  open_ = true;
  // Moves along with each literal, so the message about a missing 0 names the line where the
  // clause broke off, not a comment after it.
  openLine_ = lineNumber_;
}

DimacsFormula DimacsReader::Finish() {
  if (state_ == State::BeforeProblem) {
    Fail(std::max<std::int64_t>(lineNumber_, 1),
         QStringLiteral("Die Datei endet ohne Problemzeile \"p cnf VARIABLEN KLAUSELN\"."));
  }
  if (open_) Fail(openLine_, QStringLiteral("Die letzte Klausel ist nicht mit 0 abgeschlossen."));
  DimacsFormula formula;
  formula.variables = variables_;
  if (emptyClauses_ > 0) {
    QString text = QStringLiteral("%1, Zeile %2: Eine 0 ohne Literal davor ergibt eine leere Klausel; "
                                  "die Formel ist damit unerfüllbar.")
                       .arg(File())
                       .arg(firstEmptyLine_);
    if (emptyClauses_ > 1) text += QStringLiteral(" Die Datei hat %1 leere Klauseln.").arg(emptyClauses_);
    formula.warnings.push_back({DimacsWarningKind::EmptyClause, firstEmptyLine_, firstEmptyColumn_, text});
  }
  // A wrong count is no error, since the clauses themselves are complete: "p cnf 3 2" with three
  // closed clauses keeps all three and warns.
  if (clauses_ != declaredClauses_) {
    formula.warnings.push_back(
        {DimacsWarningKind::ClauseCount, problemLine_, 0,
         QStringLiteral("%1: Die Problemzeile nennt %2 Klauseln, gelesen wurden %3.").arg(File()).arg(declaredClauses_).arg(clauses_)});
  }
  if (beyondMaxVariable_ > 0) {
    formula.warnings.push_back({DimacsWarningKind::VariableRange, aboveLine_, 0,
                                QStringLiteral("%1: Variablen über %2 (etwa X%3) werden nicht eliminiert; "
                                               "die Klauselmenge kann deshalb unentschieden bleiben.")
                                    .arg(File())
                                    .arg(MaxVariable)
                                    .arg(beyondMaxVariable_)});
  }
  formula.clauses = std::move(set_);
  return formula;
}

DimacsFormula ReadDimacs(QByteArrayView bytes, const QString& name) {
  DimacsReader reader(name);
  const std::string_view text(bytes.data(), static_cast<std::size_t>(bytes.size()));
  for (std::size_t at = 0; at < text.size();) {
    std::size_t lf = text.find('\n', at);
    // A last line without LF ends with the text; a text that ends in LF gets no further empty
    // line.
    if (lf == std::string_view::npos) lf = text.size();
    if (!reader.Read(text.substr(at, lf - at))) break;
    at = lf + 1;
  }
  return reader.Finish();
}

std::optional<DimacsFormula> ReadDimacs(InputBytes& input, const QString& name, const std::function<bool()>& goOn) {
  DimacsReader reader(name);
  std::string block(std::size_t{64} * 1024, '\0');
  std::string pending;  // the line begun in the blocks before
  std::size_t total = 0;
  for (bool more = true; more;) {
    const InputBytes::Read read = input.Take({block.data(), block.size()});
    if (read.state == InputBytes::State::Interrupted) {
      // Stopping drops what was read so far; going on asks for the same block again.
      if (!goOn()) return std::nullopt;
      continue;
    }
    if (read.state == InputBytes::State::End) {
      if (!pending.empty()) (void)reader.Read(pending);
      break;
    }
    total += read.size;
    // Checked before the block is parsed, and on the sum of the blocks, so the limit holds for the
    // whole input and not for one read.
    if (total > MaxInputBytes) {
      throw RunError(ErrorKind::InputTooLarge, OutOfRange, QStringLiteral("Die DIMACS-Datei \"%1\" ist größer als %2 MiB (entpackt gezählt).")
                                     .arg(VisibleText(name))
                                     .arg(MaxInputMebibytes));
    }
    std::string_view bytes(block.data(), read.size);
    for (std::size_t lf; more && (lf = bytes.find('\n')) != std::string_view::npos; bytes.remove_prefix(lf + 1)) {
      // A line that lies within one block is read in place. Only one cut by a block's end is
      // joined first: "1 -2" and then " 0" are read as "1 -2 0".
      if (pending.empty()) {
        more = reader.Read(bytes.substr(0, lf));
      } else {
        pending.append(bytes.substr(0, lf));
        more = reader.Read(pending);
        pending.clear();
      }
    }
    // The rest after the last LF waits for the next block; a line longer than a block grows here
    // over several rounds.
    if (more) pending.append(bytes);
  }
  return reader.Finish();
}

}  // namespace Kalotrax
