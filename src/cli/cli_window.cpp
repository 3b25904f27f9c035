// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_window.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>


namespace Kalotrax {

void CliWindow::DoEvents(bool stalled) {
  if (stalled) SetCaption(IdleTitle);
}

void CliWindow::SetDone(int set, const SetOutcome& outcome) {
  results_.push_back(SetResult{set, outcome.verdict, outcome.reason, outcome.model});
}

QString ModelText(const std::vector<Assignment>& model) {
  QString text;
  for (const Assignment& a : model) {
    if (!text.isEmpty()) text += QLatin1String(", ");
    text += QStringLiteral("X%1=%2").arg(a.variable).arg(a.value ? 1 : 0);
  }
  return text;
}

QString VerdictWord(Verdict verdict) {
  switch (verdict) {
    case Verdict::Satisfiable:
      return QStringLiteral("erfüllbar");
    case Verdict::Unsatisfiable:
      return QStringLiteral("unerfüllbar");
    case Verdict::Undecided:
      return QStringLiteral("unentschieden");
    case Verdict::Stopped:
      break;
  }
  return QStringLiteral("abgebrochen");
}

QString VerdictText(const SetResult& result) {
  const QString word = VerdictWord(result.verdict);
  return result.verdict == Verdict::Stopped ? QStringLiteral("%1 (%2)").arg(word, result.reason) : word;
}

QString ClauseTextFromBytes(const QByteArray& bytes) {
  QByteArrayView in(bytes);
  if (in.startsWith("\xEF\xBB\xBF")) in = in.sliced(3);  // the byte order mark some editors write
  // CR and LF are single bytes in UTF-8, so the line ends are mended on the
  // bytes: each lone LF is given its CR.
  const char* const begin = in.data();
  const char* const end = begin + in.size();
  const auto nextLf = [end](const char* p) {
    return p == end ? nullptr : static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
  };
  const auto lone = [begin](const char* lf) { return lf == begin || lf[-1] != '\r'; };
  // Hands over the input in pieces, each but the last ending before a lone
  // LF that wants its CR; stops when `take(from, to, cr)` returns false.
  const auto eachPiece = [&](auto take) {
    const char* from = begin;
    for (const char* lf = nextLf(begin); lf != nullptr; lf = nextLf(lf + 1)) {
      if (!lone(lf)) continue;
      if (!take(from, lf, true)) return false;
      from = lf;
    }
    return take(from, end, false);
  };
  qsizetype crs = 0;
  eachPiece([&crs](const char*, const char*, bool cr) {
    crs += cr;
    return true;
  });
  // Invalid sequences become U+FFFD; a byte order mark after the first is text.
  const auto decode = [](QByteArrayView bytes) {
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return QString(decoder.decode(bytes));
  };
  if (crs == 0) return decode(in);

  // ASCII, the usual case, is widened straight into the text, which saves a
  // copy of the whole input; anything else is mended as bytes and decoded.
  {
    QString text(in.size() + crs, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const bool ascii = eachPiece([&out](const char* from, const char* to, bool cr) {
      unsigned char high = 0;
      for (; from != to; ++from) {
        const auto b = static_cast<unsigned char>(*from);
        high |= b;
        *out++ = b;
      }
      if (cr) *out++ = u'\r';
      return high < 0x80;
    });
    if (ascii) return text;
  }
  QByteArray mended(in.size() + crs, Qt::Uninitialized);
  char* out = mended.data();
  eachPiece([&out](const char* from, const char* to, bool cr) {
    out = std::copy(from, to, out);
    if (cr) *out++ = '\r';
    return true;
  });
  return decode(mended);
}

}  // namespace Kalotrax
