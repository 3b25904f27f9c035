// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_app.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "cli/cli_window.h"
#include "support/command_line_german.h"
#include "run/run_driver.h"

namespace Kalotrax {
namespace {

void Print(std::FILE* stream, const QString& line) {
  const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

// Reads a file, or standard input for "-"; returns the German cause of a
// failure, or an empty text.
QString ReadInput(const QString& name, QByteArray& bytes) {
  QFile input;
  if (name == QLatin1String("-")) {
    input.open(stdin, QIODevice::ReadOnly);
  } else {
    const QFileInfo info(name);
    if (!info.exists()) return QStringLiteral("Die Datei existiert nicht.");
    if (info.isDir()) return QStringLiteral("Der Name bezeichnet einen Ordner.");
    if (!info.isReadable()) return QStringLiteral("Keine Berechtigung.");
    input.setFileName(name);
    if (!input.open(QIODevice::ReadOnly)) {
      return QStringLiteral("Die Datei lässt sich nicht öffnen.");
    }
  }
  bytes = input.readAll();
  if (input.error() != QFileDevice::NoError) return QStringLiteral("Lesefehler.");
  return QString();
}

// Prints each set's verdict line as the set ends, so that a long run shows
// its progress and keeps no list of tens of thousands of results.
class ReportingWindow : public CliWindow {
 public:
  ReportingWindow(QString text1, QString text2, std::FILE* report)
      : CliWindow(std::move(text1), std::move(text2)), report_(report) {}
  ReportingWindow(const ReportingWindow&) = delete;
  ReportingWindow& operator=(const ReportingWindow&) = delete;
  ~ReportingWindow() override { Flush(); }

  void SetDone(int set, const SetOutcome& outcome) override {
    const Verdict verdict = outcome.verdict;
    std::string& text = verdicts_[static_cast<int>(verdict)];
    if (text.empty() || verdict == Verdict::Stopped) text = VerdictText(SetResult{set, verdict, outcome.reason}).toStdString();
    // Made in place: one line per set, tens of thousands of them.
    constexpr std::string_view head = "Klauselmenge ";
    const std::size_t at = lines_.size();
    lines_.resize(at + head.size() + 12 + 2 + text.size() + 1);
    char* p = std::copy(head.begin(), head.end(), lines_.data() + at);
    p = std::to_chars(p, p + 12, set).ptr;
    *p++ = ':';
    *p++ = ' ';
    p = std::copy(text.begin(), text.end(), p);
    *p++ = '\n';
    lines_.resize(static_cast<std::size_t>(p - lines_.data()));
    if (lines_.size() >= std::size_t{64} * 1024) Flush();
  }
  void Flush() {
    std::fwrite(lines_.data(), 1, lines_.size(), report_);
    std::fflush(report_);
    lines_.clear();
  }

 private:
  std::FILE* report_;
  std::string lines_;
  std::string verdicts_[4];  // each verdict's text, made once
};

int Fail(const QString& message) {
  Print(stderr, QStringLiteral("kalotrax-cli: ") + message);
  return 1;
}

}  // namespace

int RunCli(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("kalotrax-cli"));
  QCoreApplication::setApplicationVersion(QStringLiteral(KALOTRAX_VERSION));
  CommandLineGerman german;
  QCoreApplication::installTranslator(&german);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Prüft Klauselmengen auf Erfüllbarkeit und schreibt den Test Schritt für Schritt als LaTeX-Dokument.\n"
      "Jede Zeile der Eingabe ist eine Klauselmenge, etwa: {x1, -x2, x3}, {-x4, x2}"));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                  QStringLiteral("Name der Ausgabedatei (Vorgabe: AUSGABE, wird zu AUSGABE.TEX); "
                                                 "\"-\" schreibt das Dokument auf die Standardausgabe."),
                                  QStringLiteral("NAME"), QStringLiteral("AUSGABE"));
  parser.addOption(output);
  parser.addPositionalArgument(QStringLiteral("DATEI"),
                               QStringLiteral("Die Klauselmengen, eine je Zeile (ohne DATEI oder mit \"-\": "
                                              "die Standardeingabe)."),
                               QStringLiteral("[DATEI]"));

  if (!parser.parse(QCoreApplication::arguments())) {
    Print(stderr, QStringLiteral("kalotrax-cli: ") + parser.errorText());
    Print(stderr, QStringLiteral("Hilfe: kalotrax-cli --help"));
    return 2;
  }
  if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
  if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    Print(stderr, QStringLiteral("kalotrax-cli: Es ist höchstens eine Eingabedatei erlaubt."));
    Print(stderr, QStringLiteral("Hilfe: kalotrax-cli --help"));
    return 2;
  }

  const QString inputName = files.isEmpty() ? QStringLiteral("-") : files.first();
  QByteArray bytes;
  if (const QString cause = ReadInput(inputName, bytes); !cause.isEmpty()) {
    return Fail(QStringLiteral("Die Eingabedatei \"%1\" kann nicht gelesen werden: %2").arg(inputName, cause));
  }

  const bool toStdout = parser.value(output) == QLatin1String("-");
  QString text = ClauseTextFromBytes(bytes);
  bytes = QByteArray();  // its room serves the run
  ReportingWindow window(std::move(text), parser.value(output), toStdout ? stderr : stdout);
  if (toStdout) window.SetProtocolDescriptor(STDOUT_FILENO);
  RunDriver driver(window);
  driver.Command1Click();
  window.Flush();
  if (!window.Errors().empty()) return Fail(window.Errors().front());
  return 0;
}

}  // namespace Kalotrax
