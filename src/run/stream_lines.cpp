// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/stream_lines.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "run/run_driver.h"
#include "support/file_error.h"
#include "support/run_error.h"

namespace Kalotrax {
namespace {

constexpr std::size_t BlockBytes = std::size_t{64} * 1024;
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

StreamLines::StreamLines(int fd, QString name, bool isStream, std::function<bool()> mayWait)
    : fd_(fd),
      name_(std::move(name)),
      isStream_(isStream),
      mayWait_(std::move(mayWait)),
      // A byte order mark is text like any other; the one at the start is dropped by hand.
      decoder_(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom),
      block_(BlockBytes, '\0') {}

bool StreamLines::Next(QString& line) {
  for (;;) {
    if (emptyLines_ > 0) {
      --emptyLines_;
      line.resize(0);
      return true;
    }
    if (held_) {
      held_ = false;
      Decode(line);
      return true;
    }
    // Two line breaks in a row become one, once from left to right: of a
    // run of m empty lines m / 2 stay.
    std::int64_t empty = 0;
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
  ++lineNumber_;
  for (;;) {
    if (at_ == filled_ && !Fill()) {
      if (stopped_) return Raw::Stopped;
      lastRead_ = true;  // the piece after the last line break is a line too
      rawEnded_ = false;
      break;
    }
    const char* const from = block_.data() + at_;
    const auto* lf = static_cast<const char*>(std::memchr(from, '\n', filled_ - at_));
    const std::size_t take = lf != nullptr ? static_cast<std::size_t>(lf - from) : filled_ - at_;
    if (raw_.size() + take > MaxLineBytes) {
      const QString where = isStream_ ? QStringLiteral("der %1").arg(name_)
                                      : QStringLiteral("der Eingabedatei \"%1\"").arg(name_);
      throw RunError(OutOfRange, QStringLiteral("Die Zeile %1 %2 ist länger als %3 MiB.")
                                     .arg(lineNumber_)
                                     .arg(where)
                                     .arg(MaxLineBytes / (std::size_t{1024} * 1024)));
    }
    raw_.append(from, take);
    at_ += take;
    if (lf != nullptr) {
      ++at_;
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
    pollfd ready{fd_, POLLIN, 0};
    if (::poll(&ready, 1, 0) == 0 && !mayWait_()) {
      stopped_ = true;
      return false;
    }
    const ssize_t n = ::read(fd_, block_.data(), block_.size());
    if (n > 0) {
      filled_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) {
      atEnd_ = true;
    } else if (errno == EINTR) {
      if (!mayWait_()) {
        stopped_ = true;
        return false;
      }
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      ready = {fd_, POLLIN, 0};
      (void)::poll(&ready, 1, -1);
    } else {
      throw STD::FileError(isStream_ ? STD::FileAction::ReadStream : STD::FileAction::Read, name_, errno);
    }
  }
  return false;
}

void StreamLines::Decode(QString& line) {
  // Decoded with its line break, as the whole text would be.
  if (rawEnded_) raw_.append("\r\n");
  QString text = decoder_.decode(QByteArrayView(raw_));
  if (rawEnded_) text.chop(2);
  line = NormaliseClauseLine(std::move(text));
}

}  // namespace Kalotrax
