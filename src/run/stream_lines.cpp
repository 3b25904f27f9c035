// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/stream_lines.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "files/file_error.h"
#include "files/input_bytes.h"
#include "run/long_line_cut.h"
#include "support/run_error.h"
#include "support/visible_text.h"

namespace Kalotrax {
namespace {

constexpr std::size_t BlockBytes = std::size_t{64} * 1024;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

StreamLines::StreamLines(int fd, QString name, bool isStream, std::function<bool()> mayWait)
    : input_(fd, name, isStream),
      name_(std::move(name)),
      isStream_(isStream),
      mayWait_(std::move(mayWait)),
      block_(BlockBytes, '\0'),
      cut_(std::make_unique<LongLineCut>()) {}

StreamLines::~StreamLines() = default;

bool StreamLines::Next(InputLine& line) {
  if (!Ready()) return false;
  line.normalised = false;
  line.column = 0;
  if (emptyLines_ > 0) {
    --emptyLines_;
    line.bytes.clear();
    line.ended = true;
    line.number = emptyNumber_;
    emptyNumber_ += 2;  // each of them stands for two empty lines
    return true;
  }
  held_ = false;
  // A copy, not a swap: the next line is read into the room of this one.
  line.bytes = raw_;
  line.ended = rawEnded_;
  line.number = lineNumber_;
  return true;
}

bool StreamLines::Ready() {
  for (;;) {
    if (emptyLines_ > 0) return true;
    if (held_) {
      if (!dropComments_ || !IsCommentLine(std::string_view(raw_))) return true;
      held_ = false;
    }
    // Two line breaks in a row become one, once from left to right: of a
    // run of m empty lines m / 2 stay.
    std::int64_t empty = 0;
    emptyNumber_ = lineNumber_ + 1;
    Raw raw;
    while ((raw = ReadRaw()) == Raw::Line && raw_.empty()) ++empty;
    if (raw == Raw::Stopped) return false;
    held_ = raw == Raw::Line;
    emptyLines_ = empty / 2;
    if (!held_ && emptyLines_ == 0) return false;
  }
}

StreamLines::Raw StreamLines::ReadRaw() {
  if (stopped_) return Raw::Stopped;
  if (lastRead_) return Raw::End;
  raw_.clear();
  rawBytes_ = 0;
  cut_->Start();
  ++lineNumber_;
  for (;;) {
    if (at_ == filled_ && !Fill()) {
      if (stopped_) return Raw::Stopped;
      lastRead_ = true;  // the piece after the last line break is a line too
      rawEnded_ = false;
      cut_->Finish(raw_);
      break;
    }
    const char* const from = block_.data() + at_;
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', filled_ - at_));
    const std::size_t take = lf != nullptr ? static_cast<std::size_t>(lf - from) : filled_ - at_;
    if (rawBytes_ + take > MaxInputBytes) {
      const QString where = isStream_ ? QStringLiteral("der %1").arg(name_)
                                      : QStringLiteral("der Eingabedatei \"%1\"").arg(VisibleText(name_));
      throw RunError(ErrorKind::InputTooLarge, OutOfRange, QStringLiteral("Die Zeile %1 %2 ist länger als %3 MiB.")
                                     .arg(lineNumber_)
                                     .arg(where)
                                     .arg(MaxInputMebibytes));
    }
    rawBytes_ += take;
    raw_.append(from, cut_->Take(raw_, {from, take}));
    at_ += take;
    if (lf != nullptr) {
      ++at_;
      cut_->Finish(raw_);
      // The CR of a CR LF belongs to the line break; a lone LF gets one.
      if (!raw_.empty() && raw_.back() == '\r') raw_.pop_back();
      rawEnded_ = true;
      break;
    }
  }
  if (lineNumber_ == 1 && std::string_view(raw_).starts_with(ByteOrderMark)) raw_.erase(0, ByteOrderMark.size());
  return Raw::Line;
}

bool StreamLines::Fill() {
  at_ = filled_ = 0;
  while (!atEnd_) {
    pollfd ready{input_.Descriptor(), POLLIN, 0};
    if (!input_.Pending() && ::poll(&ready, 1, 0) == 0) {
      if ((beforeWait_ && !beforeWait_()) || !mayWait_()) {
        stopped_ = true;
        return false;
      }
    }
    const InputBytes::Read read = input_.Take({block_.data(), block_.size()});
    if (read.state == InputBytes::State::Bytes) {
      filled_ = read.size;
      return true;
    }
    if (read.state == InputBytes::State::End) {
      atEnd_ = true;
    } else if (!mayWait_()) {
      stopped_ = true;
      return false;
    }
  }
  return false;
}

}  // namespace Kalotrax
