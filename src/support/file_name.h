// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File names are bytes. A name travels through the program as text in which
// every byte that is no part of valid UTF-8 stands for itself as one of the
// 128 characters U+DC80 to U+DCFF (lone surrogates, which valid UTF-8 cannot
// hold), so any name comes back byte for byte.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace Kalotrax {

QString NameFromBytes(QByteArrayView bytes);
QByteArray NameBytes(QStringView name);
// Upper case of what reads as characters; a byte standing for itself stays.
QString NameUpper(QStringView name);

}  // namespace Kalotrax

namespace Kalotrax {

// Text2 in upper case (only after the last "/", and only what reads as
// characters), with ".TEX" when missing: the document's file name.
QString OutputFileName(const QString& text2);

}  // namespace Kalotrax

