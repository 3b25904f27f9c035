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
#include "cli/dimacs.h"
#include "cli/json_lines.h"
#include "cli/pdf.h"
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

// Prints each set's verdict line (or JSON object) as the set ends, so that
// a long run shows its progress and keeps no list of tens of thousands of
// results.
class ReportingWindow : public CliWindow {
 public:
  ReportingWindow(QString text1, QString text2, std::FILE* report, bool json)
      : CliWindow(std::move(text1), std::move(text2)), report_(report), json_(json) {}
  ReportingWindow(const ReportingWindow&) = delete;
  ReportingWindow& operator=(const ReportingWindow&) = delete;
  ~ReportingWindow() override { Flush(); }

  void SetDone(int set, const SetOutcome& outcome) override {
    if (json_) {
      const QByteArray line = SetJsonLine(set, outcome, WantsModels());
      lines_.append(line.constData(), static_cast<std::size_t>(line.size()));
    } else {
      AppendVerdictLine(set, outcome);
    }
    if (lines_.size() >= std::size_t{64} * 1024) Flush();
  }
  void Append(const QByteArray& bytes) { lines_.append(bytes.constData(), static_cast<std::size_t>(bytes.size())); }
  void Flush() {
    std::fwrite(lines_.data(), 1, lines_.size(), report_);
    std::fflush(report_);
    lines_.clear();
  }

 private:
  void AppendVerdictLine(int set, const SetOutcome& outcome) {
    const Verdict verdict = outcome.verdict;
    std::string& text = verdicts_[static_cast<int>(verdict)];
    if (text.empty() || verdict == Verdict::Stopped) {
      text = VerdictText(SetResult{set, verdict, outcome.reason, {}}).toStdString();
    }
    // Made in place: one line per set, tens of thousands of them.
    constexpr std::string_view head = "Klauselmenge ";
    const std::size_t at = lines_.size();
    lines_.resize(at + head.size() + 12 + 2 + text.size() + 1);
    char* p = std::copy(head.begin(), head.end(), lines_.data() + at);
    p = std::to_chars(p, p + 12, set).ptr;
    *p++ = ':';
    *p++ = ' ';
    p = std::copy(text.begin(), text.end(), p);
    lines_.resize(static_cast<std::size_t>(p - lines_.data()));
    if (!outcome.model.empty()) lines_ += (QStringLiteral(" mit ") + ModelText(outcome.model)).toStdString();
    lines_ += '\n';
  }

  std::FILE* report_;
  bool json_;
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
      "Jede Zeile der Eingabe ist eine Klauselmenge, etwa: {x1, -x2, x3}, {-x4, x2}\n"
      "\n"
      "Beispiele:\n"
      "  kalotrax-cli -o bericht mengen.txt        schreibt BERICHT.TEX, je Klauselmenge eine Zeile\n"
      "                                            wie \"Klauselmenge 1: erfüllbar\"\n"
      "  kalotrax-cli --pdf mengen.txt             schreibt AUSGABE.TEX und AUSGABE.PDF\n"
      "  kalotrax-cli --dimacs a.cnf b.cnf         zwei DIMACS-Formeln als Klauselmengen 1 und 2\n"
      "  kalotrax-cli --modell mengen.txt          \"Klauselmenge 1: erfüllbar mit X1=1, X2=0, X4=1\"\n"
      "  kalotrax-cli --json --modell mengen.txt   {\"set\":1,\"verdict\":\"erfüllbar\",\"model\":{...}} je Menge,\n"
      "                                            zuletzt {\"document\":...,\"pdf\":...,\"error\":...}\n"
      "  kalotrax-cli -o - < mengen.txt            das Dokument auf die Standardausgabe\n"
      "\n"
      "Exit-Status:\n"
      "  0 der Lauf ist vollständig, 1 ein Fehler hat ihn beendet, 2 falscher Aufruf."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                  QStringLiteral("Name der Ausgabedatei (Vorgabe: AUSGABE, wird zu AUSGABE.TEX); "
                                                 "\"-\" schreibt das Dokument auf die Standardausgabe und die "
                                                 "Ergebnisse auf die Standardfehlerausgabe."),
                                  QStringLiteral("NAME"), QStringLiteral("AUSGABE"));
  const QCommandLineOption pdf(QStringLiteral("pdf"),
                               QStringLiteral("Übersetzt das Dokument nach dem Lauf mit pdflatex in NAME.PDF neben "
                                              "NAME.TEX (braucht texlive-latex-base und texlive-lang-german; "
                                              "nicht mit -o -). Nach einem TeX-Fehler bleibt das Protokoll von TeX "
                                              "als NAME.LOG."));
  const QCommandLineOption dimacs(QStringLiteral("dimacs"),
                                  QStringLiteral("Jede DATEI ist eine Formel im DIMACS-CNF-Format (Kommentare \"c\", "
                                                 "Problemzeile \"p cnf VARIABLEN KLAUSELN\", Klauseln mit 0 "
                                                 "abgeschlossen) und wird eine Klauselmenge, in der Reihenfolge der "
                                                 "Dateien."));
  const QCommandLineOption model(QStringLiteral("modell"),
                                 QStringLiteral("Nennt für jede erfüllbare Klauselmenge eine erfüllende Belegung "
                                                "aller ihrer Variablen, etwa \"erfüllbar mit X1=1, X2=0\"."));
  const QCommandLineOption json(QStringLiteral("json"),
                                QStringLiteral("Gibt die Ergebnisse als JSON Lines aus: ein Objekt je Klauselmenge "
                                               "({\"set\", \"verdict\", \"model\" oder \"reason\"}), zuletzt "
                                               "eines für den Lauf ({\"document\", \"pdf\", \"error\"})."));
  parser.addOptions({output, pdf, dimacs, model, json});
  parser.addPositionalArgument(QStringLiteral("DATEI"),
                               QStringLiteral("Die Klauselmengen, eine je Zeile (ohne DATEI oder mit \"-\": "
                                              "die Standardeingabe); mit --dimacs eine Formel je DATEI."),
                               QStringLiteral("[DATEI...]"));

  const auto usage = [](const QString& message) {
    Print(stderr, QStringLiteral("kalotrax-cli: ") + message);
    Print(stderr, QStringLiteral("Hilfe: kalotrax-cli --help"));
    return 2;
  };
  if (!parser.parse(QCoreApplication::arguments())) return usage(parser.errorText());
  if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
  if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
  QStringList files = parser.positionalArguments();
  const bool toStdout = parser.value(output) == QLatin1String("-");
  if (files.size() > 1 && !parser.isSet(dimacs)) {
    return usage(QStringLiteral("Es ist höchstens eine Eingabedatei erlaubt (mehrere nur mit --dimacs)."));
  }
  if (toStdout && parser.isSet(pdf)) {
    return usage(QStringLiteral("--pdf braucht eine Ausgabedatei; mit -o - gibt es keine."));
  }
  if (files.isEmpty()) files << QStringLiteral("-");

  // With --json every end of the run has its last object, also an error.
  std::FILE* const report = toStdout ? stderr : stdout;
  const auto failRun = [&](const QString& document, const QString& message) {
    if (parser.isSet(json)) {
      const QByteArray line = RunJsonLine(document, QString(), message);
      std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), report);
      std::fflush(report);
    }
    return Fail(message);
  };

  QString text;
  if (parser.isSet(dimacs)) {
    // Every file is read and checked before anything is written.
    QStringList lines;
    for (const QString& name : files) {
      QByteArray bytes;
      if (const QString cause = ReadInput(name, bytes); !cause.isEmpty()) {
        return failRun(QString(), QStringLiteral("Die Eingabedatei \"%1\" kann nicht gelesen werden: %2").arg(name, cause));
      }
      const DimacsFormula formula = ReadDimacs(bytes, name);
      if (!formula.error.isEmpty()) return failRun(QString(), formula.error);
      for (const QString& warning : formula.warnings) Print(stderr, QStringLiteral("kalotrax-cli: Warnung: ") + warning);
      lines << formula.line;
    }
    text = lines.join(QStringLiteral("\r\n"));
  } else {
    const QString& inputName = files.first();
    QByteArray bytes;
    if (const QString cause = ReadInput(inputName, bytes); !cause.isEmpty()) {
      return failRun(QString(), QStringLiteral("Die Eingabedatei \"%1\" kann nicht gelesen werden: %2").arg(inputName, cause));
    }
    text = ClauseTextFromBytes(bytes);
  }

  ReportingWindow window(std::move(text), parser.value(output), report, parser.isSet(json));
  window.SetWantsModels(parser.isSet(model));
  if (toStdout) window.SetProtocolDescriptor(STDOUT_FILENO);
  RunDriver driver(window);
  driver.Command1Click();
  window.Flush();
  const QString document = toStdout ? QStringLiteral("-") : window.Text2();
  if (!window.Errors().empty()) return failRun(document, window.Errors().front());

  PdfResult compiled;
  if (parser.isSet(pdf)) {
    compiled = CompileDocument(window.Text2(), ::isatty(STDERR_FILENO) ? stderr : nullptr);
    if (!compiled.warning.isEmpty()) Print(stderr, QStringLiteral("kalotrax-cli: Warnung: ") + compiled.warning);
    if (!compiled.error.isEmpty()) return failRun(document, compiled.error);
  }
  if (parser.isSet(json)) {
    window.Append(RunJsonLine(document, compiled.pdf, QString()));
    window.Flush();
  }
  return 0;
}

}  // namespace Kalotrax
