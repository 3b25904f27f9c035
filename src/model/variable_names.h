// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names as variables, as textbooks write them: an ASCII letter other than x,
// optionally followed by digits ("A", "p1", "q12"). Upper and lower case are
// the same name, shown as first typed; the digits are a number ("p01" is
// "p1"). The names of a set are its variables 1, 2, ... in alphabetical
// order: by letter, a letter without digits before the same letter with
// digits, then by number ("p2" before "p10").

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/limits.h"

namespace Kalotrax {

// The most names a set may have: its variables are X1 to X99.
inline constexpr int MostNames = MaxVariable;
// The highest number a name may have ("p9999").
inline constexpr int MostNameNumber = 9999;

struct LetterName {
  char16_t letter = 0;  // as first typed
  int number = -1;      // -1: no digits

  // The same for the same name, whatever the case of its letter; ordered
  // as the names are.
  std::uint32_t Key() const;
  QString Plain() const;     // "p1"
  std::string Latex() const;  // "p_{1}"
};

// A name from `c` to `end`, nothing before or after it; none when the text
// is not one (a number too high, x, another character).
template <class Char>
std::optional<LetterName> ReadName(const Char* c, const Char* end) {
  if (c == end) return std::nullopt;
  const char16_t letter = static_cast<char16_t>(c[0]);
  const auto lower = static_cast<char16_t>(letter | 0x20U);
  if (lower < u'a' || lower > u'z' || lower == u'x') return std::nullopt;
  LetterName name{letter, -1};
  for (++c; c != end; ++c) {
    const char16_t d = static_cast<char16_t>(*c);
    if (d < u'0' || d > u'9') return std::nullopt;
    name.number = (name.number < 0 ? 0 : name.number) * 10 + (d - u'0');
    if (name.number > MostNameNumber) return std::nullopt;
  }
  return name;
}

// The names of one set or formula line, numbered once they are all known.
class VariableNames {
 public:
  // Notes `name` (once for each name) and returns its index among the names
  // in the order they came.
  int Add(const LetterName& name);
  int Count() const { return static_cast<int>(names_.size()); }
  // Numbers the names in alphabetical order; after the last Add.
  void Number();
  // The variable of the name of index `index` (from Add), from 1.
  int Variable(int index) const { return variable_.at(static_cast<std::size_t>(index)); }
  // The variable of `name`, 0 for a name not noted.
  int VariableOf(const LetterName& name) const;
  // The name of variable `variable` (from 1).
  const LetterName& Of(int variable) const { return names_.at(static_cast<std::size_t>(order_.at(static_cast<std::size_t>(variable - 1)))); }
  // The names of the variables 1, 2, ... as shown: "A", "p1".
  std::vector<QString> Shown() const;

 private:
  std::vector<LetterName> names_;     // in the order they came
  std::vector<int> variable_;   // of each name there
  std::vector<int> order_;      // the names of the variables 1, 2, ...
};

}  // namespace Kalotrax
