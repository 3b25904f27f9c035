#include "support/std.h"

#include <cmath>

#include "support/run_error.h"

namespace STD {

QString NewLine() { return QStringLiteral("\r\n"); }

int CountOf(const QString& searched, const QString& lookedFor) {
  if (lookedFor.isEmpty()) return 0;
  int count = 0;
  // Each search restarts one character after the start of the last hit, so
  // overlapping occurrences count.
  for (qsizetype at = searched.indexOf(lookedFor); at >= 0; at = searched.indexOf(lookedFor, at + 1)) {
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
    p = searched.indexOf(lookedFor, from);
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

QString ReplacePairs(const QString& text, const QStringList& pairs) {
  if (pairs.size() % 2 != 0) {
    throw Kalotrax::RunError(Kalotrax::InvalidArgument,
                             QStringLiteral("Ungültiges Argument: die Liste der Ersetzungen hat %1 Elemente, "
                                            "es muss eine gerade Zahl sein.")
                                 .arg(pairs.size()));
  }
  QString result = text;
  for (qsizetype k = 0; k + 1 < pairs.size(); k += 2) {
    // QString::replace scans left to right and never rescans what it inserted.
    if (!pairs[k].isEmpty()) result.replace(pairs[k], pairs[k + 1], Qt::CaseSensitive);
  }
  return result;
}

}  // namespace STD
