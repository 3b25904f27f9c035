// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/console.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

#include "files/descriptor_write.h"
#include "support/file_name.h"
#include "support/visible_text.h"

namespace Kalotrax {
namespace {

// The argument of `arguments` that brought the first unknown option, as
// typed; empty when none can be told.
QString UnknownAsTyped(const QStringList& unknown, const QStringList& arguments) {
  // Argument 0 is the program's name, so the search begins at 1.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    // Behind "--" there are only positional arguments, however they begin.
    if (a == QLatin1String("--")) break;
    if (a.size() < 2 || !a.startsWith(QLatin1Char('-'))) continue;
    if (a.startsWith(QLatin1String("--"))) {
      // "--bogus=3" gives the name "bogus" and is returned as "--bogus", without its value.
      const QString name = a.mid(2).section(QLatin1Char('='), 0, 0);
      if (unknown.contains(name)) return a.left(2 + name.size());
      continue;
    }
    // One dash: a word option or short options written together.
    const QString word = a.mid(1).section(QLatin1Char('='), 0, 0);
    if (unknown.contains(word)) return a.left(1 + word.size());
    for (const QChar c : word) {
      // For "-x.cnf" with x unknown, the whole argument is returned, so that a file name taken for
      // options is shown unbroken.
      if (unknown.contains(QString(c))) return a;
    }
  }
  return QString();
}

// Edits from `a` to `b`: a letter left out, added or changed, or two
// neighbours swapped, each counts one.
qsizetype Edits(QStringView a, QStringView b) {
  std::vector<std::vector<qsizetype>> d(a.size() + 1, std::vector<qsizetype>(b.size() + 1));
  for (qsizetype i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (qsizetype j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (qsizetype i = 1; i <= a.size(); ++i) {
    for (qsizetype j = 1; j <= b.size(); ++j) {
      const qsizetype changed = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// The long option of `known` that the option typed is meant as: within two
// edits and fewer than its own letters, the nearest first; empty when none.
QString MeantOption(const QString& typed, const QStringList& known) {
  qsizetype from = 0;
  while (from < typed.size() && typed[from] == QLatin1Char('-')) ++from;
  const QStringView name = QStringView(typed).sliced(from);
  constexpr qsizetype MostEdits = 2;
  QString meant;
  qsizetype best = MostEdits + 1;
  for (const QString& option : known) {
    if (option.size() < 2) continue;
    const qsizetype edits = Edits(name, option);
    if (edits < best && edits < name.size() && (edits > 0 || from != 2)) {
      best = edits;
      meant = option;
    }
  }
  return meant;
}

}  // namespace

void Print(int fd, const QString& text) {
  const QByteArray bytes = NameBytes(text);
  (void)WriteAll(fd, {bytes.constData(), static_cast<std::size_t>(bytes.size())});
}

// A plain option to the parser, which does not act on it by itself: the caller must ask whether it
// is set and print the help.
QCommandLineOption HelpOption() {
  return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Zeigt diese Hilfe an."));
}

QString UsageText(const QString& message) {
  const QString program = QCoreApplication::applicationName();
  // Both values go in with one call, so a "%1" inside `message` is not taken for a place to fill.
  return QStringLiteral("%1: %2\nHilfe: %1 --help\n").arg(program, message);
}

QString ParseErrorText(const QCommandLineParser& parser, const QStringList& arguments, bool takesFiles,
                       const QStringList& known) {
  const QString typed = UnknownAsTyped(parser.unknownOptionNames(), arguments);
  if (typed.isEmpty()) return VisibleText(parser.errorText());
  QString text = QStringLiteral("Unbekannte Option \u201E%1\u201C.").arg(VisibleText(typed));
  if (const QString meant = MeantOption(typed, known); !meant.isEmpty()) {
    text += QStringLiteral(" Meinten Sie --%1?").arg(meant);
  } else if (takesFiles) {
    text += QStringLiteral(" Ein Dateiname, der mit \u201E-\u201C beginnt, steht nach \u201E--\u201C: %1 [OPTIONEN] -- %2")
                .arg(QCoreApplication::applicationName(), VisibleText(typed));
  }
  return text;
}

}  // namespace Kalotrax
