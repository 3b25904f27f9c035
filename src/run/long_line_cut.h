// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Private to StreamLines. A line counted on its bytes as they are read: once
// more clause texts than a set may hold stand at its start, all in the plain
// form (PlainClauses of the reader, after the normalisation), those stop its
// set as the whole line would, and the line is handed out cut after them.
// It keeps a very long line from being copied and widened whole.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Kalotrax {

class LongLineCut {
 public:
  // A new line begins.
  void Start();
  // The next bytes of the line, which holds `held` so far: how many of
  // them are to be held; those after the cut are kept here.
  std::size_t Take(std::string_view held, std::string_view piece);
  // The line has ended: its bytes held are cut, or with the rest appended
  // when something in the rest is read after all.
  void Finish(std::string& held);

 private:
  // Whether the plain form goes on with the normalised character `c`.
  bool Plain(char c);
  // The bytes of the line before the cut, one at a time.
  std::size_t ScanHeld(std::string_view bytes);
  // The digits followed by blanks, then a digit, that DigitsAcrossBlanks
  // finds: on the bytes after the cut, a block at a time.
  void FollowRest(std::string_view bytes);

  // Too short to be cut; its braces counted; scanned; cut, and the rest not
  // needed, or needed after all (digits apart in it); held whole.
  enum class State { Short, Counting, Scanning, Cut, CutNeeded, Whole };
  // Where the plain form stands: before a clause text (a blank may come, or
  // was taken), after its "}", in a literal.
  enum class Plainly { Open, OpenBlank, Closed, Piece, PieceBlank, Sign, Letter, Digit, Digits };
  // After a digit, after a digit and blanks, or neither.
  enum class Apart { None, Digit, Blanks };

  State state_ = State::Short;
  Plainly plain_ = Plainly::Open;
  Apart apart_ = Apart::None;
  unsigned number_ = 0;  // of the literal being read
  int clauses_ = 0;      // clause texts read in the plain form
  std::size_t braces_ = 0;  // "{" counted, while too few for the cut
  std::vector<std::string> rest_;
};

}  // namespace Kalotrax
