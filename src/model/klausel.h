// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A clause: an ordered set of literals. A literal +k stands for X_k, -k for
// its negation; 0 and numbers beyond 99 may be stored but name no variable.

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace Kalotrax {

using Literal = std::int16_t;

class Klausel {
 public:
  Klausel() = default;
  // A clause of these literals, none of them twice, all taken from the
  // clauses `a` and `b` (a resolvent): their variable bits stand for its own.
  Klausel(std::span<const Literal> literals, const Klausel& a, const Klausel& b);
  Klausel(const Klausel& other);
  // Moves are inline: the list moves clauses by the thousand when it closes gaps.
  Klausel(Klausel&& other) noexcept
      : heap_(std::move(other.heap_)),
        variables_(other.variables_),
        size_(other.size_),
        capacity_(other.capacity_),
        spare_(other.spare_),
        eins_(other.eins_) {
    if (!heap_) std::memcpy(inline_, other.inline_, sizeof inline_);
    other.Forget();
  }
  Klausel& operator=(const Klausel& other);
  Klausel& operator=(Klausel&& other) noexcept {
    if (this != &other) {
      Relocate(other);
      other.Forget();
    }
    return *this;
  }
  ~Klausel() = default;
  // A move for closing gaps in a list: `from` is left only to be assigned
  // to or destroyed, not emptied field by field.
  void Relocate(Klausel& from) noexcept {
    heap_ = std::move(from.heap_);
    variables_ = from.variables_;
    size_ = from.size_;
    capacity_ = from.capacity_;
    spare_ = from.spare_;
    eins_ = from.eins_;
    std::memcpy(inline_, from.inline_, sizeof inline_);  // whether in use or not: no branch
  }

  std::int16_t Count() const { return static_cast<std::int16_t>(size_); }

  // Index 0..Count; Count reads and writes the spare slot behind the last
  // literal. Anything else is an out-of-range error.
  Literal Var(std::int16_t index) const;
  void SetVar(std::int16_t index, Literal wert);

  void Remove(std::int16_t index);
  // Appends `wert` unless the clause holds exactly that literal already.
  void Add(Literal wert);
  // Appends without the duplicate scan; the caller knows `wert` is new.
  // Inline: the reader and the resolution step append millions.
  void AddNew(Literal wert) {
    if (size_ == capacity_) Grow();
    Data()[size_++] = wert;
    variables_ |= Bit(wert);
    spare_ = 0;
    eins_ = -1;
  }
  // Room for `count` literals, so that filling a clause allocates at most once.
  void Reserve(std::size_t count);

  // True when some literal and its negation are both held.
  bool Eins() const {
    if (eins_ < 0) eins_ = Tautological() ? 1 : 0;
    return eins_ == 1;
  }
  // For a caller that found Eins while it built the clause: saves the test.
  void SetEins(bool eins) { eins_ = eins ? 1 : 0; }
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

  std::span<const Literal> Literals() const { return {Data(), size_}; }
  bool operator==(const Klausel& other) const;

 private:
  // Most clauses are short: their literals live in the object itself, and
  // only longer ones take memory of their own.
  static constexpr std::size_t Inline = 12;

  // The bit of a literal's variable, taken modulo 64.
  static std::uint64_t Bit(Literal l) {
    const auto a = static_cast<unsigned>(l < 0 ? -int{l} : int{l});
    return std::uint64_t{1} << (a & 63U);
  }
  const Literal* Data() const { return heap_ ? heap_.get() : inline_; }
  Literal* Data() { return heap_ ? heap_.get() : inline_; }
  bool Tautological() const;
  // Room for one more literal; throws LimitExceeded beyond 32767.
  void Grow();
  // What a clause moved from is left as: empty.
  void Forget() {
    variables_ = 0;
    size_ = 0;
    spare_ = 0;
    capacity_ = Inline;
    eins_ = -1;
  }

  std::unique_ptr<Literal[]> heap_;  // the literals once there are more than Inline
  // The bits of the variables held: a clause without a variable's bit holds
  // none of its literals, which settles most questions of Inside at once.
  // Removing a literal leaves its bit, which only costs a closer look.
  std::uint64_t variables_ = 0;
  std::uint16_t size_ = 0;
  std::uint16_t capacity_ = Inline;
  Literal spare_ = 0;
  // Eins of the literals as they stand: -1 not known yet, else 0 or 1.
  // Every change of the literals forgets it, so a clause is tested once.
  mutable std::int8_t eins_ = -1;
  Literal inline_[Inline] = {};
};

}  // namespace Kalotrax
