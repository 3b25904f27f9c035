/*
 * Puts arbitrary bytes through one whole run and checks that the window's final state, its list of
 * results and the document on disk agree with each other. CheckRun drives the run through a window
 * that cancels once the document grows too long, then reads the finished file back. The checks go
 * from the window's state to the document's frame and bytes, then to counts of fixed paragraphs
 * against the results. The first mismatch is returned as a message; an empty string means that all
 * checks held.
 */
#include "run_check.h"

#include <QFile>

#include "cli/cli_window.h"
#include "engine/engine.h"
#include "support/std.h"
#include "ui/run_driver.h"

namespace Kalotrax::Fuzz {

namespace {

const QByteArray CrLf = "\r\n";
// These texts are matched byte for byte, line ends included, so a change to the document's wording
// has to be made here too.
const QByteArray FirstLine = "\\documentclass{article}\r\n";
const QByteArray ClosingLine = "\\end{document}\r\n";
const QByteArray Introduction = "Die Klauselmenge\r\n\r\n";
const QByteArray SetSpacing = "\\vspace{1cm}\r\n";
const QByteArray SatisfiableLine =
    "Die Klauselmenge enth\"alt keine Klauseln mehr. Daher ist sie erf\"ullbar.\r\n";
const QByteArray UnsatisfiableLine =
    "Die Klauselmenge enth\"alt die leere Klausel (bzw. Menge). Daher ist sie unerf\"ullbar.\r\n";

// Printable ASCII only, and CR and LF only as the pair CR LF.
QString CheckBytes(const QByteArray& doc) {
  for (qsizetype i = 0; i < doc.size(); ++i) {
    const auto c = static_cast<unsigned char>(doc[i]);
    if (c == '\r') {
      if (i + 1 >= doc.size() || doc[i + 1] != '\n') return QStringLiteral("CR ohne LF bei Byte %1").arg(i);
      // Skipping the LF here means that an LF the loop does reach has no CR before it and fails
      // the range test: "a\n" is reported as byte 10 at position 1.
      ++i;
    } else if (c < 0x20 || c > 0x7e) {
      return QStringLiteral("Byte %1 an Stelle %2 ist kein druckbares ASCII").arg(c).arg(i);
    }
  }
  return {};
}

// A few kilobytes of input can make a document of gigabytes (up to 32767
// clauses rewritten at each of 99 steps); past the budget every set is
// cancelled at its next event pump, as a user would. That also drives the
// cancel at arbitrary points of a run.
constexpr std::int64_t DocumentBudget = std::int64_t{4} * 1024 * 1024;

class PatientUser : public CliWindow {
 public:
  using CliWindow::CliWindow;
  void DoEvents(bool stalled) override {
    CliWindow::DoEvents(stalled);
    // Setting the idle title is the cancel signal. The length is looked at only at a pump, so a
    // document can end somewhat above the budget.
    if (STD::NextRecord(ProtocolFile) > DocumentBudget) SetCaption(IdleTitle);
  }
};

int CountOfVerdict(const std::vector<SetResult>& results, Verdict v) {
  int n = 0;
  for (const SetResult& r : results) n += r.verdict == v ? 1 : 0;
  return n;
}

}  // namespace

QString CheckRun(const QByteArray& bytes, const QString& outputBase) {
  const QString text1 = ClauseTextFromBytes(bytes);
  PatientUser window(text1, outputBase);
  RunDriver driver(window);
  driver.Command1Click();

  // Title and button must be back in their idle state however the run ended, so this comes before
  // the return for errors.
  if (window.Caption() != IdleTitle) return QStringLiteral("Titel nach dem Lauf: ") + window.Caption();
  if (window.Command1Caption() != StartCaption)
    return QStringLiteral("Beschriftung nach dem Lauf: ") + window.Command1Caption();

  // A run that reports errors passes if each message has some text; its document is not looked at.
  if (!window.Errors().empty()) {
    for (const QString& e : window.Errors())
      if (e.trimmed().isEmpty()) return QStringLiteral("leere Fehlermeldung");
    return {};
  }

  QFile file(OutputFileName(outputBase));
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("kein Dokument: ") + file.fileName();
  const QByteArray doc = file.readAll();

  if (!doc.startsWith(FirstLine)) return QStringLiteral("Dokument beginnt nicht mit der Präambel");
  if (!doc.endsWith(ClosingLine)) return QStringLiteral("Dokument endet nicht mit \\end{document}");
  if (QString bad = CheckBytes(doc); !bad.isEmpty()) return bad;

  const auto& results = window.Results();
  // The normalised text has one CR LF more than it has sets: three pairs mean two sets.
  const auto setCount = NormaliseClauseText(text1).count(QStringLiteral("\r\n")) - 1;
  if (std::ssize(results) != setCount)
    return QStringLiteral("%1 Ergebnisse für %2 Klauselmengen").arg(results.size()).arg(setCount);
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (results[i].set != static_cast<int>(i) + 1)
      return QStringLiteral("Ergebnis %1 trägt die Nummer %2").arg(i + 1).arg(results[i].set);
    if (results[i].verdict == Verdict::Stopped && results[i].reason.isEmpty())
      return QStringLiteral("Abbruch ohne Grund bei Menge %1").arg(i + 1);
  }

  if (doc.count(Introduction) != setCount)
    return QStringLiteral("%1 Einleitungen für %2 Klauselmengen").arg(doc.count(Introduction)).arg(setCount);
  const qsizetype spacings = doc.count(SetSpacing);
  // With several sets each one has its spacing, the last included; a single set has none.
  if (spacings != (setCount > 1 ? setCount : 0))
    return QStringLiteral("%1 Abstände für %2 Klauselmengen").arg(spacings).arg(setCount);
  if (doc.count(SatisfiableLine) != CountOfVerdict(results, Verdict::Satisfiable))
    return QStringLiteral("Absätze \"erfüllbar\" passen nicht zu den Ergebnissen");
  const int unsatisfiable = CountOfVerdict(results, Verdict::Unsatisfiable);
  const qsizetype unsatisfiableLines = doc.count(UnsatisfiableLine);
  // The paragraph may occur more often than the verdict, but not less often, and not at all
  // without one: 3 paragraphs for 2 verdicts pass, 1 for 2 or 1 for 0 fails.
  if (unsatisfiableLines < unsatisfiable || (unsatisfiable == 0) != (unsatisfiableLines == 0))
    return QStringLiteral("Absätze \"unerfüllbar\" passen nicht zu den Ergebnissen");
  return {};
}

}  // namespace Kalotrax::Fuzz
