// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/command_line.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <vector>

#include "programs/command_line_german.h"
#include "programs/console.h"
#include "support/visible_text.h"

namespace Kalotrax {

namespace {

// The options QApplication takes out of the command line for itself; they
// are accepted here and left to it.
struct QtOption {
  const char* name;
  bool takesValue;
};
constexpr QtOption QtWindowOptions[] = {
    {"platform", true},   {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"display", true},    {"qwindowgeometry", true},    {"geometry", true},      {"qwindowtitle", true},
    {"title", true},      {"qwindowicon", true},        {"icon", true},          {"name", true},
    {"session", true},    {"style", true},              {"stylesheet", true},    {"qmljsdebugger", true},
    {"reverse", false},   {"widgetcount", false},       {"testability", false},  {"sync", false},
    {"nograb", false},    {"dograb", false},
};

int UsageError(const QString& message) {
  Print(STDERR_FILENO, UsageText(message));
  return 2;
}

}  // namespace

std::optional<int> ReadWindowCommandLine(int argc, char** argv) {
  // An application object for the parser's German texts only; it reaches no
  // window system. It may take arguments out of its vector, so it gets a copy.
  std::vector<char*> arguments(argv, argv + argc);
  arguments.push_back(nullptr);
  int count = argc;
  const QCoreApplication app(count, arguments.data());
  CommandLineGerman german;
  QCoreApplication::installTranslator(&german);

  QCommandLineParser parser;
  // Qt's own options come with one dash: "-platform offscreen".
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.setApplicationDescription(QStringLiteral(
      "Testet Klauselmengen auf Erfüllbarkeit und schreibt jeden Schritt als LaTeX-Dokument."));
  const QCommandLineOption help = HelpOption();
  parser.addOption(help);
  parser.addVersionOption();
  for (const QtOption& qtOption : QtWindowOptions) {
    QCommandLineOption option(QString::fromLatin1(qtOption.name), QString(),
                              qtOption.takesValue ? QStringLiteral("WERT") : QString());
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }

  if (!parser.parse(QCoreApplication::arguments())) return UsageError(ParseErrorText(parser, QCoreApplication::arguments(), false));
  if (parser.isSet(help)) {
    Print(STDOUT_FILENO, parser.helpText());
    return 0;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    Print(STDOUT_FILENO, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                QCoreApplication::applicationVersion()));
    return 0;
  }
  if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty()) {
    return UsageError(QStringLiteral("Unerwartetes Argument \u201E%1\u201C; Klauselmengen aus Dateien "
                                     "liest kalotrax-cli.")
                          .arg(VisibleText(extra.first())));
  }
  return std::nullopt;
}

}  // namespace Kalotrax
