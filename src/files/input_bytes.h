// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bytes of an input descriptor as its reader wants them: a gzip or xz
// stream (known by its first bytes, never by a name) comes out
// decompressed, anything else as it is. Members and streams that follow
// each other are read one after the other, as gzip and xz themselves do.

#include <QString>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace Kalotrax {

// Whether `head`, the first bytes of an input, begin a gzip or xz stream.
bool BeginsCompressed(std::string_view head);

class InputBytes {
 public:
  // `name` names the input in messages: a file name, or with `isStream`
  // the German name of a stream ("Standardeingabe").
  InputBytes(int fd, QString name, bool isStream);
  ~InputBytes();
  InputBytes(const InputBytes&) = delete;
  InputBytes& operator=(const InputBytes&) = delete;

  enum class State { Bytes, End, Interrupted };
  struct Read {
    std::size_t size = 0;  // bytes put into the room, more than 0 for Bytes
    State state = State::End;
  };
  // Waits for input when there is none. Interrupted when a signal came
  // first; throws RunError for a failed read or a corrupt stream.
  Read Take(std::span<char> room);
  // Whether the next Take has bytes without reading the descriptor.
  bool Pending() const;
  int Descriptor() const { return fd_; }

 private:
  enum class Format { Unknown, Plain, Gzip, Xz };
  // The descriptor's next bytes into `in_`; Interrupted or End, else Bytes.
  State ReadMore();
  // One read of the descriptor into `room`, `got` bytes.
  State ReadInto(std::span<char> room, std::size_t& got);
  bool Recognise();  // false while the first bytes do not tell yet
  std::size_t Inflate(std::span<char> room);
  void InflateGzip(const unsigned char* in, std::size_t& inLeft, unsigned char* out, std::size_t& outLeft);
  void InflateXz(const unsigned char* in, std::size_t& inLeft, unsigned char* out, std::size_t& outLeft);
  [[noreturn]] void Corrupt(const QString& cause) const;

  int fd_;
  QString name_;
  bool isStream_;
  Format format_ = Format::Unknown;
  std::string in_;        // bytes read and not yet taken or decompressed
  std::size_t inAt_ = 0;  // the first of them
  bool inputEnded_ = false;
  bool outputFull_ = false;  // the last room was filled: the decoder may hold more
  struct Decoder;
  std::unique_ptr<Decoder> decoder_;
};

}  // namespace Kalotrax
