// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <vector>

#include "support/command_line_german.h"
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

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

int UsageError(const QString& message) {
  const QString name = QCoreApplication::applicationName();
  Print(stderr, QStringLiteral("%1: %2\nHilfe: %1 --help\n").arg(name, message));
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
  // Not addHelpOption(): its --help-all would promise Qt's options, which
  // only the window's application object knows.
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Zeigt diese Hilfe an."));
  parser.addOption(help);
  parser.addVersionOption();
  for (const QtOption& qtOption : QtWindowOptions) {
    QCommandLineOption option(QString::fromLatin1(qtOption.name), QString(),
                              qtOption.takesValue ? QStringLiteral("WERT") : QString());
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
  }

  if (!parser.parse(QCoreApplication::arguments())) return UsageError(STD::VisibleText(parser.errorText()));
  if (parser.isSet(help)) {
    Print(stdout, parser.helpText());
    return 0;
  }
  if (parser.isSet(QStringLiteral("version"))) {
    Print(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                QCoreApplication::applicationVersion()));
    return 0;
  }
  if (const QStringList extra = parser.positionalArguments(); !extra.isEmpty()) {
    return UsageError(QStringLiteral("Unerwartetes Argument \u201E%1\u201C; Klauselmengen aus Dateien "
                                     "liest kalotrax-cli.")
                          .arg(STD::VisibleText(extra.first())));
  }
  return std::nullopt;
}

}  // namespace Kalotrax
