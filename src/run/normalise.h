// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The normalisation of the clause sets, in one place: the four pairs that the
// run applies with ReplacePairs to CR LF + Text1 + CR LF, the three of them
// that act within a line, and the reading of input bytes as text.

#include <QByteArray>
#include <QString>

#include "run/line_source.h"

namespace Kalotrax {

// The four normalisation pairs applied to CR LF + Text1 + CR LF.
QString NormaliseClauseText(const QString& text1);
// The last three pairs, which act within a line, applied to one line.
QString NormaliseClauseLine(QString line);
// The normalised text of `input` into `line`: input bytes decoded as UTF-8
// with replacement and normalised as NormaliseClauseLine does; nothing for
// a set given as its clauses. Needs nothing else: any thread may call it.
void NormaliseLine(const InputLine& input, QString& line);
// Text read from a file or standard input: UTF-8 with replacement, one byte
// order mark at the start dropped, every LF not preceded by CR turned into CR LF.
QString ClauseTextFromBytes(const QByteArray& bytes);

}  // namespace Kalotrax
