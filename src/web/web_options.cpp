// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/web_options.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cmath>
#include <thread>

#include "support/visible_text.h"

namespace Kalotrax {
namespace {

const QString Program = QStringLiteral("kalotrax-web");

WebCommandLine Usage(const QString& message) {
  return {std::nullopt, Program + QStringLiteral(": ") + message + QStringLiteral("\nHilfe: kalotrax-web --help\n"),
          2};
}

// A whole number within [low, high], or nothing.
std::optional<long long> WholeNumber(const QString& text, long long low, long long high) {
  bool ok = false;
  const long long value = text.toLongLong(&ok);
  if (!ok || value < low || value > high) return std::nullopt;
  return value;
}

// A decimal number ("2.5" or "2,5") within (0, high], as milliseconds.
std::optional<std::chrono::milliseconds> Duration(QString text, double unitMs, double high) {
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value) || value <= 0 || value > high) return std::nullopt;
  return std::chrono::milliseconds(std::max<long long>(1, std::llround(value * unitMs)));
}

// kalotrax-cli beside this program (the installed layout), then in the
// build tree's folder, then on PATH.
QString FindCli(const QString& ownFolder) {
  for (const QString& candidate : {ownFolder + QStringLiteral("/kalotrax-cli"),
                                   ownFolder + QStringLiteral("/../cli/kalotrax-cli")}) {
    const QFileInfo info(candidate);
    if (info.isFile() && info.isExecutable()) return info.canonicalFilePath();
  }
  return QStandardPaths::findExecutable(QStringLiteral("kalotrax-cli"));
}

}  // namespace

WebCommandLine ParseWebCommandLine(const QStringList& arguments, const QString& ownFolder) {
  const WebOptions defaults;
  const int cores = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Bietet den Erfüllbarkeitstest von Klauselmengen als Webseite an: Klauselmengen eingeben, Start drücken,\n"
      "Urteile, erfüllende Belegungen und das Protokoll als PDF im Browser sehen.\n"
      "Jeder Lauf ist ein eigener Prozess von kalotrax-cli in einem eigenen Ordner, mit Grenzen für Zeit,\n"
      "Speicher und Dateigröße."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption listen(QStringLiteral("listen"),
                                  QStringLiteral("Adresse, auf der der Server hört (Vorgabe: 127.0.0.1; "
                                                 "0.0.0.0 für alle Adressen)."),
                                  QStringLiteral("ADRESSE"), QString::fromStdString(defaults.listen));
  const QCommandLineOption port(QStringLiteral("port"),
                                QStringLiteral("Port (Vorgabe: 8080; 0 wählt einen freien Port und nennt ihn)."),
                                QStringLiteral("N"), QString::number(defaults.port));
  const QCommandLineOption jobs(QStringLiteral("jobs"),
                                QStringLiteral("So viele Läufe gleichzeitig (Vorgabe: die Zahl der Kerne)."),
                                QStringLiteral("N"), QString::number(cores));
  const QCommandLineOption queue(QStringLiteral("queue"),
                                 QStringLiteral("So viele Läufe dürfen darüber hinaus warten; weitere werden mit "
                                                "503 abgewiesen (Vorgabe: 16 je Lauf von --jobs)."),
                                 QStringLiteral("N"));
  const QCommandLineOption timeout(QStringLiteral("timeout"),
                                   QStringLiteral("Zeitgrenze eines Laufs in Sekunden (Vorgabe: 10)."),
                                   QStringLiteral("SEKUNDEN"), QStringLiteral("10"));
  const QCommandLineOption maxBody(QStringLiteral("max-body"),
                                   QStringLiteral("Größte angenommene Eingabe in Bytes (Vorgabe: 1048576 = 1 MiB)."),
                                   QStringLiteral("BYTES"), QString::number(defaults.maxBody));
  const QCommandLineOption keep(QStringLiteral("keep"),
                                QStringLiteral("So viele Minuten bleiben die Dokumente eines Laufs abrufbar "
                                               "(Vorgabe: 30)."),
                                QStringLiteral("MINUTEN"), QStringLiteral("30"));
  const QCommandLineOption cli(QStringLiteral("cli"),
                               QStringLiteral("Pfad von kalotrax-cli (Vorgabe: neben diesem Programm, sonst "
                                              "aus PATH)."),
                               QStringLiteral("PFAD"));
  parser.addOptions({listen, port, jobs, queue, timeout, maxBody, keep, cli});

  if (!parser.parse(arguments)) return Usage(STD::VisibleText(parser.errorText()));
  if (parser.isSet(QStringLiteral("help"))) return {std::nullopt, parser.helpText(), 0};
  if (parser.isSet(QStringLiteral("version"))) {
    return {std::nullopt, Program + QStringLiteral(" ") + QStringLiteral(KALOTRAX_VERSION) + QLatin1Char('\n'), 0};
  }
  if (!parser.positionalArguments().isEmpty()) {
    return Usage(QStringLiteral("Unerwartetes Argument \u201E%1\u201C.").arg(STD::VisibleText(parser.positionalArguments().first())));
  }

  WebOptions options;
  if (parser.value(listen).isEmpty()) return Usage(QStringLiteral("--listen: eine Adresse erwartet."));
  options.listen = parser.value(listen).toStdString();

  const auto portValue = WholeNumber(parser.value(port), 0, 65535);
  if (!portValue) return Usage(QStringLiteral("--port: eine ganze Zahl von 0 bis 65535 erwartet."));
  options.port = static_cast<int>(*portValue);

  const auto jobsValue = WholeNumber(parser.value(jobs), 1, 256);
  if (!jobsValue) return Usage(QStringLiteral("--jobs: eine ganze Zahl von 1 bis 256 erwartet."));
  options.jobs = static_cast<int>(*jobsValue);

  options.queue = 16 * options.jobs;
  if (parser.isSet(queue)) {
    const auto queueValue = WholeNumber(parser.value(queue), 0, 4096);
    if (!queueValue) return Usage(QStringLiteral("--queue: eine ganze Zahl von 0 bis 4096 erwartet."));
    options.queue = static_cast<int>(*queueValue);
  }

  const auto timeoutValue = Duration(parser.value(timeout), 1000.0, 3600.0);
  if (!timeoutValue) return Usage(QStringLiteral("--timeout: eine Zahl von Sekunden über 0 und bis 3600 erwartet."));
  options.timeout = *timeoutValue;

  const auto bodyValue = WholeNumber(parser.value(maxBody), 1, 1LL << 30);
  if (!bodyValue) return Usage(QStringLiteral("--max-body: eine ganze Zahl von 1 bis 1073741824 erwartet."));
  options.maxBody = static_cast<std::size_t>(*bodyValue);

  const auto keepValue = Duration(parser.value(keep), 60'000.0, 7.0 * 24 * 60);
  if (!keepValue) return Usage(QStringLiteral("--keep: eine Zahl von Minuten über 0 und bis 10080 erwartet."));
  options.keep = *keepValue;

  const QString cliPath = parser.isSet(cli) ? parser.value(cli) : FindCli(ownFolder);
  const QFileInfo cliInfo(cliPath);
  if (cliPath.isEmpty() || !cliInfo.isFile() || !cliInfo.isExecutable()) {
    return Usage(cliPath.isEmpty()
                     ? QStringLiteral("kalotrax-cli ist weder neben diesem Programm noch in PATH zu finden "
                                      "(--cli PFAD nennt es).")
                     : QStringLiteral("--cli: \u201E%1\u201C ist kein ausführbares Programm.").arg(STD::VisibleText(cliPath)));
  }
  options.cli = QDir::cleanPath(cliInfo.absoluteFilePath()).toStdString();
  return {options, QString(), 0};
}

}  // namespace Kalotrax
