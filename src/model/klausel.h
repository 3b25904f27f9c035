#pragma once
// A clause: an ordered set of literals. A literal +k stands for X_k, -k for
// its negation; 0 and numbers beyond 99 may be stored but name no variable.

#include <cstdint>
#include <span>
#include <vector>

namespace Kalotrax {

using Literal = std::int16_t;

class Klausel {
 public:
  std::int16_t Count() const { return static_cast<std::int16_t>(vars_.size()); }

  // Index 0..Count; Count reads and writes the spare slot behind the last
  // literal. Anything else is an out-of-range error.
  Literal Var(std::int16_t index) const;
  void SetVar(std::int16_t index, Literal wert);

  void Remove(std::int16_t index);
  // Appends `wert` unless the clause holds exactly that literal already.
  void Add(Literal wert);
  // Appends without the duplicate scan; the caller knows `wert` is new.
  void AddNew(Literal wert);

  // True when some literal and its negation are both held.
  bool Eins() const;
  // +1 / -1 when the first literal of the variable of `wert` has the same /
  // the opposite sign as `wert`, 0 when the variable does not occur.
  std::int16_t Inside(Literal wert) const;

  std::span<const Literal> Literals() const { return vars_; }
  bool operator==(const Klausel& other) const { return vars_ == other.vars_; }

 private:
  std::vector<Literal> vars_;
  Literal spare_ = 0;
};

}  // namespace Kalotrax
