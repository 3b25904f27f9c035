// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// kalotrax-cli --formel as a user runs it: the document with the conversion
// before the test of the typed set, the syntax error before anything is
// written, the results, and the document compiled by pdflatex.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "test_util.h"

using TestUtil::CliResult;
using TestUtil::Crlf;
using TestUtil::ReadAll;
using TestUtil::RunCli;

namespace {

QList<QJsonObject> JsonLines(const QByteArray& out) {
  QList<QJsonObject> objects;
  for (const QByteArray& line : out.split('\n')) {
    if (!line.isEmpty()) objects << QJsonDocument::fromJson(line).object();
  }
  return objects;
}

// The conversion of the first set of the formula run below.
const QByteArray FirstConversion = Crlf(
    "\\par\\vspace{5mm}$1$. Umformung\\par\\nopagebreak\n"
    "Die Formel wird zuerst in eine Klauselmenge umgeformt. Sie lautet:\n"
    "\n"
    "{\\raggedright\\medmuskip=4mu\\binoppenalty=0 $X_{1} \\leftrightarrow X_{2}$\\par}\n"
    "\n"
    "\\par\\vspace{5mm}$2$. Umformung\\par\\nopagebreak\n"
    "Jede \"Aquivalenz $A \\leftrightarrow B$ wird durch $(\\neg A \\vee B) \\wedge (A \\vee \\neg B)$ ersetzt:\n"
    "\n"
    "{\\raggedright\\medmuskip=4mu\\binoppenalty=0 $(\\neg X_{1} \\vee X_{2}) \\wedge (X_{1} \\vee \\neg X_{2})$\\par}\n"
    "\n"
    "\\par\\vspace{5mm}$3$. Umformung\\par\\nopagebreak\n"
    "Jedes Glied der Konjunktion wird eine Klausel; ein Literal, das in einem Glied mehrfach vorkommt, steht in "
    "der Klausel nur einmal.\n"
    "\n"
    "\\vspace{5mm}\n");

// The document with every conversion taken out: from a conversion heading
// up to the set's introduction.
QByteArray WithoutConversions(QByteArray document) {
  for (;;) {
    const qsizetype from = document.indexOf("\\par\\vspace{5mm}$1$. Umformung");
    if (from < 0) return document;
    const qsizetype intro = document.indexOf("Die Klauselmenge\r\n", from);
    const qsizetype end = document.indexOf("\\vspace{1cm}", from);
    // A stopped formula has no introduction: its conversion runs to the set's end.
    document.remove(from, (intro < 0 || (end >= 0 && end < intro) ? end : intro) - from);
  }
}

// A formula as the formula display writes it.
QByteArray Shown(const QByteArray& latex) {
  return "{\\raggedright\\medmuskip=4mu\\binoppenalty=0 $" + latex + "$\\par}\n";
}

// A random formula over X1 to X4 as a tree of this test's own, with its text
// and its value.
struct Tree {
  enum Kind { Variable, Not, And, Or, Implies, Equivalent } kind = Variable;
  int variable = 0;
  std::vector<Tree> args;
  QString text;

  template <class Values>
  bool Value(const Values& value) const {
    switch (kind) {
      case Variable:
        return value(variable);
      case Not:
        return !args[0].Value(value);
      case And:
        return args[0].Value(value) && args[1].Value(value);
      case Or:
        return args[0].Value(value) || args[1].Value(value);
      case Implies:
        return !args[0].Value(value) || args[1].Value(value);
      case Equivalent:
        break;
    }
    return args[0].Value(value) == args[1].Value(value);
  }
};

Tree RandomTree(QRandomGenerator& random, int variables, int depth) {
  Tree t;
  if (depth == 0 || random.bounded(3) == 0) {
    t.variable = 1 + random.bounded(variables);
    t.text = QStringLiteral("x%1").arg(t.variable);
    return t;
  }
  t.kind = static_cast<Tree::Kind>(1 + random.bounded(5));
  t.args.push_back(RandomTree(random, variables, depth - 1));
  if (t.kind == Tree::Not) {
    t.text = QStringLiteral("¬") + t.args[0].text;
    return t;
  }
  t.args.push_back(RandomTree(random, variables, depth - 1));
  const char* const ops[] = {"", "", " & ", " | ", " -> ", " <-> "};
  t.text = QLatin1Char('(') + t.args[0].text + QLatin1String(ops[t.kind]) + t.args[1].text + QLatin1Char(')');
  return t;
}

}  // namespace

class TestFormulaCli : public QObject {
  Q_OBJECT

 private slots:
  // The test that follows the conversion is that of the clause set typed.
  void documentAsTyped() {
    QTemporaryDir dir;
    const QByteArray formulas = "x1 <-> x2\n\n  \n(x1 & x2) | -x1\n-(x1 | -x1)\n";
    const CliResult f = RunCli(dir.path(), {"--formel", "-o", "formel"}, formulas);
    QCOMPARE(f.exitCode, 0);
    QCOMPARE(f.out, QByteArray("Klauselmenge 1: erfüllbar\nKlauselmenge 2: erfüllbar\nKlauselmenge 3: unerfüllbar\n"));
    const CliResult t = RunCli(dir.path(), {"-o", "getippt"}, "{-x1, x2}, {x1, -x2}\n{x1, -x1}, {x2, -x1}\n{-x1}, {x1}\n");
    QCOMPARE(t.exitCode, 0);
    QCOMPARE(f.out, t.out);
    const QByteArray formula = ReadAll(dir.filePath("FORMEL.TEX"));
    const QByteArray typed = ReadAll(dir.filePath("GETIPPT.TEX"));
    QCOMPARE(WithoutConversions(formula), typed);
    const QByteArray first = "\\textbf{1. Klauselmenge}\\par\\nopagebreak\r\n";
    QVERIFY(formula.contains(first + FirstConversion + "Die Klauselmenge\r\n"));
    // Each rule only where it changes something: none of the second set's equivalences.
    const qsizetype second = formula.indexOf("\\textbf{2. Klauselmenge}");
    QVERIFY(second > 0);
    QVERIFY(!formula.mid(second).contains("Aquivalenz $A"));
    QCOMPARE(formula.mid(second).count("Umformung\\par"), 6);  // 3 of the second set, 3 of the third
  }

  void syntaxErrorBeforeAnything_data() {
    QTest::addColumn<bool>("json");
    QTest::newRow("lines") << false;
    QTest::newRow("json") << true;
  }
  // Nothing is written, the former document stays, and the place is named,
  // after a comment line as after any other.
  void syntaxErrorBeforeAnything() {
    QFETCH(bool, json);
    QTemporaryDir dir;
    QFile former(dir.filePath("AUSGABE.TEX"));
    QVERIFY(former.open(QIODevice::WriteOnly));
    former.write("former");
    former.close();
    QFile input(dir.filePath("f.txt"));
    QVERIFY(input.open(QIODevice::WriteOnly));
    input.write("x1 -> x2\n# x1 & (\nx1 & (x2 | x3\n");
    input.close();
    QStringList args{"--formel", "f.txt"};
    if (json) args << "--json";
    const CliResult r = RunCli(dir.path(), args);
    QCOMPARE(r.exitCode, 1);
    const QString message = QStringLiteral("f.txt, Zeile 3, Spalte 6: Diese Klammer „(“ wird nicht geschlossen.\n"
                                           "  x1 & (x2 | x3\n"
                                           "       ^");
    QCOMPARE(QString::fromUtf8(r.err), QStringLiteral("kalotrax-cli: ") + message + QLatin1Char('\n'));
    QCOMPARE(ReadAll(dir.filePath("AUSGABE.TEX")), QByteArray("former"));
    if (json) {
      const QList<QJsonObject> objects = JsonLines(r.out);
      QCOMPARE(objects.size(), 1);
      QCOMPARE(objects[0].value("error").toString(), message);
      QCOMPARE(objects[0].value("line").toInt(), 3);
      QCOMPARE(objects[0].value("column").toInt(), 6);
      QVERIFY(objects[0].value("document").isNull());
    } else {
      QCOMPARE(r.out, QByteArray());
    }
  }

  // Every line that cannot be read is listed in the JSON; the message is that
  // of the first, and a line that looks like a clause set says so.
  void everySyntaxErrorListed() {
    QTemporaryDir dir;
    const CliResult r = RunCli(dir.path(), {"--formel", "--json"}, "{x1, x2}\nx1 &\n% x1 &\nx2\n(x3\n");
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.startsWith("kalotrax-cli: Standardeingabe, Zeile 1, Spalte 1: Das Zeichen „{“ gehört nicht zur "
                              "Schreibweise der Formeln. Die Zeile sieht aus wie eine Klauselmenge; Klauselmengen "
                              "werden nicht als Formeln gelesen."),
             r.err.constData());
    QVERIFY(r.err.contains("Klauselmengen liest kalotrax-cli ohne --formel."));
    const QList<QJsonObject> objects = JsonLines(r.out);
    QCOMPARE(objects.size(), 1);
    QList<QPair<int, int>> places;
    const QJsonArray errors = objects[0].value("errors").toArray();
    for (const auto& e : errors) {
      places << qMakePair(e.toObject().value("line").toInt(), e.toObject().value("column").toInt());
      QVERIFY(!e.toObject().value("text").toString().isEmpty());
    }
    QCOMPARE(places, (QList<QPair<int, int>>{{1, 1}, {2, 5}, {5, 1}}));
    QCOMPARE(objects[0].value("line").toInt(), 1);
  }

  // The formula as read in each set's object, a model of all its variables,
  // and the formula whose normal form is too large stopped at once.
  void results() {
    QTemporaryDir dir;
    QStringList pairs;
    for (int i = 0; i < 20; ++i) pairs << QStringLiteral("(x%1 & x%2)").arg(2 * i + 1).arg(2 * i + 2);
    const QByteArray input = "x3 | -x3 | x1 -> x2\n" + pairs.join(QLatin1String(" | ")).toUtf8() + "\n";
    const CliResult r = RunCli(dir.path(), {"--formel", "--json", "--modell"}, input);
    QCOMPARE(r.exitCode, 0);
    const QList<QJsonObject> objects = JsonLines(r.out);
    QCOMPARE(objects.size(), 3);
    QCOMPARE(objects[0].value("formula").toString(), QStringLiteral("X3 ∨ ¬X3 ∨ X1 → X2"));
    QCOMPARE(objects[0].value("verdict").toString(), QStringLiteral("erfüllbar"));
    // X3 is in a clause that the tautology step removes; it has a value all the same.
    QCOMPARE(objects[0].value("model").toObject(), QJsonObject({{"1", 0}, {"2", 1}, {"3", 0}}));
    QCOMPARE(objects[0].value("read").toString(), QStringLiteral("{-x3, x2}, {x3, x2}, {-x1, x2}"));
    QVERIFY(objects[1].contains("read") && objects[1].value("read").isNull());
    QCOMPARE(objects[1].value("verdict").toString(), QStringLiteral("abgebrochen"));
    QCOMPARE(objects[1].value("reason").toString(), QStringLiteral("mehr als 32767 Klauseln"));
    QVERIFY(objects[1].value("formula").toString().startsWith(QStringLiteral("(X1 ∧ X2) ∨ (X3 ∧ X4) ∨")));
    QVERIFY(objects[2].value("error").isNull());
    const QByteArray document = ReadAll(dir.filePath("AUSGABE.TEX"));
    QVERIFY(document.contains(Crlf("\\par\\vspace{5mm}$2$. Umformung\\par\\nopagebreak\n"
                                   "Die konjunktive Normalform h\"atte 1048576 Klauseln, mehr als 32767. Daher wird "
                                   "die Umformung hier abgebrochen, und die Formel wird nicht getestet.\n"
                                   "\\vspace{1cm}\n")));

    const CliResult lines = RunCli(dir.path(), {"--formel", "--modell"}, input);
    QCOMPARE(lines.out, QByteArray("Klauselmenge 1: erfüllbar mit X1=0, X2=1, X3=0\n"
                                   "Klauselmenge 2: abgebrochen (mehr als 32767 Klauseln)\n"));
  }

  // A question: the conversion begins with what is tested and why, the
  // answer follows the closing step, and the verdict line adds it.
  void questions_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("verdict");
    QTest::addColumn<QByteArray>("first");   // the text of the first conversion step
    QTest::addColumn<QByteArray>("answer");  // the paragraph after the closing step
    QTest::newRow("follows") << QByteArray("x1 -> x2; x1 |= x2") << QByteArray("unerfüllbar (folgt)")
                             << QByteArray("Ob $G$ aus $F_{1}$ und $F_{2}$ folgt, wird gepr\"uft, indem $F_{1} \\wedge "
                                           "F_{2} \\wedge \\neg G$ auf Unerf\"ullbarkeit getestet wird. Dabei ist "
                                           "$F_{1}$ die Formel\n\n" + Shown("X_{1} \\rightarrow X_{2}") +
                                           "\n$F_{2}$ die Formel\n\n" + Shown("X_{1}") + "\nund $G$ die Formel\n\n" +
                                           Shown("X_{2}") + "\n")
                             << QByteArray("Daher folgt $G$ aus $F_{1}$ und $F_{2}$.");
    QTest::newRow("does not follow") << QByteArray("x1 | x2 ⊨ x1") << QByteArray("erfüllbar (folgt nicht)")
                                     << QByteArray("Ob $G$ aus $F$ folgt, wird gepr\"uft, indem $F \\wedge \\neg G$ "
                                                   "auf Unerf\"ullbarkeit getestet wird. Dabei ist $F$ die Formel\n\n" +
                                                   Shown("X_{1} \\vee X_{2}") + "\nund $G$ die Formel\n\n" +
                                                   Shown("X_{1}") + "\n")
                                     << QByteArray("$G$ folgt nicht aus $F$. Ein Gegenbeispiel ist $X_{1} = 0$, "
                                                   "$X_{2} = 1$.");
    QTest::newRow("names") << QByteArray("q |= p1 -> q") << QByteArray("unerfüllbar (folgt)")
                           << QByteArray("Ob $G$ aus $F$ folgt, wird gepr\"uft, indem $F \\wedge \\neg G$ "
                                         "auf Unerf\"ullbarkeit getestet wird. Dabei ist $F$ die Formel\n\n" +
                                         Shown("q") + "\nund $G$ die Formel\n\n" + Shown("p_{1} \\rightarrow q") + "\n")
                           << QByteArray("Daher folgt $G$ aus $F$.");
    QTest::newRow("names, a counterexample") << QByteArray("|= B -> a") << QByteArray("erfüllbar (nicht allgemeingültig)")
                                             << QByteArray("Ob $F$ allgemeing\"ultig ist, wird gepr\"uft, indem $\\neg F$ auf "
                                                           "Unerf\"ullbarkeit getestet wird. Dabei ist $F$ die Formel\n\n" +
                                                           Shown("B \\rightarrow a") + "\n")
                                             << QByteArray("$F$ ist nicht allgemeing\"ultig; sie ist falsch f\"ur $a = 0$, $B = 1$.");
    QTest::newRow("valid") << QByteArray("|= x1 | -x1") << QByteArray("unerfüllbar (allgemeingültig)")
                           << QByteArray("Ob $F$ allgemeing\"ultig ist, wird gepr\"uft, indem $\\neg F$ auf "
                                         "Unerf\"ullbarkeit getestet wird. Dabei ist $F$ die Formel\n\n" +
                                         Shown("X_{1} \\vee \\neg X_{1}") + "\n")
                           << QByteArray("Daher ist $F$ allgemeing\"ultig.");
    QTest::newRow("not valid") << QByteArray("|= x2 -> x1") << QByteArray("erfüllbar (nicht allgemeingültig)")
                               << QByteArray("Ob $F$ allgemeing\"ultig ist, wird gepr\"uft, indem $\\neg F$ auf "
                                             "Unerf\"ullbarkeit getestet wird. Dabei ist $F$ die Formel\n\n" +
                                             Shown("X_{2} \\rightarrow X_{1}") + "\n")
                               << QByteArray("$F$ ist nicht allgemeing\"ultig; sie ist falsch f\"ur $X_{1} = 0$, "
                                             "$X_{2} = 1$.");
  }
  void questions() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, verdict);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, answer);
    QTemporaryDir dir;
    const CliResult r = RunCli(dir.path(), {"--formel"}, line + "\n");
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, "Klauselmenge 1: " + verdict + "\n");
    const QByteArray document = ReadAll(dir.filePath("AUSGABE.TEX"));
    const QByteArray head = Crlf("\\par\\vspace{5mm}$1$. Umformung\\par\\nopagebreak\n" + first +
                                 "\\par\\vspace{5mm}$2$. Umformung\\par\\nopagebreak\n"
                                 "Die Formel wird zuerst in eine Klauselmenge umgeformt. Sie lautet:\n");
    QVERIFY2(document.contains(head), document.constData());
    QVERIFY2(document.contains(Crlf("erf\"ullbar.\n\\par\\vspace{5mm}" + answer + "\n\\end{document}\n")),
             document.constData());
  }

  // Questions of random formulas answered as their truth tables answer them,
  // each counterexample making the premises true and the conclusion false:
  // formulas built, written and evaluated here, apart from the program.
  void questionsAgainstTruthTables() {
    QRandomGenerator random(20270102);
    QByteArray input;
    std::vector<std::vector<Tree>> premises;
    std::vector<Tree> conclusions;
    for (int n = 0; n < 150; ++n) {
      const int variables = 1 + random.bounded(4);
      const int count = random.bounded(4);  // 0: is the conclusion valid?
      std::vector<Tree> p;
      QStringList texts;
      for (int i = 0; i < count; ++i) {
        p.push_back(RandomTree(random, variables, 3));
        texts << p.back().text;
      }
      conclusions.push_back(RandomTree(random, variables, 3));
      premises.push_back(p);
      const QByteArray entails = random.bounded(2) == 0 ? " |= " : "⊨";
      input += texts.join(QLatin1String(random.bounded(2) == 0 ? "; " : ", ")).toUtf8() +
               (count == 0 ? entails.trimmed() + " " : entails) + conclusions.back().text.toUtf8() + "\n";
    }
    QTemporaryDir dir;
    const CliResult r = RunCli(dir.path(), {"--formel", "--json", "--modell"}, input);
    QCOMPARE(r.exitCode, 0);
    const QList<QJsonObject> objects = JsonLines(r.out);
    QCOMPARE(objects.size(), qsizetype(conclusions.size()) + 1);
    int counterexamples = 0;
    for (std::size_t i = 0; i < conclusions.size(); ++i) {
      const QJsonObject& o = objects[qsizetype(i)];
      const std::vector<Tree>& p = premises[i];
      QCOMPARE(o.value("question").toString(), p.empty() ? QStringLiteral("allgemeingültig") : QStringLiteral("folgt"));
      // Yes, when no assignment makes the premises true and the conclusion false.
      bool yes = true;
      for (unsigned values = 0; values < 16; ++values) {
        const auto value = [values](int v) { return ((values >> (v - 1)) & 1U) != 0; };
        if (std::all_of(p.begin(), p.end(), [&](const Tree& t) { return t.Value(value); }) &&
            !conclusions[i].Value(value)) {
          yes = false;
        }
      }
      QCOMPARE(o.value("answer").toBool(), yes);
      QCOMPARE(o.value("verdict").toString(), yes ? QStringLiteral("unerfüllbar") : QStringLiteral("erfüllbar"));
      if (yes) continue;
      ++counterexamples;
      const QJsonObject model = o.value("model").toObject();
      const auto value = [&model](int v) { return model.value(QString::number(v)).toInt() == 1; };
      QVERIFY(std::all_of(p.begin(), p.end(), [&](const Tree& t) { return t.Value(value); }));
      QVERIFY(!conclusions[i].Value(value));
    }
    QVERIFY(counterexamples > 20 && counterexamples < 130);
  }

  void usage() {
    QTemporaryDir dir;
    const CliResult r = RunCli(dir.path(), {"--formel", "--dimacs", "a.cnf"});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.contains("--formel und --dimacs"));
  }

  // Long formulas of every step, broken across lines, and a stopped one,
  // compiled by the real pdflatex.
  void compiled() {
    for (const char* tool : {"pdflatex", "pdftotext"}) {
      QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
    }
    QTemporaryDir dir;
    QStringList parts;
    for (int i = 1; i <= 4; ++i) parts << QStringLiteral("(x%1 <-> -x%2)").arg(i).arg(i + 1);
    QStringList pairs;
    for (int i = 0; i < 16; ++i) pairs << QStringLiteral("(x%1 & x%2)").arg(2 * i + 1).arg(2 * i + 2);
    const QByteArray input = (parts.join(" & ") + " -> x40 | x41\n" + pairs.join(" | ") + "\n").toUtf8();
    const CliResult r = RunCli(dir.path(), {"--formel", "--pdf", "-o", "umformung"}, input);
    QVERIFY2(r.err.startsWith("kalotrax-cli: PDF geschrieben: UMFORMUNG.PDF (") && r.err.count('\n') == 1,
             r.err.constData());
    QCOMPARE(r.exitCode, 0);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {dir.filePath("UMFORMUNG.PDF"), QStringLiteral("-")});
    QVERIFY(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_C);
    for (const char* part : {"1. Klauselmenge", "5. Umformung", "konjunktive Normalform", "1. Schritt",
                             "2. Klauselmenge", "Die konjunktive Normalform hätte 65536 Klauseln"}) {
      QVERIFY2(text.contains(QString::fromUtf8(part)), part);
    }
  }

  // The conversion steps' formulas stay within the text width however long
  // a run of negations or parentheses without an operator (pdflatex's log
  // has no overfull line), and the set's introduction stands a step's space
  // apart from the last conversion step (the PDF's word boxes).
  void typesetWithinThePage_data() {
    QTest::addColumn<QByteArray>("formula");
    QTest::addColumn<bool>("tested");  // converted whole, so that the test's introduction follows
    QByteArray opened = "x1";
    for (int i = 2; i <= 400; ++i) opened += " <-> x" + QByteArray::number(1 + i % 99);
    QByteArray closed;
    for (int i = 1; i < 300; ++i) closed += "x" + QByteArray::number(1 + i % 99) + " <-> (";
    closed += "x1 <-> x2" + QByteArray(299, ')');
    QTest::newRow("an ordinary formula") << QByteArray("(x1 -> x2) & (x2 -> x3) & x1 & -x3") << true;
    QTest::newRow("70 negations") << QByteArray(70, '-') + "x1 & x2" << true;
    QTest::newRow("1000 negations") << QByteArray(1000, '-') + "x1" << true;
    QTest::newRow("399 parentheses opened in a row") << opened << false;
    QTest::newRow("299 parentheses closed in a row") << closed << false;
  }
  void typesetWithinThePage() {
    QFETCH(QByteArray, formula);
    QFETCH(bool, tested);
    QTemporaryDir dir;
    const CliResult r = RunCli(dir.path(), {"--formel", "-o", "f"}, formula + "\n");
    QCOMPARE(r.exitCode, 0);
    QProcess tex;
    tex.setWorkingDirectory(dir.path());
    tex.start(QStringLiteral("pdflatex"), {"-interaction=nonstopmode", "-halt-on-error", "F.TEX"});
    QVERIFY(tex.waitForFinished(120000));
    QCOMPARE(tex.exitCode(), 0);
    const QByteArray log = ReadAll(dir.filePath("F.log"));
    QVERIFY(log.contains("Output written on F.pdf"));
    const qsizetype overfull = log.indexOf("Overfull \\hbox");
    QVERIFY2(overfull < 0, log.mid(overfull, 200).constData());
    if (!tested) return;
    // The last conversion step ends in "einmal."; the introduction's "Die" begins the next line.
    QProcess boxes;
    boxes.start(QStringLiteral("pdftotext"), {"-bbox", dir.filePath("F.pdf"), "-"});
    QVERIFY(boxes.waitForFinished(60000));
    const QString words = QString::fromUtf8(boxes.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]*)</word>)re"));
    double end = -1;
    double gap = -1;
    for (auto it = word.globalMatch(words); it.hasNext() && gap < 0;) {
      const QRegularExpressionMatch m = it.next();
      if (m.captured(3) == QLatin1String("einmal.")) end = m.captured(2).toDouble();
      else if (end >= 0 && m.captured(3) == QLatin1String("Die")) gap = m.captured(1).toDouble() - end;
    }
    // 5 mm are 14.2 pt; a paragraph's next line alone leaves about 3 pt.
    QVERIFY2(gap > 14, qPrintable(QString::number(gap)));
  }
};

QTEST_GUILESS_MAIN(TestFormulaCli)
#include "tst_formula_cli.moc"
