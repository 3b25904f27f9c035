#include "cli/cli_window.h"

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
  // CR and LF are single bytes in UTF-8, so the line ends are mended before
  // decoding, in one pass over the bytes.
  QByteArray mended;
  mended.reserve(in.size() + in.size() / 16 + 1);
  const char* const begin = in.data();
  const char* const end = begin + in.size();
  const char* run = begin;
  for (const char* p = begin; p != end;) {
    const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (lf == nullptr) break;
    if (lf == begin || lf[-1] != '\r') {
      mended.append(run, lf - run).append("\r\n", 2);
      run = lf + 1;
    }
    p = lf + 1;
  }
  mended.append(run, end - run);
  return QString::fromUtf8(mended);  // invalid sequences become U+FFFD
}

}  // namespace Kalotrax
