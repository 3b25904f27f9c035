// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QSet>
#include <QtTest>

#include "support/run_error.h"

using namespace Kalotrax;

class TestRunError : public QObject {
  Q_OBJECT

 private slots:
  // The server reads back the word the command line writes: every kind has
  // a word of its own, and only a word of a kind is read.
  void everyKindItsOwnWord() {
    QSet<QString> words;
    for (int k = 0; k <= static_cast<int>(ErrorKind::Request); ++k) {
      const auto kind = static_cast<ErrorKind>(k);
      const QString word = QString::fromLatin1(ErrorKindWord(kind));
      QVERIFY2(!words.contains(word), qPrintable(word));
      words.insert(word);
      QCOMPARE(ErrorKindOfWord(word), std::optional<ErrorKind>(kind));
    }
    QCOMPARE(ErrorKindOfWord(u"Input_Missing"), std::nullopt);
    QCOMPARE(ErrorKindOfWord(u""), std::nullopt);
  }
};

QTEST_GUILESS_MAIN(TestRunError)
#include "tst_run_error.moc"
