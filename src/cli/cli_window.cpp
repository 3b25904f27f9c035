#include "cli/cli_window.h"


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
  const auto lone = [begin](const char* p) { return *p == '\n' && (p == begin || p[-1] != '\r'); };
  qsizetype crs = 0;
  for (const char* p = begin; p != end; ++p) crs += lone(p);
  QByteArray mended(in.size() + crs, Qt::Uninitialized);
  char* out = mended.data();
  for (const char* p = begin; p != end; ++p) {
    if (lone(p)) *out++ = '\r';
    *out++ = *p;
  }
  return QString::fromUtf8(mended);  // invalid sequences become U+FFFD
}

}  // namespace Kalotrax
