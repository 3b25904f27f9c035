// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Clause-set lines read from a descriptor a block at a time, so that memory
// does not grow with the length of the input (a gzip or xz input is read
// decompressed, and its lines count decompressed bytes). Each line comes out as the
// whole-text path would cut it from the normalised text: UTF-8 decoded with
// replacement, a lone LF taken for CR LF, one byte order mark at the very
// start dropped, a run of m empty lines kept as m / 2 of them, and the
// normalisation pairs that act within a line applied. A line that begins
// with more clause texts than a set may hold comes out cut after them where
// that stops its set as the whole line would (the rest is not held then).

#include <QString>
#include <QStringView>
#include <cstdint>
#include <string_view>
#include <functional>
#include <memory>
#include <string>

#include "run/line_source.h"
#include "files/input_bytes.h"
#include "support/limits.h"

namespace Kalotrax {

class LongLineCut;

// The longest input line read is MaxInputBytes; a longer one ends the run
// before memory runs out.

// A comment of the command line's input: a line whose first character other
// than a blank or a tab is "%" or "#"; of bytes or of text.
template <class Char>
bool IsCommentLine(std::basic_string_view<Char> line) {
  for (const Char c : line) {
    if (c != Char(' ') && c != Char('\t')) return c == Char('%') || c == Char('#');
  }
  return false;
}
inline bool IsCommentLine(QStringView line) {
  return IsCommentLine(std::u16string_view(line.utf16(), static_cast<std::size_t>(line.size())));
}

class StreamLines : public LineSource {
 public:
  // `name` says in messages what is read: a file name, or with `isStream`
  // the German name of a stream ("Standardeingabe"). `mayWait` is called
  // before a read that would wait and after a signal; when it returns false
  // the lines end there (the program is being ended).
  StreamLines(int fd, QString name, bool isStream, std::function<bool()> mayWait);
  StreamLines(const StreamLines&) = delete;
  StreamLines& operator=(const StreamLines&) = delete;
  ~StreamLines() override;

  bool Next(InputLine& line) override;
  void SetBeforeWait(const std::function<bool()>& hook) override { beforeWait_ = hook; }
  // With it on, comment lines are dropped after the rule of empty lines, so
  // that empty lines around a comment count as around a set.
  void DropComments(bool on) { dropComments_ = on; }

 private:
  enum class Raw { Line, End, Stopped };
  Raw ReadRaw();
  bool Fill();  // false at the end of the input or when stopped
  // Whether a line is to be handed out; false at the end.
  bool Ready();

  InputBytes input_;  // a gzip or xz input comes out decompressed
  QString name_;
  bool isStream_;
  std::function<bool()> mayWait_;
  std::function<bool()> beforeWait_;

  std::string block_;
  std::size_t at_ = 0;
  std::size_t filled_ = 0;
  bool atEnd_ = false;     // the descriptor has no more bytes
  bool lastRead_ = false;  // the piece after the last LF has been handed out
  bool stopped_ = false;
  bool dropComments_ = false;
  std::int64_t lineNumber_ = 0;  // of the raw line last read, from 1

  std::string raw_;        // the raw line last read, without its line break
  std::size_t rawBytes_ = 0;  // its bytes, held or not
  std::unique_ptr<LongLineCut> cut_;
  bool rawEnded_ = false;  // it ended with a line break
  bool held_ = false;      // raw_ is a line still to be handed out
  std::int64_t emptyLines_ = 0;  // empty lines still to be handed out
  std::int64_t emptyNumber_ = 0;  // the input line of the next of them
};

}  // namespace Kalotrax
