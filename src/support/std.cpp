// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/std.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "support/run_error.h"
#include "support/text_search_fast.h"

namespace Kalotrax::STD {

using TextSearch::FindText;

QString NewLine() { return QStringLiteral("\r\n"); }

int CountOf(const QString& searched, const QString& lookedFor) {
  if (lookedFor.isEmpty()) return 0;
  int count = 0;
  // Each search restarts one character after the start of the last hit, so
  // overlapping occurrences count.
  for (qsizetype at = FindText(searched, lookedFor, 0); at >= 0; at = FindText(searched, lookedFor, at + 1)) {
    ++count;
  }
  return count;
}

int PosOf(const QString& searched, const QString& lookedFor, std::int32_t occurrence, bool overlap) {
  const int total = CountOf(searched, lookedFor);
  if (occurrence < 1 || total < occurrence) return 0;
  qsizetype p = -1;  // index of the last hit, 0-based
  for (std::int32_t n = 0; n < occurrence; ++n) {
    const qsizetype from = p < 0 ? 0 : (overlap ? p + 1 : p + lookedFor.size());
    p = FindText(searched, lookedFor, from);
    if (p < 0) return 0;
  }
  return static_cast<int>(p + 1);
}

QString NumText(double value) {
  QString text;
  if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15) {
    text = QString::number(static_cast<qint64>(value));
  } else {
    text = QString::number(value, 'g', 15);
  }
  // The plain conversion puts a blank where the minus sign would stand.
  if (!text.startsWith(QLatin1Char('-'))) text.prepend(QLatin1Char(' '));
  return TrimBoth(text);
}

QString TrimBoth(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin) == QLatin1Char(' ')) ++begin;
  while (end > begin && text.at(end - 1) == QLatin1Char(' ')) --end;
  return text.mid(begin, end - begin);
}

QString Repeat(const QString& text, const QString& times) {
  bool ok = false;
  const int n = times.trimmed().toInt(&ok);
  if (!ok || n < 1) return QString();
  return text.repeated(n);
}

namespace {

// Every occurrence of `find`, scanning left to right and never rescanning
// what was put in, in one pass that copies the text once, or not at all
// when the text is unshared and the replacement no longer than `find`.
QString ReplaceAll(QString text, const QString& find, const QString& with) {
  qsizetype at = FindText(text, find, 0);
  if (at < 0) return text;
  if (find.size() == 1 && with.size() == 1) {
    // One character for another: in place, in one loop without a branch.
    const char16_t f = find.front().unicode();
    const char16_t w = with.front().unicode();
    char16_t* c = reinterpret_cast<char16_t*>(text.data());
    for (char16_t* const e = c + text.size(); c != e; ++c) *c = *c == f ? w : *c;
    return text;
  }
  if (with.size() <= find.size() && text.isDetached()) {
    // What is written never reaches beyond what is still to be searched.
    QChar* const d = text.data();
    qsizetype out = at;
    qsizetype from = at;
    for (; at >= 0; at = FindText(text, find, from)) {
      out = std::copy(d + from, d + at, d + out) - d;
      out = std::copy(with.constData(), with.constData() + with.size(), d + out) - d;
      from = at + find.size();
    }
    out = std::copy(d + from, d + text.size(), d + out) - d;
    text.truncate(out);
    return text;
  }
  if (find.size() == 1) {
    // One character: a plain loop over the rest of the text.
    const QChar f = find.front();
    QString out(at + (text.size() - at) * std::max<qsizetype>(with.size(), 1), Qt::Uninitialized);
    QChar* o = std::copy(text.constData(), text.constData() + at, out.data());
    for (const QChar* c = text.constData() + at; c != text.constData() + text.size(); ++c) {
      if (*c == f) {
        o = std::copy(with.constData(), with.constData() + with.size(), o);
      } else {
        *o++ = *c;
      }
    }
    out.truncate(o - out.constData());
    return out;
  }
  QString out;
  out.reserve(with.size() > find.size() ? text.size() + (text.size() / find.size()) * (with.size() - find.size())
                                        : text.size());
  qsizetype from = 0;
  for (; at >= 0; at = FindText(text, find, from)) {
    out.append(QStringView(text).mid(from, at - from));
    out.append(with);
    from = at + find.size();
  }
  out.append(QStringView(text).mid(from));
  return out;
}

}  // namespace

namespace {

// The last pair of the longest run from pair `first` on whose pairs replace
// single characters, each a different one, where no replacement holds the
// character of a later pair: then no pair acts on what another inserted, and
// one pass over the text does what the pairs do one after the other.
qsizetype IndependentRun(const QStringList& pairs, qsizetype first) {
  if (pairs[first].size() != 1) return first;
  qsizetype last = first;
  for (qsizetype j = first + 2; j + 1 < pairs.size(); j += 2) {
    if (pairs[j].size() != 1) break;
    const QChar c = pairs[j].front();
    bool independent = true;
    for (qsizetype k = first; k <= last && independent; k += 2) {
      independent = pairs[k].front() != c && !pairs[k + 1].contains(c);
    }
    if (!independent) break;
    last = j;
  }
  return last;
}

// What one pass over a text puts for each ASCII character: up to two
// characters, both written and the output moved on by their number, so that
// no character branches.
class CharacterTable {
 public:
  // The table of pairs first..last; empty when one is not for this pass.
  static std::optional<CharacterTable> Of(const QStringList& pairs, qsizetype first, qsizetype last) {
    CharacterTable table;
    for (qsizetype k = first; k <= last; k += 2) {
      const char16_t f = pairs[k].front().unicode();
      const QString& w = pairs[k + 1];
      if (f >= 128 || w.size() > 2) return std::nullopt;
      table.entries_[f] = {{w.isEmpty() ? u'\0' : w[0].unicode(), w.size() == 2 ? w[1].unicode() : u'\0'},
                           static_cast<std::uint8_t>(w.size())};
    }
    return table;
  }

  QString Apply(const QString& text) const {
    const auto* const begin = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = begin + text.size();
    // Room for the longest result; what stays unused is never touched.
    QString out(2 * text.size() + 1, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (const char16_t* c = begin; c != end; ++c) {
      const char16_t u = *c;
      if (u < 128) {
        std::memcpy(o, entries_[u].with, sizeof entries_[u].with);
        o += entries_[u].size;
      } else {
        *o++ = u;
      }
    }
    out.truncate(o - reinterpret_cast<const char16_t*>(out.constData()));
    // The room of a long text is given back; a line keeps its few bytes more.
    if (out.capacity() - out.size() > KeptSlack) out.squeeze();
    return out;
  }

 private:
  struct Entry {
    char16_t with[2];
    std::uint8_t size;
  };
  static constexpr qsizetype KeptSlack = 4096;
  // Every character for itself, copied rather than made for each table.
  static constexpr std::array<Entry, 128> Identity = [] {
    std::array<Entry, 128> t{};
    for (std::size_t u = 0; u < t.size(); ++u) t[u] = {{static_cast<char16_t>(u), u'\0'}, 1};
    return t;
  }();

  std::array<Entry, 128> entries_ = Identity;
};

}  // namespace

QString ReplacePairs(QString text, const QStringList& pairs) {
  if (pairs.size() % 2 != 0) throw Kalotrax::OddPairList(pairs.size());
  QString result = std::move(text);
  for (qsizetype k = 0; k + 1 < pairs.size(); k += 2) {
    // The longest run of pairs from k that one pass can do together.
    const qsizetype last = IndependentRun(pairs, k);
    if (last > k) {
      if (const std::optional<CharacterTable> table = CharacterTable::Of(pairs, k, last)) {
        result = table->Apply(result);
        k = last;
        continue;
      }
    }
    if (!pairs[k].isEmpty()) result = ReplaceAll(std::move(result), pairs[k], pairs[k + 1]);
  }
  return result;
}

}  // namespace Kalotrax::STD
