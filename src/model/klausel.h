// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A clause: an ordered set of literals. A literal +k stands for X_k, -k for
// its negation; 0 and numbers beyond 99 may be stored but name no variable.
//
// How a clause is stored: its literals stand in the order they were first
// added, in the object itself while there are at most 12 of them (nearly
// every clause of a run is that short, so a clause costs no allocation), in
// memory of its own beyond that. Behind the last literal lies the spare slot
// of the procedure (index Count of Var), kept apart as it belongs to no
// literal. Two summaries answer the questions the steps ask most often
// without a look at the literals: a bit per variable held, which settles
// most calls of Inside at once, and the answer of Eins, kept until the
// literals change, so that a clause is tested for a tautology only once.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace Kalotrax {

using Literal = std::int16_t;

class Klausel {
 public:
  Klausel() = default;
  // A clause of the literals `distinct`, none of them twice, in their order;
  // `eins` is their answer of Eins where the maker knows it. Throws as Add does.
  explicit Klausel(std::span<const Literal> distinct, std::optional<bool> eins = std::nullopt);
  // The resolvent of `a` and `b` made of `literals`, each of them a literal
  // of `a` or `b`, none twice; `eins` as above.
  static Klausel Resolvent(const Klausel& a, const Klausel& b, std::span<const Literal> literals,
                           std::optional<bool> eins);
  Klausel(const Klausel& other);
  // Moves are inline: the list moves clauses by the thousand when it closes gaps.
  Klausel(Klausel&& other) noexcept
      : heap_(std::move(other.heap_)),
        variables_(other.variables_),
        size_(other.size_),
        capacity_(other.capacity_),
        spare_(other.spare_),
        eins_(other.eins_),
        inline_(other.inline_) {
    other.Forget();
  }
  Klausel& operator=(const Klausel& other);
  Klausel& operator=(Klausel&& other) noexcept {
    if (this != &other) {
      heap_ = std::move(other.heap_);
      variables_ = other.variables_;
      size_ = other.size_;
      capacity_ = other.capacity_;
      spare_ = other.spare_;
      eins_ = other.eins_;
      inline_ = other.inline_;
      other.Forget();
    }
    return *this;
  }
  ~Klausel() = default;
  std::int16_t Count() const { return static_cast<std::int16_t>(size_); }

  // Index 0..Count; Count reads and writes the spare slot behind the last
  // literal. Anything else is an out-of-range error.
  Literal Var(std::int16_t index) const;
  void SetVar(std::int16_t index, Literal wert);
  // The literals 0..Count - 1 as one view: Var for a whole clause at once.
  std::span<const Literal> Literals() const { return {Data(), size_}; }

  void Remove(std::int16_t index);
  // Appends `wert` unless the clause holds exactly that literal already.
  // Throws LimitExceeded beyond MaxCount literals.
  void Add(Literal wert);
  // The batched Add, for literals the clause does not hold, none of them
  // twice: appends them in their order. Throws as Add does.
  void AddDistinct(std::span<const Literal> distinct);

  // True when some literal and its negation are both held.
  bool Eins() const {
    if (eins_ < 0) eins_ = Tautological() ? 1 : 0;
    return eins_ == 1;
  }
  // +1 / -1 when the first literal of the variable of `wert` has the same /
  // the opposite sign as `wert`, 0 when the variable does not occur.
  std::int16_t Inside(Literal wert) const {
    if ((variables_ & Bit(wert)) == 0) return 0;
    const int k = wert < 0 ? -int{wert} : int{wert};
    for (const Literal l : Literals()) {
      // The sign of the product, formed without any 16-bit overflow.
      if ((l < 0 ? -int{l} : int{l}) == k) return static_cast<std::int16_t>(((l > 0) - (l < 0)) * ((wert > 0) - (wert < 0)));
    }
    return 0;
  }

 private:
  static constexpr std::size_t Inline = 12;

  // The bit of a literal's variable, taken modulo 64.
  static std::uint64_t Bit(Literal l) {
    const auto a = static_cast<unsigned>(l < 0 ? -int{l} : int{l});
    return std::uint64_t{1} << (a & 63U);
  }
  const Literal* Data() const { return heap_ ? heap_.get() : inline_.data(); }
  Literal* Data() { return heap_ ? heap_.get() : inline_.data(); }
  bool Tautological() const;
  // Room for `count` literals; throws LimitExceeded beyond MaxCount.
  void Reserve(std::size_t count);
  // What a clause moved from is left as: empty.
  void Forget() {
    variables_ = 0;
    size_ = 0;
    spare_ = 0;
    capacity_ = Inline;
    eins_ = -1;
  }

  // The literals once there are more than Inline of them; empty before.
  std::unique_ptr<Literal[]> heap_;
  // The bits of the variables held, modulo 64: a clause without a variable's
  // bit holds none of its literals. Remove leaves the bit, which only costs
  // a closer look in Inside.
  std::uint64_t variables_ = 0;
  // Count, and the room for literals where they stand now (inline_ or heap_).
  std::uint16_t size_ = 0;
  std::uint16_t capacity_ = Inline;
  // The spare slot: 0 unless written through SetVar, and 0 again after Add.
  Literal spare_ = 0;
  // Eins of the literals as they stand: -1 not known yet, else 0 or 1.
  // Every change of the literals forgets it.
  mutable std::int8_t eins_ = -1;
  // The literals while there are at most Inline of them.
  std::array<Literal, Inline> inline_ = {};
};

}  // namespace Kalotrax
