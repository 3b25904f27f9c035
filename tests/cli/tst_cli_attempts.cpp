// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "cli_process.h"

using TestUtil::RunCli;

namespace {

// Resolution on X1 makes a tautology, then X2 is pure: satisfiable.
const QByteArray Right = "{x1, x2}, {-x1, -x2}, {x2, x3}\r\n{x3, x2}\r\nleer\r\nerfüllbar\r\n";
// X1 dropped as if it were pure: the resolvent is missing.
const QByteArray Wrong = "{x1, x2}, {-x1, x3}, {-x2}, {-x3, x4}\n{-x2}, {-x3, x4}\n{-x3, x4}\nleer\nerfüllbar\n";

// The destructor closes the file, so its bytes are written before a test starts the program. If
// the open fails, QVERIFY returns only from this function: the test counts as failed, but its body
// goes on.
void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

// Each test runs the program with --pruefen in a fresh folder. exitStatus compares the plain
// report, json the fields of the JSON report, and usageErrors the option mixes that are refused.
class TestCliAttempts : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this slot first and runs no other test if it fails, so a wrong path shows once
  // and not in each row.
  void initTestCase() { QVERIFY(QFile::exists(qEnvironmentVariable("KALOTRAX_CLI"))); }

  // The status is 0 when all steps are right, 1 when one is wrong and 2 when a file cannot be
  // read, which outweighs a wrong step. In the last row right.txt follows none.txt and still gets
  // its report.
  void exitStatus_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    // Resolving {x1, x2} with {-x1, -x2} gives {x2, -x2}, a tautology, so the attempt's second
    // line covers two steps at once. It may also write {x2, x3} as {x3, x2}.
    QTest::newRow("right") << QStringList{"right.txt"} << 0
                           << "Schritte 1 und 2: richtig\n  Hinweis: Das Verfahren schreibt das als zwei Schritte: die "
                              "Resolution nach X1, dann das Entfernen der Tautologien.\nSchritt 3: richtig\nSchritt 4: richtig\n";
    // Steps 2 to 4 count as right because each is judged from the line the attempt itself wrote
    // before, not from the line that was due.
    QTest::newRow("wrong") << QStringList{"wrong.txt"} << 1
                           << "Schritt 1: falsch\n  Fällig war die Resolution nach X1, nicht X1 als reines Literal.\n"
                              "  Es fehlt die Resolvente {x2, x3} von {x1, x2} und {-x1, x3}.\n"
                              "Schritt 2: richtig\nSchritt 3: richtig\nSchritt 4: richtig\n";
    QTest::newRow("two files, one report each") << QStringList{"right.txt", "wrong.txt"} << 1
                                                << "right.txt: Schritte 1 und 2: richtig\n";
    QTest::newRow("a file that cannot be read") << QStringList{"wrong.txt", "none.txt", "right.txt"} << 2
                                                << "right.txt: Schritt 4: richtig\n";
  }
  void exitStatus() {
    QFETCH(QStringList, files);
    QFETCH(int, status);
    QFETCH(QString, out);
    QTemporaryDir dir;
    Write(dir.filePath("right.txt"), Right);
    Write(dir.filePath("wrong.txt"), Wrong);
    const auto run = RunCli(dir.path(), QStringList{"--pruefen"} + files);
    QCOMPARE(run.exitCode, status);
    if (files.size() == 1) {
      QCOMPARE(QString::fromUtf8(run.out), out);
    } else {
      QVERIFY2(QString::fromUtf8(run.out).contains(out), run.out.constData());
    }
    // This holds both ways: the message must also be absent when none.txt is not named.
    QCOMPARE(run.err.contains("\"none.txt\" kann nicht gelesen werden"), files.contains("none.txt"));
  }

  // One object per step, with the step due and the feedback as fields.
  void json() {
    QTemporaryDir dir;
    Write(dir.filePath("wrong.txt"), Wrong);
    // The lone - makes the program read the attempt from standard input, which the last argument
    // supplies.
    const auto run = RunCli(dir.path(), {"--pruefen", "--json", "-"}, Wrong);
    QCOMPARE(run.exitCode, 1);
    const QList<QByteArray> lines = run.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 5);  // four steps, then the run's object
    QVERIFY(QJsonDocument::fromJson(lines.last()).object().value("document").isNull());
    const QJsonObject first = QJsonDocument::fromJson(lines.front()).object();
    QCOMPARE(first.value("file").toString(), QString("-"));
    QCOMPARE(first.value("steps").toArray(), QJsonArray{1});
    QCOMPARE(first.value("before").toArray().size(), 4);
    QCOMPARE(first.value("due").toObject().value("kind").toString(), QString("resolution"));
    QCOMPARE(first.value("due").toObject().value("variable").toInt(), 1);
    // Literals are signed numbers, so -2 is -x2. The clauses without X1 keep their order and the
    // resolvent comes last. The extra parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    QCOMPARE(first.value("due").toObject().value("clauses").toArray(),
             (QJsonArray{QJsonArray{-2}, QJsonArray{-3, 4}, QJsonArray{2, 3}}));
    QCOMPARE(QJsonDocument::fromJson(lines[3]).object().value("due").toObject().value("verdict").toString(),
             QString("erfüllbar"));
    // The default is true, so a missing field fails here too.
    QCOMPARE(first.value("right").toBool(true), false);
    const QJsonObject missing = first.value("feedback").toArray().at(1).toObject();
    QCOMPARE(missing.value("kind").toString(), QString("missing_resolvent"));
    QCOMPARE(missing.value("clause").toArray(), (QJsonArray{2, 3}));
    QCOMPARE(missing.value("from").toArray(), (QJsonArray{QJsonArray{1, 2}, QJsonArray{-1, 3}}));
  }

  void usageErrors_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("--pdf") << QStringList{"--pruefen", "--pdf", "a.txt"};
    QTest::newRow("--dimacs") << QStringList{"--pruefen", "--dimacs", "a.txt"};
    QTest::newRow("standard input twice") << QStringList{"--pruefen", "-", "-"};
  }
  void usageErrors() {
    QFETCH(QStringList, args);
    QTemporaryDir dir;
    const auto run = RunCli(dir.path(), args);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.out.isEmpty());
  }
};

QTEST_GUILESS_MAIN(TestCliAttempts)
#include "tst_cli_attempts.moc"
