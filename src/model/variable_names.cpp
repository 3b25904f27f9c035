// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/variable_names.h"

#include <algorithm>
#include <numeric>

namespace Kalotrax {

// Collects the distinct names of a set and gives them variable numbers in alphabetical order. Key
// turns a name into one integer, which Add and VariableOf compare to find a name and Number
// compares to sort. Number must follow the last Add: before it, Shown is empty and asking for the
// variable of a noted name throws from at().
std::uint32_t LetterName::Key() const {
  // The letter outweighs the number: "p" gives 0x700000, "p0" 0x700001 and "P1" 0x700002.
  return (std::uint32_t{static_cast<char16_t>(letter | 0x20)} << 16) | static_cast<std::uint32_t>(number + 1);
}

QString LetterName::Plain() const {
  return number < 0 ? QString(QChar(letter)) : QChar(letter) + QString::number(number);
}

std::string LetterName::Latex() const {
  std::string text(1, static_cast<char>(letter));
  return number < 0 ? text : text + "_{" + std::to_string(number) + "}";
}

int VariableNames::Add(const LetterName& name) {
  // A set has few names: a look along them is enough.
  const std::uint32_t key = name.Key();
  const auto at = std::find_if(names_.begin(), names_.end(), [key](const LetterName& n) { return n.Key() == key; });
  if (at != names_.end()) return static_cast<int>(at - names_.begin());
  names_.push_back(name);
  return Count() - 1;
}

int VariableNames::VariableOf(const LetterName& name) const {
  const std::uint32_t key = name.Key();
  const auto at = std::find_if(names_.begin(), names_.end(), [key](const LetterName& n) { return n.Key() == key; });
  return at == names_.end() ? 0 : Variable(static_cast<int>(at - names_.begin()));
}

void VariableNames::Number() {
  order_.resize(names_.size());
  std::iota(order_.begin(), order_.end(), 0);
  std::sort(order_.begin(), order_.end(), [this](int a, int b) {
    return names_[static_cast<std::size_t>(a)].Key() < names_[static_cast<std::size_t>(b)].Key();
  });
  // Inverts order_: for q, r, p as typed, order_ is {2, 0, 1} and variable_ becomes {2, 3, 1}.
  variable_.assign(names_.size(), 0);
  for (std::size_t v = 0; v < order_.size(); ++v) variable_[static_cast<std::size_t>(order_[v])] = static_cast<int>(v) + 1;
}

std::vector<QString> VariableNames::Shown() const {
  std::vector<QString> shown;
  shown.reserve(order_.size());
  for (const int i : order_) shown.push_back(names_[static_cast<std::size_t>(i)].Plain());
  return shown;
}

}  // namespace Kalotrax
