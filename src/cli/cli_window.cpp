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
  // bytes, before decoding: the lone LFs counted, then each given its CR.
  const char* const begin = in.data();
  const char* const end = begin + in.size();
  const auto nextLf = [end](const char* p) {
    return p == end ? nullptr : static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
  };
  const auto lone = [begin](const char* lf) { return lf == begin || lf[-1] != '\r'; };
  qsizetype crs = 0;
  for (const char* lf = nextLf(begin); lf != nullptr; lf = nextLf(lf + 1)) crs += lone(lf);
  if (crs == 0) return QString::fromUtf8(in);  // invalid sequences become U+FFFD
  QByteArray mended(in.size() + crs, Qt::Uninitialized);
  char* out = mended.data();
  const char* from = begin;  // what is not copied yet
  for (const char* lf = nextLf(begin); lf != nullptr; lf = nextLf(lf + 1)) {
    if (!lone(lf)) continue;
    out = std::copy(from, lf, out);
    *out++ = '\r';
    from = lf;
  }
  std::copy(from, end, out);
  return QString::fromUtf8(mended);
}

}  // namespace Kalotrax
