// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/run_error.h"

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

#include "support/visible_text.h"

namespace Kalotrax {
namespace {

// Translates error kinds to their words and back through one table, and builds errors whose
// messages carry numbers. Kind to word goes by position, word to kind by a search, so an entry out
// of the enum's order would break only the first direction. The makers return the error and leave
// the throw to the caller.
constexpr std::array<std::pair<ErrorKind, const char*>, 20> KindWords{{
    {ErrorKind::InputMissing, "input_missing"},
    {ErrorKind::InputUnreadable, "input_unreadable"},
    {ErrorKind::InputTooLarge, "input_too_large"},
    {ErrorKind::InputInvalid, "input_invalid"},
    {ErrorKind::OutputName, "output_name"},
    {ErrorKind::OutputUnwritable, "output_unwritable"},
    {ErrorKind::OutputTooLarge, "output_too_large"},
    {ErrorKind::TexMissing, "tex_missing"},
    {ErrorKind::TexFailed, "tex_failed"},
    {ErrorKind::Signal, "signal"},
    {ErrorKind::OutOfMemory, "out_of_memory"},
    {ErrorKind::Internal, "internal"},
    {ErrorKind::Cancelled, "cancelled"},
    {ErrorKind::TimeLimit, "time_limit"},
    {ErrorKind::ServerStopped, "server_stopped"},
    {ErrorKind::DocumentsTooLarge, "documents_too_large"},
    {ErrorKind::ResultsTooLarge, "results_too_large"},
    {ErrorKind::RunFailed, "run_failed"},
    {ErrorKind::Server, "server"},
    {ErrorKind::Request, "request"},
}};
// In the enum's order, every kind once.
static_assert(KindWords.size() == static_cast<std::size_t>(ErrorKind::Request) + 1);

}  // namespace

// The enum value is the index: InputUnreadable is 1 and gives entry 1, "input_unreadable". A value
// cast from outside the enum makes at() throw std::out_of_range.
const char* ErrorKindWord(ErrorKind kind) { return KindWords.at(static_cast<std::size_t>(kind)).second; }

// The comparison is exact, so "Signal" with a capital finds nothing.
std::optional<ErrorKind> ErrorKindOfWord(QStringView word) {
  for (const auto& [kind, w] : KindWords) {
    if (word == QLatin1String(w)) return kind;
  }
  return std::nullopt;
}

LimitExceeded TooManyClauses() {
  return LimitExceeded(LimitExceeded::Kind::Clauses, QStringLiteral("mehr als %1 Klauseln").arg(MaxCount));
}

LimitExceeded TooManyLiterals() {
  return LimitExceeded(LimitExceeded::Kind::Literals, QStringLiteral("mehr als %1 Literale in einer Klausel").arg(MaxCount));
}

RunError NumberOutOfRange(QStringView number, int set) {
  // A number of a million digits would make a line of a megabyte.
  constexpr qsizetype Shown = 20;
  const QString shown = VisibleText(number, Shown);
  // Each arg() fills the lowest marker left, so the calls must stay in the order number, set,
  // lower bound, upper bound. The bounds come out as -32768 and 32767.
  return RunError(ErrorKind::InputInvalid, Overflow,
                  QStringLiteral("Die Zahl %1 in der Klauselmenge %2 liegt außerhalb des Bereichs von %3 bis %4.")
                      .arg(shown)
                      .arg(set)
                      .arg(std::numeric_limits<std::int16_t>::min())
                      .arg(std::numeric_limits<std::int16_t>::max()));
}

// `last` is inclusive: for five elements it is 4, and index 7 reads "7 außerhalb von 0 bis 4". The
// kind is Internal, since a wrong index is the program's fault and not the input's.
RunError IndexOutOfRange(QStringView what, int index, int last) {
  return RunError(ErrorKind::Internal, OutOfRange,
                  QStringLiteral("Interner Fehler: %1 %2 außerhalb von 0 bis %3.").arg(what).arg(index).arg(last));
}

// `count` is the number of single texts, not of pairs: three texts are reported as 3.
RunError OddPairList(qsizetype count) {
  return RunError(ErrorKind::Internal, InvalidArgument,
                  QStringLiteral("Ungültiges Argument: die Liste der Ersetzungen hat %1 Elemente, es muss eine "
                                 "gerade Zahl sein.")
                      .arg(count));
}

}  // namespace Kalotrax
