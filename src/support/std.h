// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// General text routines of the module STD; its files are in files/file_channel.h.
// Positions count from 1, 0 meaning "no occurrence"; comparisons are exact.
// The module STD lives in the program's namespace, Kalotrax::STD, where its
// code opens it, so that it reads apart from the standard library's std.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace Kalotrax::STD {

QString NewLine();
int CountOf(const QString& searched, const QString& lookedFor);
int PosOf(const QString& searched, const QString& lookedFor, std::int32_t occurrence, bool overlap);
QString NumText(double value);
QString TrimBoth(const QString& text);
QString Repeat(const QString& text, const QString& times);
// Throws RunError(InvalidArgument) for an odd number of elements. A text
// handed over with std::move is worked on in place where that is possible.
QString ReplacePairs(QString text, const QStringList& pairs);

}  // namespace Kalotrax::STD

// The module STD of the program, also where no namespace of its own is open.
namespace STD = Kalotrax::STD;
