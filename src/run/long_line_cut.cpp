// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/long_line_cut.h"

#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/input_check.h"
#include "engine/input_line.h"
#include "support/limits.h"

namespace Kalotrax {
namespace {

// The reader stops at the clause after MaxCount; the cut leaves two more
// behind it, so that it reads that one with room ahead, as in the whole line.
constexpr int CutAfter = MaxCount + 3;
// A plain clause text has four bytes at least ("{x1}"): a shorter line is
// never cut, and its braces are not counted.
constexpr std::size_t ShortestCut = std::size_t{4} * CutAfter;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The "{" of `bytes`, 16 at a time: every plain clause text has one, so a
// line is scanned only from the point where it could be cut; one at a time,
// the scan of every line of more than a few thousand clauses took longer
// than reading it.
std::size_t CountBraces(std::string_view bytes) {
  std::size_t count = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i brace = _mm_set1_epi8('{');
  const __m128i zero = _mm_setzero_si128();
  while (i + 16 <= bytes.size()) {
    // Counted in each byte's lane, at most 255 times, then summed.
    __m128i lanes = zero;
    for (int k = 0; k < 255 && i + 16 <= bytes.size(); ++k, i += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, brace));
    }
    const __m128i sums = _mm_sad_epu8(lanes, zero);
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) + static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
  }
#endif
  for (; i < bytes.size(); ++i) count += bytes[i] == '{' ? 1 : 0;
  return count;
}

}  // namespace

void LongLineCut::Start() {
  state_ = State::Short;
  plain_ = Plainly::Open;
  apart_ = Apart::None;
  number_ = 0;
  clauses_ = 0;
  braces_ = 0;
  rest_ = {};
}

std::size_t LongLineCut::Take(std::string_view held, std::string_view piece) {
  switch (state_) {
    case State::Short:
      if (held.size() + piece.size() < ShortestCut) return piece.size();
      state_ = State::Counting;
      braces_ = CountBraces(held);
      [[fallthrough]];
    case State::Counting:
      braces_ += CountBraces(piece);
      if (braces_ < static_cast<std::size_t>(CutAfter)) return piece.size();
      state_ = State::Scanning;
      ScanHeld(held);  // with fewer braces than the cut needs, never as far as the cut
      [[fallthrough]];
    case State::Scanning: {
      const std::size_t cut = state_ == State::Scanning ? ScanHeld(piece) : piece.size();
      if (state_ != State::Cut) return piece.size();
      FollowRest(piece.substr(cut));
      return cut;
    }
    case State::Cut:
    case State::CutNeeded:
      FollowRest(piece);
      return 0;
    case State::Whole:
      break;
  }
  return piece.size();
}

void LongLineCut::Finish(std::string& held) {
  if (state_ == State::CutNeeded) {
    for (const std::string& bytes : rest_) held += bytes;
  }
  rest_ = {};
}

std::size_t LongLineCut::ScanHeld(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char b = bytes[i];
    // Digits apart: the check reads the whole line.
    const bool across = IsDigit(b) && apart_ == Apart::Blanks;
    apart_ = IsDigit(b) ? Apart::Digit : b == ' ' && apart_ != Apart::None ? Apart::Blanks : Apart::None;
    // Each byte as the normalisation puts it, for the ASCII of the plain form.
    const bool plain = b == ' ' || (b == ',' ? Plain(',') && Plain(' ') : Plain(b == 'x' ? 'X' : b));
    if (across || !plain) {
      state_ = State::Whole;
      break;
    }
    if (b == '}' && clauses_ == CutAfter) {
      state_ = State::Cut;
      return i + 1;
    }
  }
  return bytes.size();
}

bool LongLineCut::Plain(char c) {
  const auto endLiteral = [this](char after) {
    if (number_ == 0) return false;  // X0 is for the general reading
    if (after == ',') {
      plain_ = Plainly::Piece;
      return true;
    }
    if (after != '}') return false;
    plain_ = Plainly::Closed;
    ++clauses_;
    return true;
  };
  switch (plain_) {
    case Plainly::Closed:  // what SkipClauseEnd passes over, then as Open
      if (c == ',' || c == 'X') return true;
      [[fallthrough]];
    case Plainly::Open:
      if (c == ' ') {
        plain_ = Plainly::OpenBlank;
        return true;
      }
      [[fallthrough]];
    case Plainly::OpenBlank:
      plain_ = Plainly::Piece;
      return c == '{';
    case Plainly::Piece:
      if (c == ' ') {
        plain_ = Plainly::PieceBlank;
        return true;
      }
      [[fallthrough]];
    case Plainly::PieceBlank:
    case Plainly::Sign:
      if (c == '-' && plain_ != Plainly::Sign) {
        plain_ = Plainly::Sign;
        return true;
      }
      plain_ = Plainly::Letter;
      return c == 'X';
    case Plainly::Letter:
      plain_ = Plainly::Digit;
      number_ = static_cast<unsigned>(c - '0');
      return IsDigit(c);
    case Plainly::Digit:
      if (IsDigit(c)) {
        plain_ = Plainly::Digits;
        number_ = number_ * 10 + static_cast<unsigned>(c - '0');
        return true;
      }
      return endLiteral(c);
    case Plainly::Digits:
      return endLiteral(c);
  }
  return false;
}

void LongLineCut::FollowRest(std::string_view bytes) {
  if (bytes.empty()) return;
  rest_.emplace_back(bytes);
  if (state_ == State::CutNeeded) return;
  // Digits before these bytes, then blanks at their start, then a digit.
  std::size_t i = 0;
  if (apart_ != Apart::None) {
    while (i < bytes.size() && bytes[i] == ' ') ++i;
    if (i != 0) apart_ = Apart::Blanks;
    if (i == bytes.size()) return;
    if (apart_ == Apart::Blanks && IsDigit(bytes[i])) {
      state_ = State::CutNeeded;
      return;
    }
  }
  // The bytes lent to a line for the check's own test, and taken back.
  InputLine typed;
  typed.bytes = std::move(rest_.back());
  const bool across = DigitsAcrossBlanks(typed);
  rest_.back() = std::move(typed.bytes);
  if (across) {
    state_ = State::CutNeeded;
    return;
  }
  std::size_t end = bytes.size();
  while (end != 0 && bytes[end - 1] == ' ') --end;
  apart_ = end != 0 && IsDigit(bytes[end - 1]) ? (end == bytes.size() ? Apart::Digit : Apart::Blanks) : Apart::None;
}

}  // namespace Kalotrax
