// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/json_writer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace Kalotrax {
namespace {

// An empty key is no number and sorts with the text keys. So do "-1" and "1.5", because only the
// characters 0 to 9 count.
bool AllDigits(QStringView key) {
  return !key.isEmpty() && std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The last digit is kept even when it is a zero, so "000" becomes "0" and not an empty view.
QStringView WithoutLeadingZeros(QStringView digits) {
  while (digits.size() > 1 && digits.front() == u'0') digits = digits.sliced(1);
  return digits;
}

}  // namespace

// Two different keys do not tie, so a sort with this order gives one fixed result: "007" and "7"
// are the same number, and the text comparison at the end puts "007" first.
bool JsonKeyLess(QStringView a, QStringView b) {
  const bool aNumber = AllDigits(a);
  const bool bNumber = AllDigits(b);
  if (aNumber != bNumber) return aNumber;
  if (aNumber) {
    const QStringView x = WithoutLeadingZeros(a);
    const QStringView y = WithoutLeadingZeros(b);
    // With the zeros gone, more digits mean a larger number, so "9" comes before "10". Nothing is
    // converted to an integer, so a key of any length cannot overflow.
    if (x.size() != y.size()) return x.size() < y.size();
    if (const int order = x.compare(y); order != 0) return order < 0;
  }
  return a.compare(b) < 0;
}

void JsonWriter::Separate() {
  // The value after a key takes no comma, since Key already wrote the one for the pair and cleared
  // the container's first_ flag.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  // Outside every object and array there is nothing to separate, and first_.back() needs an
  // element.
  if (first_.empty()) return;
  if (!first_.back()) text_ += ',';
  first_.back() = false;
}

JsonWriter& JsonWriter::BeginObject() {
  Separate();
  text_ += '{';
  // Pushed only after Separate, which must still see the enclosing container's flag.
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  text_ += '}';
  // Needs a matching BeginObject, as pop_back on an empty vector is undefined. The enclosing
  // container's flag was cleared at the beginning, so the next sibling gets its comma.
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  Separate();
  text_ += '[';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  text_ += ']';
  first_.pop_back();
  return *this;
}

// The bytes go out unescaped, so the key must hold no quote, backslash or control character; other
// keys belong in the QStringView overload.
JsonWriter& JsonWriter::Key(std::string_view ascii) {
  Separate();
  text_ += '"';
  text_.append(ascii.data(), static_cast<qsizetype>(ascii.size()));
  text_ += "\":";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::Key(QStringView key) {
  Separate();
  Quote(key);
  text_ += ':';
  afterKey_ = true;
  return *this;
}

void JsonWriter::Quote(QStringView text) {
  static constexpr char Hex[] = "0123456789abcdef";
  text_ += '"';
  // Start of the run not yet written. Characters that need no escape are gathered and converted to
  // UTF-8 in one call.
  qsizetype plainFrom = 0;
  const auto flush = [&](qsizetype to) {
    if (to > plainFrom) text_ += text.sliced(plainFrom, to - plainFrom).toUtf8();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // Both halves of a valid pair stay in the same run, so that toUtf8 can join them into one
    // character.
    const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate();
    if (pair) {
      ++i;
      continue;
    }
    const bool lone = QChar::isSurrogate(c);
    if (c >= 0x20 && c != u'"' && c != u'\\' && !lone) continue;
    flush(i);
    plainFrom = i + 1;
    switch (c) {
      case u'"': text_ += "\\\""; break;
      case u'\\': text_ += "\\\\"; break;
      case u'\n': text_ += "\\n"; break;
      case u'\r': text_ += "\\r"; break;
      case u'\t': text_ += "\\t"; break;
      default:
        if (lone) {
          text_ += "\xEF\xBF\xBD";  // U+FFFD
        } else {
          const char escape[] = {'\\', 'u', '0', '0', Hex[c >> 4], Hex[c & 0xF]};
          text_.append(escape, sizeof escape);
        }
    }
  }
  flush(text.size());
  text_ += '"';
}

JsonWriter& JsonWriter::String(QStringView text) {
  Separate();
  Quote(text);
  return *this;
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
  Separate();
  text_ += QByteArray::number(static_cast<qlonglong>(value));
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  Separate();
  text_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  Separate();
  text_ += "null";
  return *this;
}

JsonWriter& JsonWriter::TextOrNull(QStringView text) { return text.isEmpty() ? Null() : String(text); }

JsonWriter& JsonWriter::Value(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Bool:
      return Bool(value.toBool());
    case QJsonValue::Double: {
      const double d = value.toDouble();
      constexpr double Exact = 9007199254740992.0;  // 2^53: every integer below is a double
      // Whole numbers print without fraction or exponent, 3.0 as 3. The bound keeps the cast
      // within 64 bits; NaN fails the first test and infinity the second.
      if (d == std::trunc(d) && std::fabs(d) < Exact) return Int(static_cast<std::int64_t>(d));
      // JSON has no notation for infinity or NaN.
      if (!std::isfinite(d)) return Null();
      Separate();
      // The fewest digits that read back as the same double, so 0.1 stays 0.1.
      text_ += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
      return *this;
    }
    case QJsonValue::String:
      return String(value.toString());
    case QJsonValue::Array: {
      BeginArray();
      for (const auto& element : value.toArray()) Value(element);
      return EndArray();
    }
    case QJsonValue::Object: {
      const QJsonObject object = value.toObject();
      QStringList keys = object.keys();
      std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return JsonKeyLess(a, b); });
      BeginObject();
      for (const QString& key : keys) Key(key).Value(object.value(key));
      return EndObject();
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
      break;
  }
  return Null();
}

QByteArray JsonWriter::Take() {
  QByteArray text = std::move(text_);
  // A moved-from QByteArray has no guaranteed content. Clearing it, the open containers and the
  // key flag lets the writer start afresh.
  text_.clear();
  first_.clear();
  afterKey_ = false;
  return text;
}

QByteArray JsonText(const QJsonValue& value) { return JsonWriter().Value(value).Take(); }

}  // namespace Kalotrax
