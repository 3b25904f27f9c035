// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the three programs say on their standard streams outside a run: one
// way to print, one help option, one usage error.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace Kalotrax {

// `text` on the descriptor as it is, a name's bytes as themselves; a stream
// that is gone is no error of the program.
void Print(int fd, const QString& text);

// -h, --help. Qt's own help option also brings --help-all, which promises
// Qt's options; the programs have none to show.
QCommandLineOption HelpOption();

// The two lines of wrong usage, each ending in LF:
// "PROGRAMM: MELDUNG" and "Hilfe: PROGRAMM --help".
QString UsageText(const QString& message);

// Why `parser` refused `arguments`: an unknown option named as typed
// ("--bogus", "-x.cnf"); with `takesFiles` also how to give a file whose
// name begins with "-", unless the option is a typo: within two edits of
// one of the long options `known` (names without dashes), which it names
// ("Meinten Sie --pdf?"). Input in it is shown as VisibleText makes it.
QString ParseErrorText(const QCommandLineParser& parser, const QStringList& arguments, bool takesFiles,
                       const QStringList& known = {});

}  // namespace Kalotrax
