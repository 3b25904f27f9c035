// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers shared by the tests: CR LF texts and whole runs in a temporary
// folder, on the core alone.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "cli_process.h"
#include "expected_document.h"
#include "run/run_driver.h"
#include "run_window.h"

namespace TestUtil {

// Lines written with "\n" in the test, as the CR LF text the program uses.
inline QByteArray Crlf(const char* lines) {
  QByteArray out;
  for (const char* p = lines; *p; ++p) {
    if (*p == '\n') out += '\r';
    out += *p;
  }
  return out;
}
inline QString CrlfText(const char* lines) { return QString::fromUtf8(Crlf(lines)); }



// A file of these bytes, for an input; a failure fails the test.
inline void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// One whole run of the driver on `text1`.
struct Run {
  QTemporaryDir dir;
  RunWindow window;
  QByteArray document;

  explicit Run(const QString& text1, const QString& name = QStringLiteral("ausgabe"))
      : window(text1, QString()) {
    window.SetText2(dir.filePath(name));
    Kalotrax::RunDriver driver(window, window, NamesSettings());
    driver.Command1Click();
    document = ReadAll(window.Text2());
  }
};

}  // namespace TestUtil
