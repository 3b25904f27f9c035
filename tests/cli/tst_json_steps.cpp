// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of each set as values in its JSON object (--json --schritte),
// held against the paragraphs of the document written in the same run.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "cli/json_objects.h"
#include "test_util.h"

using TestUtil::RunCli;

namespace {

// A rendered clause set, "$\{\{X_{1},\:\neg X_{2}\},\:\{\}\}$", as JSON clauses.
QJsonArray ClausesOf(QByteArray f) {
  f.replace("$\\par $", "");
  f = f.mid(3, f.size() - 6);  // "$\{" ... "\}$"
  QJsonArray clauses;
  if (f.isEmpty()) return clauses;
  f = f.mid(2, f.size() - 4);
  f.replace("\\},\\:\\{", "\n");
  for (QByteArray c : f.split('\n')) {
    QJsonArray clause;
    if (!c.isEmpty()) {
      for (QByteArray l : c.replace(",\\:", "\n").split('\n')) {
        const bool negated = l.startsWith("\\neg ");
        if (negated) l.remove(0, 5);
        const int v = l.mid(3, l.size() - 4).toInt();
        clause.append(negated ? -v : v);
      }
    }
    clauses.append(clause);
  }
  return clauses;
}

// The steps of the document's paragraphs, as the JSON would give them:
// the kind from the sentence, the variable from its first X, the clauses
// from the formula that follows.
QList<QJsonArray> StepsOfDocument(const QByteArray& document) {
  QList<QJsonArray> sets;
  const QByteArrayList lines = document.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QByteArray line = lines[i].trimmed();
    if (line == "Die Klauselmenge") sets.push_back({});
    if (line != "\\schritt") continue;
    const QByteArray sentence = lines[i + 1].trimmed();
    QJsonObject step;
    const auto x = sentence.indexOf("$X_{");
    const int variable = x < 0 ? 0 : sentence.mid(x + 4, sentence.indexOf('}', x) - x - 4).toInt();
    QString kind = QStringLiteral("ende");
    if (sentence.startsWith("Die Klauseln, in denen")) kind = QStringLiteral("tautologie");
    if (sentence.contains("kommt in einigen Klauseln")) kind = QStringLiteral("resolution");
    if (sentence.contains("kommt nur")) kind = QStringLiteral("rein");
    step[QLatin1String("kind")] = kind;
    step[QLatin1String("variable")] = kind == QLatin1String("tautologie") || (kind == QLatin1String("ende") && variable == 0)
                                          ? QJsonValue() : QJsonValue(variable);
    step[QLatin1String("clauses")] = kind == QLatin1String("ende") ? QJsonArray() : ClausesOf(lines[i + 3].trimmed());
    step[QLatin1String("more")] = 0;
    if (kind == QLatin1String("rein")) step[QLatin1String("value")] = sentence.contains("kommt nur positiv") ? 1 : 0;
    sets.back().append(step);
  }
  return sets;
}

// The introductions' sets ("Die Klauselmenge", then the set), as JSON clauses.
QList<QJsonArray> GivenOfDocument(const QByteArray& document) {
  QList<QJsonArray> sets;
  const QByteArrayList lines = document.split('\n');
  for (qsizetype i = 0; i + 2 < lines.size(); ++i) {
    if (lines[i].trimmed() == "Die Klauselmenge") sets.push_back(ClausesOf(lines[i + 2].trimmed()));
  }
  return sets;
}

// The value of a formula of the JSON ("conversion") under the assignment
// whose bit k-1 is the value of X_k.
bool Value(const QJsonValue& f, unsigned bits) {
  if (f.isDouble()) {
    const int l = f.toInt();
    const bool x = ((bits >> (std::abs(l) - 1)) & 1U) != 0;
    return l > 0 ? x : !x;
  }
  const QJsonObject o = f.toObject();
  const QString op = o.keys().value(0);
  if (op == QLatin1String("not")) return !Value(o[op], bits);
  const QJsonArray a = o[op].toArray();
  if (op == QLatin1String("implies")) return !Value(a[0], bits) || Value(a[1], bits);
  if (op == QLatin1String("equivalent")) return Value(a[0], bits) == Value(a[1], bits);
  const bool all = op == QLatin1String("and");
  for (const auto& g : a) {
    if (Value(g, bits) != all) return !all;
  }
  return all;
}

// The value of clauses under the same assignment.
bool ValueOfClauses(const QJsonArray& clauses, unsigned bits) {
  for (const auto& c : clauses) {
    bool any = false;
    for (const auto& l : c.toArray()) any = any || Value(l, bits);
    if (!any) return false;
  }
  return true;
}

}  // namespace

class TestJsonSteps : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

 private slots:
  void stepsAreTheDocumentsParagraphs_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("sets") << QStringList{} << QByteArray("{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\n{x1}, {-x1}\n"
                                                         "{x1, -x1}, {x2, x3}, {-x2}\n\n\n{x100}, {x1}\n");
    QTest::newRow("several empty clauses") << QStringList{} << QByteArray("{x1}, {-x1}, {x2}, {-x2}\n");
    QTest::newRow("stopped in a resolution") << QStringList{} << [] {
      QByteArray limit;
      for (int i = 0; i < 182; ++i) limit += "{x1, x" + QByteArray::number(2 + i % 90) + "}, {-x1}, ";
      return limit + "{x3}\n";
    }();
    QTest::newRow("formulas") << QStringList{"--formel"} << QByteArray("(x1 -> x2) & (x2 -> x3) & x1 & -x3\nx1 | -x2\n");
    QTest::newRow("dimacs") << QStringList{"--dimacs", "-"} << QByteArray("p cnf 3 3\n1 -2 0\n2 3 0\n-1 0\n");
  }
  void stepsAreTheDocumentsParagraphs() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    const TestUtil::CliResult r = RunCli(dir_.path(), QStringList{"--json", "--schritte", "-o", "-"} + args, input);
    QCOMPARE(r.exitCode, 0);
    const QList<QJsonObject> sets = SetObjects(r.err);
    const QList<QJsonArray> expected = StepsOfDocument(r.out);
    QCOMPARE(sets.size(), expected.size());
    const QList<QJsonArray> given = GivenOfDocument(r.out);
    QCOMPARE(given.size(), expected.size());
    for (qsizetype i = 0; i < sets.size(); ++i) {
      QCOMPARE(sets[i][QLatin1String("steps")].toArray(), expected[i]);
      QCOMPARE(sets[i][QLatin1String("given")].toArray(), given[i]);
    }
    // The document is the one written without the option.
    QCOMPARE(r.out, RunCli(dir_.path(), QStringList{"-o", "-"} + args, input).out);
  }

  void stepOfTheExample() {
    const TestUtil::CliResult r = RunCli(dir_.path(), {"--json", "--schritte", "-o", "j"}, "{x1}, {-x1}\n");
    const QJsonArray steps = SetObjects(r.out).value(0)[QLatin1String("steps")].toArray();
    QCOMPARE(steps, QJsonDocument::fromJson(R"([{"kind": "resolution", "variable": 1, "clauses": [[]], "more": 0},
                                                {"kind": "ende", "variable": null, "clauses": [], "more": 0}])")
                        .array());
  }

  // The JSON holds 500 clauses of a step and counts the rest; the document holds them all.
  void atMost500ClausesAStep() {
    const QByteArray input = "{x1}, " + QByteArray("{x2, -x3}, ").repeated(600) + "{x3}\n";
    const TestUtil::CliResult r = RunCli(dir_.path(), {"--json", "--schritte", "-o", "-"}, input);
    const QJsonObject first = SetObjects(r.err).value(0)[QLatin1String("steps")].toArray().first().toObject();
    QCOMPARE(first[QLatin1String("kind")].toString(), QStringLiteral("rein"));
    QCOMPARE(first[QLatin1String("clauses")].toArray().size(), 500);
    QCOMPARE(first[QLatin1String("more")].toInt(), 101);
    // 600 in the introduction, 600 after the first step.
    QCOMPARE(int(r.out.count("\\{X_{2},\\:\\neg X_{3}\\}")), 1200);
  }

  // Made ahead on threads, the sets carry the same steps (and worked
  // solution) as made in turn, and the document is the same.
  void sameStepsAhead_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("steps") << QStringList{"--json", "--schritte"};
    QTest::newRow("worked solution") << QStringList{"--json", "--schritte", "--loesungsweg"};
  }
  void sameStepsAhead() {
    QFETCH(QStringList, args);
    QByteArray input;
    for (int i = 0; i < 3000; ++i) input += "{x1, -x2}, {x2, x" + QByteArray::number(3 + i % 50) + "}, {-x1}\n";
    const auto run = [&](const char* threads) {
      const TestUtil::CliResult r = RunCli(dir_.path(), args + QStringList{"--threads", threads, "-o", "-"}, input);
      return r.out + r.err;
    };
    const QByteArray inTurn = run("1");
    QVERIFY(inTurn.contains("\"steps\""));
    QCOMPARE(run("4"), inTurn);
  }

  // A formula's conversion steps: one for each numbered conversion of the
  // document, in its order, each formula equivalent to the formula as read
  // (by its truth table), the normal form's clauses the set as read.
  void conversionSteps_data() {
    QTest::addColumn<QByteArray>("formula");
    QTest::addColumn<QStringList>("kinds");
    QTest::newRow("every rule") << QByteArray("(x1 -> x2) & (x2 <-> -x3) | !(x1 & x3)")
                                << QStringList{"gelesen", "aequivalenzen", "implikationen", "negationen",
                                               "distribution", "klauseln"};
    QTest::newRow("already a normal form") << QByteArray("(x1 | -x2) & x3") << QStringList{"gelesen", "klauseln"};
    QTest::newRow("double negation") << QByteArray("!!(x1 & !(x2 | x3))")
                                     << QStringList{"gelesen", "negationen", "klauseln"};
    QTest::newRow("nested implications") << QByteArray("x1 -> (x2 -> x3) -> x4")
                                         << QStringList{"gelesen", "implikationen", "negationen", "distribution",
                                                        "klauseln"};
    QTest::newRow("question") << QByteArray("x1; x1 -> x2 |= x2")
                              << QStringList{"frage", "gelesen", "implikationen", "klauseln"};
  }
  void conversionSteps() {
    QFETCH(QByteArray, formula);
    QFETCH(QStringList, kinds);
    const TestUtil::CliResult r = RunCli(dir_.path(), {"--formel", "--json", "--schritte", "-o", "-"}, formula + "\n");
    QCOMPARE(r.exitCode, 0);
    const QJsonObject set = SetObjects(r.err).value(0);
    const QJsonArray conversion = set[QLatin1String("conversion")].toArray();
    QStringList got;
    for (const auto& step : conversion) got << step[QLatin1String("kind")].toString();
    QCOMPARE(got, kinds);
    QCOMPARE(int(r.out.count("$. Umformung")), int(conversion.size()));
    const qsizetype first = kinds.indexOf(QStringLiteral("gelesen"));
    const QJsonValue asRead = conversion[first][QLatin1String("formula")];
    for (unsigned bits = 0; bits < 16; ++bits) {
      for (qsizetype i = first; i + 1 < conversion.size(); ++i) {
        QCOMPARE(Value(conversion[i][QLatin1String("formula")], bits), Value(asRead, bits));
      }
      QCOMPARE(ValueOfClauses(set[QLatin1String("given")].toArray(), bits), Value(asRead, bits));
    }
    if (kinds.first() == QLatin1String("frage")) {
      // F1 and F2 entail G: tested is F1 ∧ F2 ∧ ¬G.
      const QJsonObject question = conversion[0].toObject();
      QCOMPARE(question[QLatin1String("premises")].toArray().size(), 2);
      for (unsigned bits = 0; bits < 16; ++bits) {
        bool tested = !Value(question[QLatin1String("conclusion")], bits);
        for (const auto& p : question[QLatin1String("premises")].toArray()) tested = tested && Value(p, bits);
        QCOMPARE(Value(asRead, bits), tested);
      }
    }
    QCOMPARE(r.out, RunCli(dir_.path(), {"--formel", "-o", "-"}, formula + "\n").out);
  }

  // A conversion that stops says at which step, with the count and the limit;
  // a step's formula beyond the literals kept is null, with its count.
  void conversionStopsAndLongFormulas() {
    QByteArray pairs;
    for (int i = 1; i <= 40; i += 2) pairs += (i > 1 ? " | " : "") + QByteArray("(x") + QByteArray::number(i) + " & x" +
                                               QByteArray::number(i + 1) + ")";
    QByteArray chain = "x1";
    for (int i = 0; i < 2100; ++i) chain += " | x" + QByteArray::number(1 + i % 99);
    const TestUtil::CliResult r = RunCli(dir_.path(), {"--formel", "--json", "--schritte", "-o", "j"}, pairs + "\n" + chain + "\n");
    const QList<QJsonObject> sets = SetObjects(r.out);
    QCOMPARE(sets.size(), 2);
    QCOMPARE(sets[0][QLatin1String("conversion")].toArray().last().toObject(),
             QJsonDocument::fromJson(R"({"kind": "abbruch", "step": "distribution", "unit": "klauseln",
                                         "count": 1048576, "limit": 32767})").object());
    const QJsonObject long_ = sets[1][QLatin1String("conversion")].toArray().first().toObject();
    QVERIFY(long_[QLatin1String("formula")].isNull());
    QCOMPARE(long_[QLatin1String("literals")].toInt(), 2101);
  }

  // --schritte-bis N: the first N objects are those of the run with every
  // set's details, the later ones those of the run without them (what
  // --schritte and --loesungsweg add left out, so said); the document is the same.
  void detailsOfTheFirstSets_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("upTo");
    QTest::addColumn<QByteArray>("input");
    const QByteArray sets = "{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\n{x1}, {-x1}\n{x1, -x1}, {x2, x3}, {-x2}\n{x100}\n";
    QTest::newRow("steps") << QStringList{} << "2" << sets;
    QTest::newRow("worked solution") << QStringList{"--loesungsweg"} << "1" << sets;
    QTest::newRow("none") << QStringList{"--loesungsweg"} << "0" << sets;
    QTest::newRow("more than there are") << QStringList{} << "9" << sets;
    QTest::newRow("formulas") << QStringList{"--formel", "--loesungsweg"} << "1"
                              << QByteArray("(x1 -> x2) & x1 & -x2\nx1 | -x2\n");
    QByteArray ahead;
    for (int i = 0; i < 3000; ++i) ahead += "{x1, -x2}, {x2, x" + QByteArray::number(3 + i % 50) + "}, {-x1}\n";
    QTest::newRow("made ahead") << QStringList{"--loesungsweg", "--threads=4"} << "200" << ahead;
  }
  void detailsOfTheFirstSets() {
    QFETCH(QStringList, args);
    QFETCH(QString, upTo);
    QFETCH(QByteArray, input);
    const QStringList options = QStringList{"--json", "--modell", "-o", "-"} + args;
    const TestUtil::CliResult cut = RunCli(dir_.path(), options + QStringList{"--schritte", "--schritte-bis", upTo}, input);
    QCOMPARE(cut.exitCode, 0);
    const QList<QJsonObject> all = SetObjects(RunCli(dir_.path(), options + QStringList{"--schritte"}, input).err);
    QStringList plainOptions = options;
    plainOptions.removeAll(QStringLiteral("--loesungsweg"));
    const TestUtil::CliResult plain = RunCli(dir_.path(), plainOptions, input);
    const QList<QJsonObject> without = SetObjects(plain.err);
    const QList<QJsonObject> sets = SetObjects(cut.err);
    QCOMPARE(sets.size(), all.size());
    QVERIFY(all.first().contains(QLatin1String("steps")));
    for (qsizetype i = 0; i < sets.size(); ++i) {
      QJsonObject expected = i < upTo.toInt() ? all[i] : without[i];
      if (i >= upTo.toInt()) expected[QLatin1String("detailsOmitted")] = true;
      QCOMPARE(sets[i], expected);
    }
    QCOMPARE(cut.out, RunCli(dir_.path(), options, input).out);
  }

  void stepsOnlyWithJson() {
    const TestUtil::CliResult r = RunCli(dir_.path(), {"--schritte"}, "{x1}\n");
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains("--schritte gilt nur zusammen mit --json."), r.err.constData());
  }
};

QTEST_GUILESS_MAIN(TestJsonSteps)
#include "tst_json_steps.moc"
