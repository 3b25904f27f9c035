// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/console.h"

#include <QCoreApplication>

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

}  // namespace

void Print(int fd, const QString& text) {
  const QByteArray bytes = STD::NameBytes(text);
  (void)STD::WriteAll(fd, {bytes.constData(), static_cast<std::size_t>(bytes.size())});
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

QString ParseErrorText(const QCommandLineParser& parser, const QStringList& arguments, bool takesFiles) {
  const QString typed = UnknownAsTyped(parser.unknownOptionNames(), arguments);
  // Nothing is found when the error is of another kind, such as a missing value; then the parser's
  // own text serves.
  if (typed.isEmpty()) return STD::VisibleText(parser.errorText());
  QString text = QStringLiteral("Unbekannte Option \u201E%1\u201C.").arg(STD::VisibleText(typed));
  if (takesFiles) {
    // The places are filled in the new sentence alone, before it is appended, so a "%1" typed by
    // the user stays as it is.
    text += QStringLiteral(" Ein Dateiname, der mit \u201E-\u201C beginnt, steht nach \u201E--\u201C: %1 [OPTIONEN] -- %2")
                .arg(QCoreApplication::applicationName(), STD::VisibleText(typed));
  }
  return text;
}

}  // namespace Kalotrax
