#include "model/klausel.h"

#include <algorithm>

#include "support/run_error.h"

namespace Kalotrax {
namespace {

[[noreturn]] void OutOfRangeIndex(int index, int count) {
  throw RunError(OutOfRange,
                 QStringLiteral("Interner Fehler: Literalposition %1 außerhalb von 0 bis %2.").arg(index).arg(count));
}

int Sign(int v) { return (v > 0) - (v < 0); }

constexpr int MaxLiterals = 32767;

}  // namespace

Literal Klausel::Var(std::int16_t index) const {
  if (index < 0 || index > Count()) OutOfRangeIndex(index, Count());
  return index == Count() ? spare_ : vars_[static_cast<std::size_t>(index)];
}

void Klausel::SetVar(std::int16_t index, Literal wert) {
  if (index < 0 || index > Count()) OutOfRangeIndex(index, Count());
  if (index == Count()) {
    spare_ = wert;
  } else {
    vars_[static_cast<std::size_t>(index)] = wert;
  }
}

void Klausel::Remove(std::int16_t index) {
  if (index < 0 || index >= Count()) OutOfRangeIndex(index, Count() - 1);
  vars_.erase(vars_.begin() + index);
}

void Klausel::Add(Literal wert) {
  if (std::find(vars_.begin(), vars_.end(), wert) != vars_.end()) return;
  AddNew(wert);
}

void Klausel::AddNew(Literal wert) {
  if (vars_.size() >= MaxLiterals) throw LimitExceeded{QStringLiteral("mehr als 32767 Literale in einer Klausel")};
  vars_.push_back(wert);
  spare_ = 0;
}

bool Klausel::Eins() const {
  const std::size_t n = vars_.size();
  if (n < 16) {
    for (std::size_t i = 0; i + 1 < n; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) {
        if (int{vars_[i]} == -int{vars_[j]}) return true;
      }
    }
    return false;
  }
  // Long clauses: the same answer in n log n.
  std::vector<int> sorted(vars_.begin(), vars_.end());
  std::sort(sorted.begin(), sorted.end());
  for (const int v : sorted) {
    if (v < 0 && std::binary_search(sorted.begin(), sorted.end(), -v)) return true;
  }
  return false;
}

std::int16_t Klausel::Inside(Literal wert) const {
  const int k = std::abs(int{wert});
  for (const Literal l : vars_) {
    // The sign of the product, formed without any 16-bit overflow.
    if (std::abs(int{l}) == k) return static_cast<std::int16_t>(Sign(l) * Sign(wert));
  }
  return 0;
}

}  // namespace Kalotrax
