// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/practice_routes.h"

#include <fcntl.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <cerrno>
#include <optional>

#include "files/descriptor_write.h"
#include "practice/exercise.h"  // ExerciseRules: the child checks the options again
#include "support/json_writer.h"
#include "support/run_error.h"
#include "web/child_run.h"
#include "web/http_server.h"  // LogLine
#include "support/unique_fd.h"

namespace Kalotrax {
namespace {

// Answers the two practice endpoints by running the command line program as a child and returning
// its JSON objects. HandlePractice picks the work from path and method and queues it on the pool.
// On the pool's thread, Check or MakeExercise calls RunPractice, which gives the child a folder
// from the store and collects what it prints. Results and refusals alike leave as JSON through the
// reply callback.
const std::string AttemptFile = "versuch.txt";

Answer JsonAnswer(int status, const QJsonObject& object) {
  Answer answer;
  answer.status = status;
  answer.Set("X-Content-Type-Options", "nosniff");
  answer.Set("Referrer-Policy", "no-referrer");
  answer.Set("Content-Type", "application/json; charset=utf-8");
  // An exercise asked for without a seed differs each time, so no cache may replay an earlier one.
  answer.Set("Cache-Control", "no-store");
  answer.body.push_back(BodyPart{JsonText(object).toStdString(), nullptr, 0, 0});
  return answer;
}

Answer Refusal(int status, const QString& error) { return JsonAnswer(status, QJsonObject{{QLatin1String("error"), error}}); }

// The child's objects of one practice run, and its error.
struct PracticeRun {
  // In the order the child delivered them; they may be there even when error is set.
  QJsonArray objects;
  QString error;
};

// Blocks until the child ends, so it belongs on a pool thread. An empty input means no attempt
// file: none is written and the child gets an empty name for it. Throws RunError when the input
// cannot be stored.
PracticeRun RunPractice(const PracticeServer& server, std::vector<std::string> arguments, const std::string& input) {
  RunFolder folder = server.store.Begin();
  if (!input.empty()) {
    // O_EXCL makes the open fail rather than write into a file that already exists in the folder.
    UniqueFd fd(::open((folder.Path() + "/" + AttemptFile).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    int failed = fd.Valid() ? WriteAll(fd.Get(), input) : errno;
    // Close runs even after a failed write, but its result counts only if nothing failed before:
    // the first error is kept, and an error that shows up only on closing is not lost.
    if (const int closed = fd.Close(); failed == 0) failed = closed;
    if (failed != 0) throw RunError(ErrorKind::Server, DiskFull, QStringLiteral("Der Server kann die Eingabe gerade nicht ablegen."));
  }
  ChildRequest request{server.options.cli, folder.Path(), input.empty() ? std::string() : AttemptFile, "AUFGABE", false,
                       server.pool.StopFd(), -1, {}};
  request.arguments = std::move(arguments);
  // The address space keeps the default of ChildLimits; the other values come from the server's
  // options, with maxDocument used for two of them.
  const ChildLimits limits{server.options.timeout, ChildLimits{}.addressSpace, server.options.maxDocument,
                           server.options.maxDocument};
  PracticeRun run;
  // The callback holds a reference to the local run, so it may be called only until this function
  // returns.
  const ChildAnswer child = RunChild(request, limits, [&run](const QJsonObject& object) { run.objects.append(object); });
  run.error = child.error;
  folder.Finish();
  return run;
}

// A line of the attempt file: a line break in a text would make two.
std::string OneLine(const QJsonValue& value) {
  // Each character is replaced by itself, so "a\r\nb" becomes "a", two spaces, "b" and the closing
  // line break.
  QString text = value.toString();
  text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text.toStdString() + "\n";
}

Answer Check(const PracticeServer& server, const std::string& body) {
  QJsonParseError parsed{};
  const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(body), &parsed).object();
  // JSON that parses but is no object, such as a list, yields an empty object here and is refused
  // too, because "before" is missing.
  if (parsed.error != QJsonParseError::NoError || !object.value(QLatin1String("before")).isString()) {
    return Refusal(400, QStringLiteral("Erwartet wird JSON mit \u201Ebefore\u201C (die Menge vor dem Schritt) und "
                                       "\u201Eattempt\u201C (die Menge danach oder das Urteil)."));
  }
  std::string input = OneLine(object.value(QLatin1String("before")));
  // The attempt is optional: {"before":"x","attempt":"y"} gives the input "x\ny\n", and without a
  // string in "attempt" it is just "x\n".
  if (object.value(QLatin1String("attempt")).isString()) input += OneLine(object.value(QLatin1String("attempt")));
  const PracticeRun run = RunPractice(server, {"--pruefen", "--json"}, input);
  QJsonObject answer{{QLatin1String("steps"), run.objects}};
  // A child's error is part of the result here: the status stays 200, and "error" is null when
  // there was none.
  answer[QLatin1String("error")] = run.error.isEmpty() ? QJsonValue() : QJsonValue(run.error);
  return JsonAnswer(200, answer);
}

// ?variablen=V&art=...&seed=S, each optional.
std::optional<std::vector<std::string>> ExerciseArguments(const Request& request, QString& error, QJsonObject& echo) {
  // Returns the child's arguments and fills echo, or returns nothing and fills error with the text
  // for the client. It runs before anything is queued, so a bad query takes no place in the pool.
  const std::string variables = request.Param("variablen").value_or(std::to_string(ExerciseRules::DefaultVariables));
  const std::string art = request.Param("art").value_or("gemischt");
  bool ok = false;
  const int v = QString::fromStdString(variables).toInt(&ok);
  if (!ok || v < ExerciseRules::FewestVariables || v > ExerciseRules::MostVariables) {
    error = QStringLiteral("variablen ist eine Zahl von %1 bis %2.").arg(ExerciseRules::FewestVariables).arg(ExerciseRules::MostVariables);
    return std::nullopt;
  }
  if (art != "erfuellbar" && art != "unerfuellbar" && art != "gemischt") {
    error = QStringLiteral("art ist erfuellbar, unerfuellbar oder gemischt.");
    return std::nullopt;
  }
  // Drawn first and replaced if the request names a seed. The one used goes into echo, so the
  // client can ask again with the same values.
  std::uint32_t seed = QRandomGenerator::system()->generate();
  if (const std::optional<std::string> given = request.Param("seed")) {
    // Negative numbers, 4294967296 and anything that is no number clear ok.
    seed = QString::fromStdString(*given).toUInt(&ok);
    if (!ok) {
      error = QStringLiteral("seed ist eine ganze Zahl von 0 bis 4294967295.");
      return std::nullopt;
    }
  }
  // Seeds reach beyond the range of int: 4294967295 must stay that number in the JSON and not turn
  // into -1.
  echo = {{QLatin1String("variables"), v}, {QLatin1String("art"), QString::fromStdString(art)}, {QLatin1String("seed"), static_cast<qint64>(seed)}};
  // The output name is the same one RunPractice puts into its ChildRequest.
  return std::vector<std::string>{"--aufgaben", "1", "--variablen", variables, "--art", art, "--seed", std::to_string(seed),
                                  "--json", "--output=AUFGABE"};
}

// The answer arrives holding the echoed options and is completed here. One exercise was asked for,
// so only the first object counts. Unlike in Check, a child's error makes the status 500, with the
// options still in the body.
Answer MakeExercise(const PracticeServer& server, const std::vector<std::string>& arguments, QJsonObject answer) {
  const PracticeRun run = RunPractice(server, arguments, {});
  const QJsonObject made = run.objects.isEmpty() ? QJsonObject() : run.objects.first().toObject();
  answer[QLatin1String("set")] = made.value(QLatin1String("set"));
  answer[QLatin1String("clauses")] = made.value(QLatin1String("clauses"));
  answer[QLatin1String("error")] = run.error.isEmpty() ? QJsonValue() : QJsonValue(run.error);
  return JsonAnswer(run.error.isEmpty() ? 200 : 500, answer);
}

}  // namespace

// False means the request is not one of these two, including a known path with another method, and
// reply was not called. True means it was answered here or handed to the pool.
bool HandlePractice(const Request& request, const std::function<void(Answer)>& reply, const PracticeServer& server) {
  std::function<Answer()> work;
  if (request.path == "/api/pruefen" && request.method == "POST") {
    // The body is copied into the work, which may run after this function has returned and the
    // request is gone.
    work = [server, body = request.body] { return Check(server, body); };
  } else if (request.path == "/api/aufgabe" && (request.method == "GET" || request.method == "HEAD")) {
    QString error;
    QJsonObject echo;
    const std::optional<std::vector<std::string>> arguments = ExerciseArguments(request, error, echo);
    if (!arguments) {
      reply(Refusal(400, error));
      return true;
    }
    work = [server, arguments = *arguments, echo] { return MakeExercise(server, arguments, echo); };
  } else {
    return false;
  }
  // Never on the server's thread: the child's run waits.
  const bool queued = server.pool.Submit([work, reply] {
    try {
      reply(work());
    } catch (const RunError& error) {
      // A RunError carries a message meant for the client; the text of other exceptions goes only
      // to the log.
      reply(Refusal(503, error.message()));
    } catch (const std::exception& error) {
      LogLine("kalotrax-web: unerwarteter Fehler beim Üben: " + Printable(error.what()));
      reply(Refusal(500, QStringLiteral("Im Server ist ein unerwarteter Fehler aufgetreten; er steht im Protokoll des Servers.")));
    }
  });
  // A job the pool did not take will never call reply, so the refusal goes out from here.
  if (!queued) reply(Refusal(503, QStringLiteral("Der Server ist ausgelastet. Bitte gleich noch einmal versuchen.")));
  return true;
}

}  // namespace Kalotrax
