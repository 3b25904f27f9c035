// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/http_message.h"

#include <unistd.h>

#include <algorithm>

namespace Kalotrax {
namespace {

// Reads headers and query parameters out of a request, and passes events between the threads that
// make an answer and the connection that sends it. ClientPresence reports a client that left,
// GrowingBody how far a body has come or that its reader is gone. Both guard their state with a
// mutex but move a callback out under the lock and run it after unlocking, so it may call the same
// object again without a deadlock.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "+" is a blank in a query; "%41" is "A"; a broken escape stays as it is.
std::string Decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      // Works on bytes: "%C3%9C" gives the two UTF-8 bytes of "Ü".
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string Request::Header(std::string_view name) const {
  const auto found = std::find_if(headers.begin(), headers.end(), [name](const auto& h) { return h.first == name; });
  return found == headers.end() ? std::string() : found->second;
}

bool Request::HasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [name](const auto& h) { return h.first == name; });
}

std::optional<std::string> Request::Param(std::string_view name) const {
  std::string_view rest = query;
  while (!rest.empty()) {
    const std::size_t amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    const std::size_t eq = pair.find('=');
    // Compared after decoding, and the first match wins: "a=1&a=2" gives "1" for "a".
    if (Decoded(pair.substr(0, eq)) != name) continue;
    // A parameter without "=" is there but empty, unlike one that is missing.
    return eq == std::string_view::npos ? std::string() : Decoded(pair.substr(eq + 1));
  }
  return std::nullopt;
}

void ClientPresence::OnLeave(std::function<void()> left) {
  std::unique_lock lock(mutex_);
  // Checked under the lock that Leave takes, so a callback is either stored in time for Leave or
  // run here.
  if (!gone_) {
    left_ = std::move(left);
    return;
  }
  lock.unlock();
  left();
}

bool ClientPresence::Gone() const {
  const std::lock_guard lock(mutex_);
  return gone_;
}

void ClientPresence::Leave() {
  std::function<void()> left;
  {
    const std::lock_guard lock(mutex_);
    if (gone_) return;
    gone_ = true;
    left = std::move(left_);
  }
  if (left) left();
}

void GrowingBody::Grew(std::uint64_t size) {
  std::function<void()> wake;
  {
    const std::lock_guard lock(mutex_);
    progress_.size = size;
    // A wake serves once; the connection sets a new one each time it waits.
    wake = std::exchange(wake_, nullptr);
  }
  if (wake) wake();
}

void GrowingBody::End(std::uint64_t size) {
  {
    const std::lock_guard lock(mutex_);
    progress_.ended = true;
  }
  Grew(size);
}

void GrowingBody::OnAbandon(std::function<void()> hook) {
  const std::lock_guard lock(mutex_);
  onAbandon_ = std::move(hook);
}

GrowingBody::Progress GrowingBody::Now() const {
  const std::lock_guard lock(mutex_);
  return progress_;
}

void GrowingBody::WakeMe(std::function<void()> wake) {
  const std::lock_guard lock(mutex_);
  wake_ = std::move(wake);
}

void GrowingBody::Abandon() {
  std::function<void()> hook;
  {
    const std::lock_guard lock(mutex_);
    // Nothing is abandoned once the body has ended, and a second call does nothing.
    if (progress_.ended || abandoned_) return;
    abandoned_ = true;
    wake_ = nullptr;
    hook = std::move(onAbandon_);
  }
  if (hook) hook();
}

std::uint64_t Answer::Length() const {
  std::uint64_t total = 0;
  // Counts only `body`; what a growing body adds is not known in advance.
  for (const BodyPart& part : body) total += part.Size();
  return total;
}

}  // namespace Kalotrax
