// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/klausel.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "support/run_error.h"

namespace Kalotrax {
namespace {

// Keeps a clause's literals in order, in the object or in a heap block, beside a bit mask of their
// variables and a cached tautology answer. Add, AddDistinct, SetVar and Remove reset that answer
// to -1 when they change a literal, and Eins then has Tautological work it out again. These calls
// set bits in the mask but clear none, so a clear bit proves a variable absent while a set bit
// proves nothing. Add and AddDistinct grow their room through Reserve, which also enforces
// MaxCount.
const QString Position = QStringLiteral("Literalposition");

// Up to this many literals a clause is tested for a tautology pair by pair.
constexpr std::size_t PairwiseUpTo = 8;

// The signs in which the variables 1 to 127 occur, one bit each.
class SignBits {
 public:
  // Whether `literals` hold a literal and its negation; nullopt when one of
  // them lies beyond 127.
  static std::optional<bool> Clash(std::span<const Literal> literals) {
    SignBits bits;
    int zeros = 0;
    for (const Literal l : literals) {
      const int v = l;
      const auto a = static_cast<unsigned>(v < 0 ? -v : v);
      if (a == 0) {
        if (++zeros > 1) return true;  // 0 and -0 add up to 0
        continue;
      }
      // The two words hold bits 0 to 127: variable 70 is bit 6 of word 1. A larger number has no
      // bit, so the caller must decide another way.
      if (a > 127) return std::nullopt;
      (v > 0 ? bits.positive_ : bits.negative_)[a / 64] |= std::uint64_t{1} << (a % 64);
    }
    return ((bits.positive_[0] & bits.negative_[0]) | (bits.positive_[1] & bits.negative_[1])) != 0;
  }

 private:
  std::uint64_t positive_[2] = {};
  std::uint64_t negative_[2] = {};
};

}  // namespace

Klausel::Klausel(std::span<const Literal> distinct, std::optional<bool> eins) {
  AddDistinct(distinct);
  // Set after AddDistinct, which resets eins_ to -1 and would wipe the maker's answer.
  eins_ = static_cast<std::int8_t>(eins ? int{*eins} : -1);
}

Klausel Klausel::Resolvent(const Klausel& a, const Klausel& b, std::span<const Literal> literals,
                           std::optional<bool> eins) {
  // Tested before the narrowing to 16 bits, which would wrap a size above 65535 to a small one.
  if (literals.size() > MaxCount) throw TooManyLiterals();
  Klausel clause;
  const auto size = static_cast<std::uint16_t>(literals.size());
  if (size > Inline) {
    clause.heap_ = std::make_unique_for_overwrite<Literal[]>(size);
    clause.capacity_ = size;
  }
  std::memcpy(clause.Data(), literals.data(), size * sizeof(Literal));
  clause.size_ = size;
  // The bits of both clauses hold every variable of the resolvent.
  clause.variables_ = a.variables_ | b.variables_;
  clause.eins_ = static_cast<std::int8_t>(eins ? int{*eins} : -1);
  return clause;
}

// Room is reserved once and up front, so a throw comes before the clause has changed.
void Klausel::AddDistinct(std::span<const Literal> distinct) {
  const std::size_t size = size_ + distinct.size();
  if (size > capacity_) Reserve(size);
  Literal* to = Data() + size_;
  for (const Literal l : distinct) {
    *to++ = l;
    variables_ |= Bit(l);
  }
  size_ = static_cast<std::uint16_t>(size);
  spare_ = 0;
  eins_ = -1;
}

// Takes only the room needed: a clause that Remove brought back to 12 literals or fewer is copied
// into the object, and a longer copy is full, so its next new literal reallocates.
Klausel::Klausel(const Klausel& other)
    : variables_(other.variables_), size_(other.size_), spare_(other.spare_), eins_(other.eins_) {
  if (size_ > Inline) {
    heap_ = std::make_unique_for_overwrite<Literal[]>(size_);
    capacity_ = size_;
  }
  std::memcpy(Data(), other.Data(), size_ * sizeof(Literal));
}

Klausel& Klausel::operator=(const Klausel& other) {
  // The copy is built first, so a failed allocation leaves this clause unchanged.
  if (this != &other) *this = Klausel(other);
  return *this;
}

Literal Klausel::Var(std::int16_t index) const {
  if (index < 0 || index > Count()) throw IndexOutOfRange(Position, index, Count());
  return index == Count() ? spare_ : Data()[index];
}

void Klausel::SetVar(std::int16_t index, Literal wert) {
  if (index < 0 || index > Count()) throw IndexOutOfRange(Position, index, Count());
  if (index == Count()) {
    spare_ = wert;
  } else {
    Data()[index] = wert;
    // The replaced literal's bit stays, as another literal may share it: X_1 and X_65 both use bit
    // 1.
    variables_ |= Bit(wert);
    eins_ = -1;
  }
}

void Klausel::Remove(std::int16_t index) {
  if (index < 0 || index >= Count()) throw IndexOutOfRange(Position, index, Count() - 1);
  Literal* d = Data();
  // With 5 literals and index 1, the 5 - 1 - 1 = 3 behind it move down one place.
  std::memmove(d + index, d + index + 1, (size_ - static_cast<std::size_t>(index) - 1) * sizeof(Literal));
  --size_;
  eins_ = -1;
}

void Klausel::Reserve(std::size_t count) {
  if (count <= capacity_) return;
  if (count > MaxCount) throw TooManyLiterals();
  auto grown = std::make_unique_for_overwrite<Literal[]>(count);
  // Copied while Data() still points to the old room; the assignment to heap_ then frees any old
  // block.
  std::memcpy(grown.get(), Data(), size_ * sizeof(Literal));
  heap_ = std::move(grown);
  capacity_ = static_cast<std::uint16_t>(count);
}

void Klausel::Add(Literal wert) {
  // Without the variable's bit the clause cannot hold the literal.
  if ((variables_ & Bit(wert)) != 0) {
    const auto held = Literals();
    if (std::find(held.begin(), held.end(), wert) != held.end()) return;
  }
  // Room doubles from 12 to 24 to 48, capped at MaxCount; a clause already at MaxCount asks for
  // one more, so that Reserve throws.
  if (size_ == capacity_) Reserve(size_ < MaxCount ? std::min(2 * std::size_t{capacity_}, std::size_t{MaxCount}) : size_ + 1u);
  Data()[size_++] = wert;
  variables_ |= Bit(wert);
  spare_ = 0;
  eins_ = -1;
}

bool Klausel::Tautological() const {
  const auto held = Literals();
  if (held.size() <= PairwiseUpTo) {
    // Short clauses, nearly all of them: every pair, summed without overflow.
    for (std::size_t i = 0; i < held.size(); ++i) {
      for (std::size_t j = i + 1; j < held.size(); ++j) {
        if (int{held[i]} + int{held[j]} == 0) return true;
      }
    }
    return false;
  }
  if (const std::optional<bool> clash = SignBits::Clash(held)) return *clash;
  // Reached when a longer clause holds a number beyond 127. As int, -32768 negates to 32768
  // without overflow and matches no literal.
  std::vector<int> sorted(held.begin(), held.end());
  std::sort(sorted.begin(), sorted.end());
  if (std::adjacent_find(sorted.begin(), sorted.end(), [](int a, int b) { return a == 0 && b == 0; }) != sorted.end())
    return true;
  for (const int v : sorted) {
    if (v < 0 && std::binary_search(sorted.begin(), sorted.end(), -v)) return true;
  }
  return false;
}

}  // namespace Kalotrax
