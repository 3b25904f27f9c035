// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/web_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cmath>
#include <thread>
#include <utility>

#include "programs/console.h"
#include "support/visible_text.h"
#include "web/request_checks.h"

namespace Kalotrax {
namespace {

// Turns the program's arguments into settings to serve with, or into a text and an exit status.
// ParseWebCommandLine registers the options and lets Qt parse them; ReadOptions then checks the
// values, and a wrong one travels as a thrown UsageError back to ParseWebCommandLine, which makes
// it exit status 2. The order of reading matters, because later defaults are worked out from
// earlier settings: the queue from the jobs, and a client's shares from the jobs, the queue and
// the largest body.
const QString Program = QStringLiteral("kalotrax-web");

// Wrong usage, with the message that says why.
struct UsageError {
  QString message;
};

// A whole number within [low, high].
long long WholeNumber(const QCommandLineParser& parser, const QString& option, long long low, long long high) {
  // toLongLong reports empty text, stray letters and numbers too large for long long alike through
  // `ok`, so an overflow ends as wrong usage and not as a wrapped value. Both bounds are allowed
  // values. Callers narrow the result, so `high` has to fit the type they store it in.
  bool ok = false;
  const long long value = parser.value(option).toLongLong(&ok);
  if (!ok || value < low || value > high) {
    throw UsageError{QStringLiteral("--%1: eine ganze Zahl von %2 bis %3 erwartet.").arg(option).arg(low).arg(high)};
  }
  return value;
}

// A decimal number ("2.5" or "2,5") of `unit` within (0, high], as milliseconds.
std::chrono::milliseconds Duration(const QCommandLineParser& parser, const QString& option, double unitMs,
                                   double high, const QString& unit) {
  QString text = parser.value(option);
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = text.toDouble(&ok);
  if (!ok || !std::isfinite(value) || value <= 0 || value > high) {
    throw UsageError{QStringLiteral("--%1: eine Zahl von %2 über 0 und bis %3 erwartet.").arg(option, unit).arg(high)};
  }
  // Rounded to whole milliseconds, but at least one: 2.5 seconds give 2500, while 0.0001 seconds
  // would round to 0 and turn an accepted limit into none at all.
  return std::chrono::milliseconds(std::max<long long>(1, std::llround(value * unitMs)));
}

// kalotrax-cli beside this program (the installed layout), then in the
// build tree's folder, then on PATH.
QString FindCli(const QString& ownFolder) {
  // The first candidate that is an executable file wins. Its canonical path has links and ".."
  // resolved, so the second candidate comes back without "/../".
  for (const QString& candidate : {ownFolder + QStringLiteral("/kalotrax-cli"),
                                   ownFolder + QStringLiteral("/../cli/kalotrax-cli")}) {
    const QFileInfo info(candidate);
    if (info.isFile() && info.isExecutable()) return info.canonicalFilePath();
  }
  // Empty when PATH has no such program either; CliPath turns that into the usage error.
  return QStandardPaths::findExecutable(QStringLiteral("kalotrax-cli"));
}

// A --cli that is given is taken alone: when it is wrong, the search does not step in with another
// program. The checks below hold for both ways of finding the path.
std::string CliPath(const QCommandLineParser& parser, const QString& ownFolder) {
  const QString path = parser.isSet(QStringLiteral("cli")) ? parser.value(QStringLiteral("cli")) : FindCli(ownFolder);
  const QFileInfo info(path);
  // Asked before the file test, since an empty path would fail that one too and be reported as a
  // program with an empty name.
  if (path.isEmpty()) {
    throw UsageError{QStringLiteral("kalotrax-cli ist weder neben diesem Programm noch in PATH zu finden "
                                    "(--cli PFAD nennt es).")};
  }
  if (!info.isFile() || !info.isExecutable()) {
    throw UsageError{QStringLiteral("--cli: \u201E%1\u201C ist kein ausführbares Programm.").arg(VisibleText(path))};
  }
  // A relative --cli is resolved here against the folder the server was started in. Each run works
  // in a folder of its own, where the relative path would lead elsewhere.
  return QDir::cleanPath(info.absoluteFilePath()).toStdString();
}

// "1048576 = 1 MiB": a size in bytes, and in the largest binary unit that
// divides it.
QString BytesText(std::uint64_t bytes) {
  QString number = QString::number(bytes);
  // From the largest unit down, so the first that divides the size without remainder is named:
  // 1572864 is no multiple of 1 MiB and becomes "1572864 = 1536 KiB". A size that no unit divides,
  // such as 1000, or that is 0, stays a bare number.
  for (const auto& [shift, unit] : {std::pair{30, "GiB"}, std::pair{20, "MiB"}, std::pair{10, "KiB"}}) {
    if (bytes >= (std::uint64_t{1} << shift) && bytes % (std::uint64_t{1} << shift) == 0) {
      return QStringLiteral("%1 = %2 %3").arg(number).arg(bytes >> shift).arg(QLatin1String(unit));
    }
  }
  return number;
}

// "10": a time as a number of `unitMs`, with the fraction only where it has one.
QString NumberOf(std::chrono::milliseconds time, double unitMs) {
  // 10'000 ms with a unit of 1000 give "10", and 2500 ms give "2.5": the default format of
  // QString::number drops trailing zeros.
  return QString::number(static_cast<double>(time.count()) / unitMs);
}

// Every option with its help text; the defaults named are those of WebOptions.
void AddOptions(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Bietet den Erfüllbarkeitstest von Klauselmengen als Webseite an: Klauselmengen eingeben, Start drücken,\n"
      "Urteile, erfüllende Belegungen und das Protokoll als PDF im Browser sehen.\n"
      "Jeder Lauf ist ein eigener Prozess von kalotrax-cli in einem eigenen Ordner, mit Grenzen für Zeit,\n"
      "Speicher und Dateigröße."));
  parser.addOption(HelpOption());
  parser.addVersionOption();
  // The help takes its figures from a fresh WebOptions, so a default changed in the header changes
  // here as well. Defaults that ReadOptions works out are described in words instead.
  const WebOptions defaults;
  // Options added through this helper take a value; only help and version stand without one.
  const auto add = [&parser](const char* name, const char* valueName, const QString& help) {
    parser.addOption(QCommandLineOption(QString::fromLatin1(name), help, QString::fromLatin1(valueName)));
  };
  add("listen", "ADRESSE", QStringLiteral("Adresse, auf der der Server hört (Vorgabe: %1; 0.0.0.0 für alle Adressen).")
                               .arg(QString::fromStdString(defaults.listen)));
  add("port", "N", QStringLiteral("Port (Vorgabe: %1; 0 wählt einen freien Port und nennt ihn).").arg(defaults.port));
  add("host", "NAME", QStringLiteral("Ein weiterer Name des Servers, etwa der öffentliche Name hinter einem Reverse "
                                     "Proxy, mit oder ohne :PORT (mehrfach möglich). Anfragen an andere Namen als "
                                     "diese, localhost und die Adressen des Servers werden abgewiesen."));
  add("jobs", "N", QStringLiteral("So viele Läufe gleichzeitig (Vorgabe: die Zahl der Kerne)."));
  add("queue", "N", QStringLiteral("So viele Läufe dürfen darüber hinaus warten; weitere werden mit 503 abgewiesen "
                                   "(Vorgabe: %1 je Lauf von --jobs).").arg(WebOptions::QueuePerJob));
  add("connections", "N", QStringLiteral("So viele Verbindungen höchstens; darüber hinaus wird die am längsten "
                                         "untätige geschlossen (Vorgabe: %1).").arg(defaults.connections));
  add("timeout", "SEKUNDEN", QStringLiteral("Zeitgrenze eines Laufs in Sekunden (Vorgabe: %1).")
                                 .arg(NumberOf(defaults.timeout, 1000.0)));
  add("max-body", "BYTES", QStringLiteral("Größte angenommene Eingabe in Bytes (Vorgabe: %1).")
                               .arg(BytesText(defaults.maxBody)));
  add("max-document", "BYTES", QStringLiteral("So viele Bytes dürfen alle Dateien eines Laufs zusammen (.TEX und "
                                              ".PDF) belegen; ein Lauf darüber wird beendet und behält kein "
                                              "Dokument (Vorgabe: %1).")
                                   .arg(BytesText(defaults.maxDocument)));
  add("store-max", "BYTES", QStringLiteral("So viele Bytes dürfen die aufbewahrten und die laufenden Läufe zusammen "
                                           "belegen; darüber hinaus werden die ältesten zuerst gelöscht (Vorgabe: %1).")
                                .arg(BytesText(defaults.storeMax)));
  add("keep", "MINUTEN", QStringLiteral("So viele Minuten bleiben die Dokumente eines Laufs höchstens abrufbar "
                                        "(Vorgabe: %1).").arg(NumberOf(defaults.keep, 60'000.0)));
  add("client-runs", "N", QStringLiteral("So viele Läufe eines Clients gleichzeitig; weitere warten (Vorgabe: die "
                                         "Hälfte von --jobs, mindestens 1). Ein Client ist seine Adresse (IPv6: ihr "
                                         "/64-Netz), hinter --trusted-proxy die Adresse aus X-Forwarded-For."));
  add("client-queue", "N", QStringLiteral("So viele Läufe eines Clients dürfen darüber hinaus warten; weitere werden "
                                          "mit 429 abgewiesen (Vorgabe: ein Viertel von --queue, mindestens 1)."));
  add("client-body", "BYTES", QStringLiteral("So viele Bytes an Eingaben eines Clients hält der Server zugleich; "
                                             "darüber hinaus 429 (Vorgabe: ein Achtel des Speichers für Eingaben, "
                                             "mindestens --max-body)."));
  add("trusted-proxy", "ADRESSE", QStringLiteral("Ein Reverse Proxy, dessen X-Forwarded-For den Client nennt (mehrfach "
                                                 "möglich); ohne diese Angabe ist jeder Proxy ein einziger Client."));
  add("cli", "PFAD", QStringLiteral("Pfad von kalotrax-cli (Vorgabe: neben diesem Programm, sonst aus PATH)."));
}

// One client's share, by default a part of the whole.
void ReadShares(const QCommandLineParser& parser, WebOptions& options) {
  // Half of the jobs, rounded down: 5 jobs give 2. A single job would give 0, with which no client
  // could run anything, so 1 is the least.
  options.clientRuns = std::max(1, options.jobs / 2);
  if (parser.isSet(QStringLiteral("client-runs"))) {
    options.clientRuns = static_cast<int>(WholeNumber(parser, QStringLiteral("client-runs"), 1, options.jobs));
  }
  // A quarter of the queue: 64 waiting runs give 16. With --queue 0 the default is still 1,
  // whereas --client-queue itself may be 0.
  options.clientQueue = std::max(1, options.queue / 4);
  if (parser.isSet(QStringLiteral("client-queue"))) {
    options.clientQueue = static_cast<int>(WholeNumber(parser, QStringLiteral("client-queue"), 0, 4096));
  }
  // With bodies of at most 1 MiB the memory is 64 MiB and the share 8 MiB. With --max-body at 100
  // MiB the memory is 200 MiB and an eighth only 25 MiB; the share is then raised to 100 MiB, or
  // one permitted body would not fit into it.
  options.clientBody = std::max<std::uint64_t>(options.maxBody, BodyMemory(options) / 8);
  if (parser.isSet(QStringLiteral("client-body"))) {
    // BodyMemory is at least twice maxBody, so this range cannot be empty.
    options.clientBody = static_cast<std::uint64_t>(WholeNumber(parser, QStringLiteral("client-body"),
                                                                static_cast<long long>(options.maxBody),
                                                                static_cast<long long>(BodyMemory(options))));
  }
  for (const QString& proxy : parser.values(QStringLiteral("trusted-proxy"))) {
    if (!IsAddress(proxy.toStdString())) {
      throw UsageError{QStringLiteral("--trusted-proxy: \u201E%1\u201C ist keine IP-Adresse.").arg(VisibleText(proxy))};
    }
    options.trustedProxies.push_back(proxy.toStdString());
  }
}

// Throws UsageError at the first wrong value. Settings not given keep the defaults of WebOptions,
// except jobs, queue, the client's shares and cli, which are worked out here.
WebOptions ReadOptions(const QCommandLineParser& parser, const QString& ownFolder) {
  const auto set = [&parser](const char* name) { return parser.isSet(QString::fromLatin1(name)); };
  const auto text = [&parser](const char* name) { return parser.value(QString::fromLatin1(name)); };
  WebOptions options;
  if (set("listen")) options.listen = text("listen").toStdString();
  // Catches --listen with an empty value; the default is not empty.
  if (options.listen.empty()) throw UsageError{QStringLiteral("--listen: eine Adresse erwartet.")};
  for (const QString& host : parser.values(QStringLiteral("host"))) options.hosts.push_back(host.toStdString());
  if (set("port")) options.port = static_cast<int>(WholeNumber(parser, QStringLiteral("port"), 0, 65535));
  // hardware_concurrency may return 0 when the number of cores is unknown; one job is then
  // assumed.
  options.jobs = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
  if (set("jobs")) options.jobs = static_cast<int>(WholeNumber(parser, QStringLiteral("jobs"), 1, 256));
  // Needs the final number of jobs: 8 jobs give a queue of 128, which an explicit --queue then
  // replaces.
  options.queue = WebOptions::QueuePerJob * options.jobs;
  if (set("queue")) options.queue = static_cast<int>(WholeNumber(parser, QStringLiteral("queue"), 0, 4096));
  if (set("connections")) {
    options.connections = static_cast<int>(WholeNumber(parser, QStringLiteral("connections"), 16, 100'000));
  }
  if (set("timeout")) options.timeout = Duration(parser, QStringLiteral("timeout"), 1000.0, 3600.0, QStringLiteral("Sekunden"));
  if (set("max-body")) options.maxBody = static_cast<std::size_t>(WholeNumber(parser, QStringLiteral("max-body"), 1, 1LL << 30));
  if (set("max-document")) {
    options.maxDocument = static_cast<std::uint64_t>(WholeNumber(parser, QStringLiteral("max-document"), 1LL << 16, 1LL << 32));
  }
  if (set("store-max")) {
    options.storeMax = static_cast<std::uint64_t>(WholeNumber(parser, QStringLiteral("store-max"), 1LL << 20, 1LL << 50));
  }
  // The server reserves maxDocument for a run's documents and up to as much again for its results.
  // Below twice maxDocument a single run could thus exceed the whole store: --max-document of 1
  // GiB needs --store-max of at least 2 GiB.
  if (options.storeMax < 2 * options.maxDocument) {
    throw UsageError{QStringLiteral("--store-max muss mindestens doppelt so groß sein wie --max-document (ein "
                                    "laufender Lauf hält Platz für seine Dokumente und seine Ergebnisse).")};
  }
  if (set("keep")) options.keep = Duration(parser, QStringLiteral("keep"), 60'000.0, 7.0 * 24 * 60, QStringLiteral("Minuten"));
  // Only here are jobs, queue and maxBody final; read earlier, the shares would follow the
  // defaults.
  ReadShares(parser, options);
  options.cli = CliPath(parser, ownFolder);
  return options;
}

}  // namespace

// Room for two of the largest bodies, yet at least 64 MiB. The floor holds up to a maxBody of 32
// MiB; with 1 GiB the result is 2 GiB.
std::uint64_t BodyMemory(const WebOptions& options) {
  return std::max<std::uint64_t>(std::uint64_t{64} << 20, 2 * static_cast<std::uint64_t>(options.maxBody));
}

// Callers should decide by whether `options` is set, not by the exit status: help and version
// carry status 0 too, but no settings.
WebCommandLine ParseWebCommandLine(const QStringList& arguments, const QString& ownFolder) {
  const auto usage = [](const QString& message) {
    return WebCommandLine{std::nullopt, UsageText(message), 2};
  };
  QCommandLineParser parser;
  AddOptions(parser);
  if (!parser.parse(arguments)) return usage(ParseErrorText(parser, arguments, false));
  // Help and version are answered before values and positional arguments are looked at, so --help
  // works beside a wrong --port. An option the parser does not know has already been refused.
  if (parser.isSet(QStringLiteral("help"))) return {std::nullopt, parser.helpText(), 0};
  if (parser.isSet(QStringLiteral("version"))) {
    return {std::nullopt, Program + QStringLiteral(" ") + QStringLiteral(KALOTRAX_VERSION) + QLatin1Char('\n'), 0};
  }
  if (!parser.positionalArguments().isEmpty()) {
    return usage(QStringLiteral("Unerwartetes Argument \u201E%1\u201C.").arg(VisibleText(parser.positionalArguments().first())));
  }
  // Only wrong usage is caught; other exceptions pass through to the caller.
  try {
    return {ReadOptions(parser, ownFolder), QString(), 0};
  } catch (const UsageError& error) {
    return usage(error.message);
  }
}

}  // namespace Kalotrax
