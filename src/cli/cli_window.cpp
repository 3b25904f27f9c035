#include "cli/cli_window.h"

#include <algorithm>
#include <cstring>


namespace Kalotrax {

void CliWindow::DoEvents(bool stalled) {
  if (stalled) SetCaption(IdleTitle);
}

void CliWindow::SetDone(int set, Verdict verdict, const QString& reason) {
  results_.push_back(SetResult{set, verdict, reason});
}

QString VerdictText(const SetResult& result) {
  switch (result.verdict) {
    case Verdict::Satisfiable:
      return QStringLiteral("erfüllbar");
    case Verdict::Unsatisfiable:
      return QStringLiteral("unerfüllbar");
    case Verdict::Undecided:
      return QStringLiteral("unentschieden");
    case Verdict::Stopped:
      break;
  }
  return QStringLiteral("abgebrochen (%1)").arg(result.reason);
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
  qsizetype crs = 0;
  for (const char* lf = nextLf(begin); lf != nullptr; lf = nextLf(lf + 1)) crs += lone(lf);
  if (crs == 0) return QString::fromUtf8(in);  // invalid sequences become U+FFFD

  // ASCII, the usual case, is widened straight into the text, which saves a
  // copy of the whole input; anything else is mended as bytes and decoded.
  QString text(in.size() + crs, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  const auto widen = [&out](const char* from, const char* to) {
    unsigned char high = 0;
    for (; from != to; ++from) {
      const auto b = static_cast<unsigned char>(*from);
      high |= b;
      *out++ = b;
    }
    return high < 0x80;
  };
  bool ascii = true;
  const char* from = begin;  // what is not widened yet
  for (const char* lf = nextLf(begin); lf != nullptr && ascii; lf = nextLf(lf + 1)) {
    if (!lone(lf)) continue;
    ascii = widen(from, lf);
    *out++ = u'\r';
    from = lf;
  }
  if (ascii && widen(from, end)) return text;

  QByteArray mended(in.size() + crs, Qt::Uninitialized);
  char* o = mended.data();
  from = begin;
  for (const char* lf = nextLf(begin); lf != nullptr; lf = nextLf(lf + 1)) {
    if (!lone(lf)) continue;
    o = std::copy(from, lf, o);
    *o++ = '\r';
    from = lf;
  }
  std::copy(from, end, o);
  text = QString();
  return QString::fromUtf8(mended);
}

}  // namespace Kalotrax
