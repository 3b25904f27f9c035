// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Compact JSON, UTF-8, written in the order the caller gives. QJsonObject
// keeps its keys sorted as text ("1", "10", "2"); a model's variables must
// come in numeric order, so every JSON the program prints goes through here.

#include <QByteArray>
#include <QJsonValue>
#include <QStringView>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Kalotrax {

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The key of the next value of the object.
  JsonWriter& Key(std::string_view ascii);
  JsonWriter& Key(QStringView key);
  // A lone surrogate (a byte of a name that is no UTF-8) becomes U+FFFD.
  JsonWriter& String(QStringView text);
  JsonWriter& Int(std::int64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();
  // The text, or null when it is empty.
  JsonWriter& TextOrNull(QStringView text);
  // Any value; the keys of an object in natural order (JsonKeyLess).
  JsonWriter& Value(const QJsonValue& value);

  const QByteArray& Text() const { return text_; }
  // The text, cleared for the next one.
  QByteArray Take();

 private:
  void Separate();  // the comma before a value or key that is not the first
  void Quote(QStringView text);

  QByteArray text_;
  std::vector<bool> first_;  // per open object or array: nothing written in it yet
  bool afterKey_ = false;
};

// Keys of only digits in numeric order and before every other key; the
// others in the order of their text.
bool JsonKeyLess(QStringView a, QStringView b);

// `value` as compact JSON, keys in natural order.
QByteArray JsonText(const QJsonValue& value);

}  // namespace Kalotrax
