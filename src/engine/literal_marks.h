// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Marks per literal, so that long clauses are not scanned once per literal.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "model/klausel.h"

namespace Kalotrax {

// The slot of each of the 65536 literals.
inline std::size_t SlotOf(Literal l) { return static_cast<std::uint16_t>(l) ^ 0x8000U; }

// One slot of T per literal, all 0 at first, in pages of their own: the
// kernel hands them out zeroed when they are first touched, and a run
// touches few of them.
template <class T>
class ZeroedSlots {
 public:
  ZeroedSlots() {
    void* const pages = ::mmap(nullptr, Bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pages == MAP_FAILED) throw std::bad_alloc();
    slots_.reset(static_cast<T*>(pages));
  }
  T& operator[](std::size_t slot) { return slots_[slot]; }
  const T& operator[](std::size_t slot) const { return slots_[slot]; }
  void Zero() { std::memset(slots_.get(), 0, Bytes); }

 private:
  static constexpr std::size_t Bytes = std::size_t{65536} * sizeof(T);
  struct Unmap {
    void operator()(T* pages) const { ::munmap(pages, Bytes); }
  };
  std::unique_ptr<T[], Unmap> slots_;
};

// A set of literals that empties in O(1): the literals of the clause being read.
class LiteralMarks {
 public:
  void Clear() {
    if (++stamp_ == 0) {
      marks_.Zero();
      stamp_ = 1;
    }
  }
  // True when `l` was not marked since the last Clear; marks it.
  bool Insert(Literal l) {
    auto& mark = marks_[SlotOf(l)];
    if (mark == stamp_) return false;
    mark = stamp_;
    return true;
  }

 private:
  ZeroedSlots<std::uint32_t> marks_;
  std::uint32_t stamp_ = 0;
};

// The distinct literals of the clause being read, in the order first met.
class DistinctLiterals {
 public:
  void Clear() {
    literals_.clear();
    marks_.Clear();
  }
  // Appends `l` unless it is held already; false when it is.
  bool Insert(Literal l) {
    if (!marks_.Insert(l)) return false;
    literals_.push_back(l);
    return true;
  }
  std::span<const Literal> Literals() const { return literals_; }
  std::size_t Size() const { return literals_.size(); }

 private:
  std::vector<Literal> literals_;
  LiteralMarks marks_;
};

// The marks of the resolution step, one byte per literal, all 0 between its
// uses: a MarkedClause sets them and takes back exactly what it set. With
// them each literal of a partner clause costs one look-up, not a look
// through the resolvent made so far.
class ResolutionMarks {
 public:
  // Not to be taken from the partner clause: a literal of the variable
  // resolved on, or one that the marked clause holds already.
  static constexpr std::uint8_t Skip = 1;
  // The negation of a literal of the marked clause.
  static constexpr std::uint8_t Negates = 2;

  std::uint8_t operator[](Literal l) const { return marks_[SlotOf(l)]; }

 private:
  friend class MarkedClause;
  ZeroedSlots<std::uint8_t> marks_;
};

// Marks the variable `k` and the literals of clause `a` for as long as it
// lives; `head` receives those literals of `a` that are taken, in order.
class MarkedClause {
 public:
  MarkedClause(ResolutionMarks& marks, int k, const Klausel& a, Literal* head)
      : marks_(marks.marks_), k_(static_cast<Literal>(k)), head_(head), headEnd_(head) {
    marks_[SlotOf(k_)] = marks_[SlotOf(static_cast<Literal>(-k))] = ResolutionMarks::Skip;
    for (const Literal l : a.Literals()) {
      std::uint8_t& mark = marks_[SlotOf(l)];
      if (mark & ResolutionMarks::Skip) continue;
      mark |= ResolutionMarks::Skip;
      if (HasNegation(l)) marks_[SlotOf(static_cast<Literal>(-l))] |= ResolutionMarks::Negates;
      *headEnd_++ = l;
    }
  }
  MarkedClause(const MarkedClause&) = delete;
  MarkedClause& operator=(const MarkedClause&) = delete;
  ~MarkedClause() {
    for (const Literal* l = head_; l != headEnd_; ++l) {
      marks_[SlotOf(*l)] = 0;
      if (HasNegation(*l)) marks_[SlotOf(static_cast<Literal>(-*l))] = 0;
    }
    marks_[SlotOf(k_)] = marks_[SlotOf(static_cast<Literal>(-k_))] = 0;
  }

  Literal* HeadEnd() const { return headEnd_; }

 private:
  // 0 is its own negation, and -32768 has none in 16 bits.
  static bool HasNegation(Literal l) { return l != 0 && l != std::numeric_limits<Literal>::min(); }

  ZeroedSlots<std::uint8_t>& marks_;
  Literal k_;
  Literal* head_;
  Literal* headEnd_;
};

}  // namespace Kalotrax
