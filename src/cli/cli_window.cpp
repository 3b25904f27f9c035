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
  QString text = QString::fromUtf8(bytes);  // invalid sequences become U+FFFD
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  qsizetype lone = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r'))) ++lone;
  }
  if (lone == 0) return text;
  QString out(text.size() + lone, Qt::Uninitialized);
  QChar* o = out.data();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('\n') && (i == 0 || text[i - 1] != QLatin1Char('\r'))) *o++ = QLatin1Char('\r');
    *o++ = text[i];
  }
  return out;
}

}  // namespace Kalotrax
