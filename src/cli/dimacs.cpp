// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/dimacs.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/visible_text.h"

namespace Kalotrax {
namespace {

constexpr std::int64_t MaxVariable = 32767;  // the clause model keeps literals as 16-bit numbers

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> tokens;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t from = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > from) tokens.push_back(line.substr(from, i - from));
  }
  return tokens;
}

// A whole token as a decimal integer with an optional sign; nothing when it
// is none or lies beyond 64 bits.
std::optional<std::int64_t> Integer(std::string_view token) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (token.empty() || token.front() == '+') return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return value;
}

QString Quoted(std::string_view token) {
  constexpr qsizetype Shown = 40;  // a token may be a whole line of garbage
  const QString text = QString::fromUtf8(token.data(), static_cast<qsizetype>(token.size()));
  return QStringLiteral("\"%1\"").arg(STD::VisibleText(text, Shown));
}

}  // namespace

DimacsFormula ReadDimacs(QByteArrayView bytes, const QString& name) {
  DimacsFormula formula;
  const QString file = QStringLiteral("Die DIMACS-Datei \"%1\"").arg(STD::VisibleText(name));
  const auto fail = [&](qsizetype lineNumber, const QString& what) {
    formula.line.clear();
    formula.error = QStringLiteral("%1, Zeile %2: %3").arg(file).arg(lineNumber).arg(what);
    return formula;
  };

  std::string line;  // the clause-set line, ASCII
  bool problemSeen = false;
  std::int64_t variables = 0;
  std::int64_t declaredClauses = 0;
  std::int64_t clauses = 0;
  bool open = false;              // a clause has begun and waits for its 0
  qsizetype openLine = 0;         // the line of its last literal
  std::int64_t aboveNinetyNine = 0;  // the first variable beyond the engine's 99

  const std::string_view text(bytes.data(), static_cast<std::size_t>(bytes.size()));
  qsizetype lineNumber = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t lf = text.find('\n', at);
    if (lf == std::string_view::npos) lf = text.size();
    const std::string_view current = text.substr(at, lf - at);
    at = lf + 1;
    ++lineNumber;

    const std::vector<std::string_view> tokens = Tokens(current);
    if (tokens.empty() || tokens.front().front() == 'c') continue;
    if (tokens.front() == "%") break;  // the end mark of some benchmark collections
    if (tokens.front() == "p") {
      if (problemSeen) return fail(lineNumber, QStringLiteral("Eine zweite Problemzeile."));
      if (clauses > 0 || open) return fail(lineNumber, QStringLiteral("Die Problemzeile steht nach den ersten Klauseln."));
      const std::optional<std::int64_t> v = tokens.size() == 4 ? Integer(tokens[2]) : std::nullopt;
      const std::optional<std::int64_t> c = tokens.size() == 4 ? Integer(tokens[3]) : std::nullopt;
      if (tokens.size() != 4 || tokens[1] != "cnf" || !v || !c || *v < 0 || *c < 0) {
        return fail(lineNumber, QStringLiteral("Die Problemzeile muss \"p cnf VARIABLEN KLAUSELN\" lauten, "
                                               "mit zwei ganzen Zahlen ab 0."));
      }
      problemSeen = true;
      variables = *v;
      declaredClauses = *c;
      continue;
    }
    if (!problemSeen) {
      return fail(lineNumber, QStringLiteral("Vor der ersten Klausel fehlt die Problemzeile \"p cnf VARIABLEN KLAUSELN\"."));
    }
    for (const std::string_view token : tokens) {
      const std::optional<std::int64_t> literal = Integer(token);
      if (!literal) return fail(lineNumber, QStringLiteral("%1 ist keine ganze Zahl.").arg(Quoted(token)));
      if (*literal == 0) {
        if (!open) line += line.empty() ? "{" : ", {";
        line += '}';
        open = false;
        ++clauses;
        continue;
      }
      const std::int64_t variable = *literal < 0 ? -*literal : *literal;
      if (variable > variables) {
        return fail(lineNumber, QStringLiteral("Das Literal %1 liegt außerhalb der %2 Variablen der Problemzeile.")
                                    .arg(*literal)
                                    .arg(variables));
      }
      if (variable > MaxVariable) {
        return fail(lineNumber,
                    QStringLiteral("Die Variable %1 ist größer als 32767, die größte, die eine Klausel hält.").arg(variable));
      }
      if (variable > 99 && aboveNinetyNine == 0) aboveNinetyNine = variable;
      if (!open) {
        line += line.empty() ? "{" : ", {";
      } else {
        line += ", ";
      }
      line += std::to_string(*literal);
      open = true;
      openLine = lineNumber;
    }
  }

  if (!problemSeen) {
    return fail(std::max<qsizetype>(lineNumber, 1),
                QStringLiteral("Die Datei endet ohne Problemzeile \"p cnf VARIABLEN KLAUSELN\"."));
  }
  if (open) return fail(openLine, QStringLiteral("Die letzte Klausel ist nicht mit 0 abgeschlossen."));
  if (clauses != declaredClauses) {
    formula.warnings << QStringLiteral("%1: Die Problemzeile nennt %2 Klauseln, gelesen wurden %3.")
                            .arg(file)
                            .arg(declaredClauses)
                            .arg(clauses);
  }
  if (aboveNinetyNine > 0) {
    formula.warnings << QStringLiteral("%1: Variablen über 99 (etwa X%2) werden nicht eliminiert; "
                                       "die Klauselmenge kann deshalb unentschieden bleiben.")
                            .arg(file)
                            .arg(aboveNinetyNine);
  }
  formula.line = line.empty() ? QStringLiteral(" ") : QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
  return formula;
}

}  // namespace Kalotrax
