// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/file_error.h"

#include <cerrno>

#include "support/visible_text.h"

namespace Kalotrax {
namespace {

using namespace Kalotrax;

// Turns a failed file operation into a RunError made of an error kind, a numeric code and a German
// sentence. The sentence joins a frame chosen by the action with a cause, which is either looked
// up from an errno value or given ready-made by the caller. Kind and code are chosen apart from
// each other: the kind follows mainly the action, the code the cause. Everything works on the
// arguments alone and keeps no state.
struct Cause {
  int code;
  QString text;
};

// The system's own texts are English: each cause a user may meet has its
// German sentence, the rest their number.
Cause CauseOf(int err, FileAction action) {
  // ENOENT reads differently by action: where a file is to be read or opened, the file itself is
  // missing, while for Create it points to a missing folder.
  const bool existing = action == FileAction::Open || action == FileAction::Read || action == FileAction::ReadStream;
  switch (err) {
    case ENOENT:
      return existing ? Cause{FileNotFound, QStringLiteral("Die Datei existiert nicht.")}
                     : Cause{PathNotFound, QStringLiteral("Der Ordner existiert nicht.")};
    case ENOTDIR:
      return {PathNotFound, QStringLiteral("Ein Teil des Pfades ist kein Ordner.")};
    case EACCES:
    case EPERM:
      return {PermissionDenied, QStringLiteral("Keine Berechtigung.")};
    case EISDIR:
      return {PathFileAccess, QStringLiteral("Der Name bezeichnet einen Ordner.")};
    case ENOSPC:
    case EDQUOT:
      return {DiskFull, QStringLiteral("Der Datenträger ist voll.")};
    case EFBIG:
    case EOVERFLOW:
      return {DiskFull, QStringLiteral("Die Datei ist zu groß.")};
    case EROFS:
      return {PathFileAccess, QStringLiteral("Das Dateisystem ist schreibgeschützt.")};
    case ENAMETOOLONG:
      return {BadFileNameOrNumber, QStringLiteral("Der Dateiname ist zu lang.")};
    case ELOOP:
      return {PathNotFound, QStringLiteral("Der Pfad führt über zu viele symbolische Verknüpfungen.")};
    case EMFILE:
    case ENFILE:
      return {PathFileAccess, QStringLiteral("Es sind zu viele Dateien geöffnet.")};
    case ENOMEM:
      return {PathFileAccess, QStringLiteral("Nicht genügend Arbeitsspeicher.")};
    case ETXTBSY:
    case EBUSY:
      return {PermissionDenied, QStringLiteral("Die Datei wird von einem anderen Programm verwendet.")};
    case ENXIO:
    case ENODEV:
      return {DeviceIo, QStringLiteral("Das Gerät ist nicht verfügbar.")};
    case EIO:
      return {DeviceIo, QStringLiteral("Ein-/Ausgabefehler des Geräts.")};
    case EPIPE:
    case ECONNRESET:
      return {DeviceIo, QStringLiteral("Der Empfänger der Ausgabe ist beendet.")};
    case EEXIST:
      return {PathFileAccess, QStringLiteral("Unter dem Namen wird immer wieder eine neue Datei angelegt.")};
    default:
      // An errno without a case keeps its number in the text, so it can be looked up: 22 gives
      // "Systemfehler Nummer 22."
      return {PathFileAccess, QStringLiteral("Systemfehler Nummer %1.").arg(err)};
  }
}

// Name and cause go in through one two-argument arg call. Chained calls would take a "%2" inside a
// file name for the placeholder of the cause.
QString Sentence(FileAction action, const QString& fileName, const QString& cause) {
  const QString name = VisibleText(fileName);
  switch (action) {
    case FileAction::Create:
      return QStringLiteral("Die Datei \"%1\" kann nicht angelegt werden: %2").arg(name, cause);
    case FileAction::Delete:
      return QStringLiteral("Die Datei \"%1\" kann nicht gelöscht werden: %2").arg(name, cause);
    case FileAction::Open:
      return QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2").arg(name, cause);
    case FileAction::Write:
      return QStringLiteral("In die Datei \"%1\" kann nicht geschrieben werden: %2").arg(name, cause);
    case FileAction::WriteStream:
      return QStringLiteral("In die %1 kann nicht geschrieben werden: %2").arg(name, cause);
    case FileAction::Read:
      return QStringLiteral("Die Eingabedatei \"%1\" kann nicht gelesen werden: %2").arg(name, cause);
    case FileAction::ReadStream:
      // Leaves the switch for the return below, so that each path ends in a sentence although
      // there is no default.
      break;
  }
  return QStringLiteral("Die %1 kann nicht gelesen werden: %2").arg(name, cause);
}

// The kind of a failed action: reading the input, or writing what the run
// writes; a file too large for what the system lets the run write apart.
ErrorKind KindOf(FileAction action, int err) {
  // Open with an error counts as input too. ENOSPC on Write gives OutputUnwritable and EFBIG gives
  // OutputTooLarge, though CauseOf has the code DiskFull for both.
  const bool reading = action == FileAction::Read || action == FileAction::ReadStream;
  if (reading) return err == ENOENT ? ErrorKind::InputMissing : ErrorKind::InputUnreadable;
  if (action == FileAction::Open && err == ENOENT) return ErrorKind::InputMissing;
  if (action == FileAction::Open) return ErrorKind::InputUnreadable;
  return err == EFBIG || err == EOVERFLOW ? ErrorKind::OutputTooLarge : ErrorKind::OutputUnwritable;
}

}  // namespace

RunError FileError(FileAction action, const QString& name, int err) {
  const Cause cause = CauseOf(err, action);
  return RunError(KindOf(action, err), cause.code, Sentence(action, name, cause.text));
}

RunError FileError(FileAction action, const QString& name, int code, const QString& cause) {
  // The 0 matches no errno that KindOf tests, so this overload yields InputUnreadable or
  // OutputUnwritable, never InputMissing or OutputTooLarge.
  return RunError(KindOf(action, 0), code, Sentence(action, name, cause));
}

}  // namespace Kalotrax
