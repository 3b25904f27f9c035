// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The worked solution (--loesungsweg) held against checks written apart from
// the engine: a proof checker that knows only the rule of resolution, the
// reasons of an assignment replayed on the steps, truth tables; and the
// document compiled by the real pdflatex.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "cli/json_objects.h"
#include "test_util.h"

using TestUtil::RunCli;

namespace {

using Clause = std::set<int>;
using Clauses = std::vector<Clause>;

// Clauses become sets of signed variable numbers, so the order of the literals and repeated ones
// play no part when two clauses are compared. A value that is not an array reads as the empty
// clause.
Clause ClauseOf(const QJsonValue& v) {
  Clause c;
  for (const QJsonValue l : v.toArray()) c.insert(l.toInt());
  return c;
}

// The set as read, "{x1, -x2}, {x3}", as the JSON's "read" gives it.
Clauses ReadSet(const QString& read) {
  // Splits at the closing braces: "{x1, -x2}, {x3}" gives "{x1, -x2" and ", {x3", which shrink to
  // "1, -2" and ", 3" and then to the sets {-2, 1} and {3}. Only names of the form x and a number
  // can be read this way, and the text has to end at its last brace, since a blank rest would
  // count as one more empty clause.
  Clauses set;
  for (QString c : read.split(QLatin1Char('}'), Qt::SkipEmptyParts)) {
    c.remove(QLatin1Char('{')).remove(QLatin1Char('x'));
    // An empty clause leaves nothing but the comma that separates it from the clause before, or
    // nothing at all when it comes first. It has to be kept, as a proof may cite it as a given
    // line.
    if (c.trimmed() == QLatin1String(",") || c.trimmed().isEmpty()) {
      set.push_back({});  // "{}"
      continue;
    }
    Clause clause;
    for (const QString& l : c.split(QLatin1Char(','), Qt::SkipEmptyParts)) clause.insert(l.trimmed().toInt());
    set.push_back(clause);
  }
  return set;
}

// Literals are non-zero numbers and the sign is the negation, so looking up -l finds the opposite
// literal.
bool Tautology(const Clause& c) {
  return std::any_of(c.begin(), c.end(), [&c](int l) { return c.count(-l) != 0; });
}

// What is wrong with `proof` as a resolution proof of the empty clause
// from `read`; empty when nothing is.
QString ProofFault(const QJsonArray& proof, const Clauses& read) {
  // Works in two passes. The first goes forward, checks each line against the given clauses or
  // against its two parents, and notes the parents in `from`; the second goes backward from the
  // last line and finds lines that contribute nothing. The text returned names the first fault
  // met. An empty array is refused here, so that lines.back() exists further down.
  if (proof.isEmpty()) return QStringLiteral("kein Beweis");
  std::vector<Clause> lines;
  std::vector<std::pair<int, int>> from;
  for (qsizetype i = 0; i < proof.size(); ++i) {
    const QJsonObject line = proof[i].toObject();
    if (line[QLatin1String("line")].toInt() != i + 1) return QStringLiteral("Zeile %1 falsch nummeriert").arg(i + 1);
    const Clause c = ClauseOf(line[QLatin1String("clause")]);
    // A null "from" marks a given clause. It must be one of the clauses read and no tautology; the
    // pair (0, 0) records that it has no parents, which no real line number can be mistaken for,
    // as these start at 1.
    if (line[QLatin1String("from")].isNull()) {
      if (std::find(read.begin(), read.end(), c) == read.end() || Tautology(c)) {
        return QStringLiteral("Zeile %1 ist keine gegebene Klausel").arg(i + 1);
      }
      from.emplace_back(0, 0);
    } else {
      const QJsonArray f = line[QLatin1String("from")].toArray();
      const int a = f[0].toInt();
      const int b = f[1].toInt();
      const int k = line[QLatin1String("variable")].toInt();
      // i counts from 0, so the lines already checked are 1 to i and the present one is i + 1.
      // Parents beyond i would be the line itself or a later one, and would index past the end of
      // `lines`. A missing parent reads as 0 and is refused here too.
      if (a < 1 || b < 1 || a > i || b > i) return QStringLiteral("Zeile %1 kommt nicht aus früheren").arg(i + 1);
      const Clause& ca = lines[static_cast<std::size_t>(a - 1)];
      const Clause& cb = lines[static_cast<std::size_t>(b - 1)];
      // One parent must hold k and the other -k, in either order. Comparing the resolvent alone
      // would not do: {x1, x2} and {x1, x3} merged and stripped of x1 give {x2, x3}, which does
      // not follow from them.
      const bool opposite = (ca.count(k) && cb.count(-k)) || (ca.count(-k) && cb.count(k));
      Clause r;
      for (int l : ca) r.insert(l);
      for (int l : cb) r.insert(l);
      r.erase(k);
      r.erase(-k);
      if (!opposite || r != c) return QStringLiteral("Zeile %1 ist nicht die Resolvente").arg(i + 1);
      from.emplace_back(a, b);
    }
    lines.push_back(c);
  }
  // Only the empty clause as the last line makes this a refutation; sound steps that end in any
  // other clause prove nothing about the whole set.
  if (!lines.back().empty()) return QStringLiteral("die letzte Zeile ist nicht leer");
  std::vector<bool> used(lines.size(), false);
  used.back() = true;
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (!used[i] || from[i].first == 0) continue;
    used[static_cast<std::size_t>(from[i].first - 1)] = used[static_cast<std::size_t>(from[i].second - 1)] = true;
  }
  if (std::find(used.begin(), used.end(), false) != used.end()) return QStringLiteral("eine Zeile wird nicht gebraucht");
  return {};
}

// A literal counts as true only if its variable already has a value: with x3 = 0 the literal -3 is
// true and 3 is not, and with no entry for x3 neither is. ReasonFault relies on this while its
// values are still incomplete. The empty clause is never true.
bool True(const Clause& c, const std::map<int, int>& value) {
  return std::any_of(c.begin(), c.end(), [&](int l) {
    const auto v = value.find(std::abs(l));
    return v != value.end() && (v->second == 1) == (l > 0);
  });
}

// Satisfiable by a truth table over its variables.
bool Satisfiable(const Clauses& set) {
  // Collects the distinct variables and tries each of the 2^n rows, where bit i of `bits` is the
  // value of the i-th variable. The shift limits it to fewer than 32 variables; RandomSets passes
  // at most 6, so at most 64 rows. Without variables there is one row, which an empty set passes
  // and a set with the empty clause does not.
  std::vector<int> vars;
  for (const Clause& c : set)
    for (int l : c) vars.push_back(std::abs(l));
  std::sort(vars.begin(), vars.end());
  vars.erase(std::unique(vars.begin(), vars.end()), vars.end());
  for (std::uint32_t bits = 0; bits < (1U << vars.size()); ++bits) {
    std::map<int, int> value;
    for (std::size_t i = 0; i < vars.size(); ++i) value[vars[i]] = ((bits >> i) & 1U) != 0 ? 1 : 0;
    if (std::all_of(set.begin(), set.end(), [&](const Clause& c) { return True(c, value); })) return true;
  }
  return false;
}

// The clauses before step `step` (from 1): those the step before left, or the set as read.
Clauses Before(const QJsonArray& steps, int step, const Clauses& read) {
  // The "clauses" of a step are those left after it, so the clauses before step 2 are found in
  // steps[0], hence the index step - 2. Step 1 has no predecessor and starts from the set as read.
  if (step == 1) return read;
  Clauses set;
  for (const QJsonValue c : steps[step - 2].toObject()[QLatin1String("clauses")].toArray()) set.push_back(ClauseOf(c));
  return set;
}

// What is wrong with the reasons of a satisfiable set's assignment; empty
// when each value follows from its reason and all make the set true.
QString ReasonFault(const QJsonObject& set, const Clauses& read) {
  // Replays the assignment in the order in which it is listed. Each value is judged only by the
  // values listed before it, which are collected in `value`, so a reason cannot lean on something
  // decided later. At the end the complete assignment is tried on the clauses as read.
  const QJsonArray steps = set[QLatin1String("steps")].toArray();
  std::map<int, int> value;  // the values fixed so far
  // Larger than the number of any step, so that the first entry with a step passes the test for
  // descending order.
  int lastStep = 1 << 30;
  for (const QJsonValue entry : set[QLatin1String("assignment")].toArray()) {
    const QJsonObject a = entry.toObject();
    const int x = a[QLatin1String("variable")].toInt();
    const int v = a[QLatin1String("value")].toInt();
    const QString reason = a[QLatin1String("reason")].toString();
    const QString where = QStringLiteral("X%1: ").arg(x);
    if (reason == QLatin1String("frei")) {
      // A free variable gets 0 and names no step. It leaves lastStep alone, so it may stand
      // anywhere in the list, as long as the values its eliminated clauses need come before it.
      if (v != 0 || !a[QLatin1String("step")].isNull()) return where + QStringLiteral("frei, aber nicht 0");
      // Eliminated by resolution, its clauses of that step are true without it.
      for (qsizetype s = 0; s < steps.size(); ++s) {
        const QJsonObject step = steps[s].toObject();
        if (step[QLatin1String("kind")] != QLatin1String("resolution") || step[QLatin1String("variable")].toInt() != x) continue;
        for (Clause c : Before(steps, static_cast<int>(s) + 1, read)) {
          if (c.count(x) == 0 && c.count(-x) == 0) continue;
          c.erase(x);
          c.erase(-x);
          if (!True(c, value)) return where + QStringLiteral("frei, aber eine Klausel braucht ihn");
        }
      }
    } else {
      const int step = a[QLatin1String("step")].toInt();
      // The values are found backwards: a clause removed in an early step can be judged only when
      // the variables remaining after that step have their values. Equal step numbers are let
      // through.
      if (step > lastStep) return where + QStringLiteral("nicht vom letzten Schritt zum ersten");
      lastStep = step;
      const QJsonObject s = steps[step - 1].toObject();
      // The reason given must be the kind of the step it points to, and that step must be about
      // the same variable; otherwise the clauses compared below would belong to another
      // elimination.
      if (s[QLatin1String("kind")].toString() != reason || s[QLatin1String("variable")].toInt() != x) {
        return where + QStringLiteral("der Schritt passt nicht");
      }
      const Clauses before = Before(steps, step, read);
      // The literal that the value makes true: x for 1, -x for 0. The checks that follow are all
      // put in terms of it, so they serve both values.
      const int literal = v == 1 ? x : -x;
      // A literal is pure if it occurs before the step and its opposite does not. Both halves are
      // tested, since a variable that no longer occurs at all would pass the second one alone.
      if (reason == QLatin1String("rein")) {
        const bool seen = std::any_of(before.begin(), before.end(), [&](const Clause& c) { return c.count(literal) != 0; });
        const bool other = std::any_of(before.begin(), before.end(), [&](const Clause& c) { return c.count(-literal) != 0; });
        if (!seen || other) return where + QStringLiteral("kein reines Literal mit diesem Wert");
      }
      // Every clause named holds the literal, stood before the step, and only
      // this value makes it true.
      for (const QJsonValue c : a[QLatin1String("clauses")].toArray()) {
        Clause clause = ClauseOf(c);
        if (std::find(before.begin(), before.end(), clause) == before.end() || clause.count(literal) == 0) {
          return where + QStringLiteral("eine genannte Klausel stand nicht im Schritt");
        }
        // With the literal taken out, the rest of the clause must not be true yet; if it were, the
        // clause would be no reason for this value. The variable itself has no entry in `value` at
        // this point, so it cannot influence the result.
        clause.erase(literal);
        if (True(clause, value)) return where + QStringLiteral("eine genannte Klausel war schon erfüllt");
      }
      // Every clause of the step that needs the variable is named.
      qsizetype needing = 0;
      // Counts the clauses that depend on this variable. For {-x1, x2}, {x1, x3} with x3 = 0 and
      // x2 = 1 already fixed, the first clause is true through x2 and is passed over, while {x1,
      // x3} is left with the false x3 and needs x1 = 1; so `needing` is 1. A clause that needs the
      // opposite sign is a fault at once.
      for (Clause c : before) {
        if (c.count(x) == 0 && c.count(-x) == 0) continue;
        const bool positive = c.count(x) != 0;
        c.erase(x);
        c.erase(-x);
        if (True(c, value)) continue;
        if ((positive ? x : -x) != literal) return where + QStringLiteral("eine Klausel braucht den anderen Wert");
        ++needing;
      }
      // For a resolution step the count must match the clauses named, and it may not be 0, because
      // a variable that no clause needs would have to be listed as free. For the other reasons the
      // number of named clauses is not compared.
      if (reason == QLatin1String("resolution") && (needing == 0 || needing != a[QLatin1String("clauses")].toArray().size())) {
        return where + QStringLiteral("nicht jede Klausel, die den Wert braucht, genannt");
      }
    }
    // Entered only after all checks of this variable, so that its own value never helps to justify
    // itself.
    value[x] = v;
  }
  // Right reasons for single values are not enough: this last pass goes back to the input itself.
  // A clause that hangs on a variable left out of the assignment counts as not fulfilled.
  for (const Clause& c : read) {
    if (!True(c, value)) return QStringLiteral("eine Klausel bleibt unerfüllt");
  }
  return {};
}

// Random sets of 3-clauses over few variables, one a line: `satisfiable`
// picks those of that verdict by truth table.
QByteArray RandomSets(quint32 seed, int count, bool satisfiable) {
  // The fixed seed makes the same sets on each run, so a failure can be repeated. Sets with the
  // wrong verdict are thrown away and do not count, and the loop goes on until `count` sets are
  // found. Each set has 3 to 6 possible variables, 4 to 21 clauses and 1 to 3 draws for each
  // clause.
  QRandomGenerator rng(seed);
  QByteArray lines;
  for (int made = 0; made < count;) {
    const int vars = 3 + static_cast<int>(rng.bounded(4));
    Clauses set;
    for (int c = 0, n = 4 + static_cast<int>(rng.bounded(18)); c < n; ++c) {
      Clause clause;
      for (int l = 0, m = 1 + static_cast<int>(rng.bounded(3)); l < m; ++l) {
        const int x = 1 + static_cast<int>(rng.bounded(static_cast<quint32>(vars)));
        // Drawing the same literal twice makes the clause shorter, and drawing both signs makes it
        // a tautology. Both are left in as input worth testing.
        clause.insert(rng.bounded(2) ? x : -x);
      }
      set.push_back(clause);
    }
    if (Satisfiable(set) != satisfiable) continue;
    ++made;
    QByteArray line;
    for (const Clause& c : set) {
      if (!line.isEmpty()) line += ", ";
      QByteArray lits;
      for (int l : c) lits += (lits.isEmpty() ? "" : ", ") + QByteArray(l < 0 ? "-x" : "x") + QByteArray::number(std::abs(l));
      line += "{" + lits + "}";
    }
    lines += line + "\n";
  }
  return lines;
}

// The same sets in DIMACS, one file's text each.
QByteArrayList AsDimacs(const QByteArray& lines) {
  // Turns the text into DIMACS by replacement alone: "{-x2, x1}, {x3}" becomes "-2 1} 3}", then
  // "-2 1 0\n 3 0\n", and last the blank at the start of a line goes. Each clause ends in one
  // newline, so counting newlines gives the number of clauses for the header. The 9 variables
  // declared there are enough for the at most 6 of RandomSets.
  QByteArrayList files;
  for (QByteArray line : lines.split('\n')) {
    if (line.isEmpty()) continue;
    line.replace("x", "").replace("{", "").replace(",", "");
    QByteArray body = line.replace("}", " 0\n");
    files.push_back("p cnf 9 " + QByteArray::number(body.count('\n')) + "\n" + body.replace("\n ", "\n"));
  }
  return files;
}

// Every clause over the variables 1 to n, with every choice of signs:
// unsatisfiable, with a proof of 2^(n+1) - 1 lines.
QByteArray AllSigns(int n) {
  // Bit k - 1 of `bits` decides the sign of variable k, so the first clause is all positive and
  // the second differs from it in x1 only. For n = 2 the set is {x1, x2}, {-x1, x2}, {x1, -x2},
  // {-x1, -x2}. jsonOfLongProofAndManyResolvents depends on this order.
  QByteArray set;
  for (int bits = 0; bits < (1 << n); ++bits) {
    QByteArray clause;
    for (int k = 1; k <= n; ++k) clause += (k > 1 ? ", " : "") + QByteArray((bits >> (k - 1)) & 1 ? "-x" : "x") + QByteArray::number(k);
    set += (bits > 0 ? ", {" : "{") + clause + "}";
  }
  return set + "\n";
}

const QByteArray CrLf = "\r\n";

}  // namespace

// All tests share the directory dir_, so runs with the same output name overwrite each other's
// files, and each test must look at its results before the next run. The DIMACS files are written
// there while the rows are being built and must last until the row is run.
class TestWorkedSolution : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;

  // The JSON needs the steps as well as the proof, since ReasonFault replays the assignment on
  // them. The row's own arguments come last, so that "--dimacs" can be followed by its file names.
  QList<QJsonObject> Run(const QStringList& args, const QByteArray& input) {
    const TestUtil::CliResult r =
        RunCli(dir_.path(), QStringList{"--json", "--schritte", "--loesungsweg", "-o", "w"} + args, input);
    // On failure QCOMPARE leaves the function with a bare return, which a function with a result
    // does not allow; the lambda takes that return. The failure is recorded, but Run carries on
    // and hands back whatever sets it found.
    [&] { QCOMPARE(r.exitCode, 0); }();
    return SetObjects(r.out);
  }

  // The random sets of `seed` in DIMACS files, as arguments.
  QStringList DimacsFiles(quint32 seed, bool satisfiable) {
    // The list begins with the option itself, so files.size() is 1 for the first file and the
    // names count from 1, as in f28-1.cnf. The seed in the name keeps the files of different rows
    // apart.
    QStringList files{"--dimacs"};
    for (const QByteArray& f : AsDimacs(RandomSets(seed, 20, satisfiable))) {
      const QString name = dir_.filePath(QStringLiteral("f%1-%2.cnf").arg(seed).arg(files.size()));
      TestUtil::Write(name, f);
      files << name;
    }
    return files;
  }

 private slots:
  // Each unsatisfiable set's proof passes the checker; each satisfiable
  // set's values follow from their reasons and make every clause true.
  void solutionsCheck_data() {
    // Every set of a row must have the same verdict, because solutionsCheck applies the row's
    // `satisfiable` to each of them.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("satisfiable");
    // The line with {x1, -x1} and {x4} asks for a proof that avoids both: ProofFault refuses a
    // tautology as a given line and reports {x4} as not needed. The line with {} has the empty
    // clause among the given ones.
    QTest::newRow("known unsatisfiable sets")
        << QStringList{}
        << QByteArray("{x1}, {-x1}\n{x1, -x2}, {x2, x3}, {-x1}, {-x3, x1}\n{x1}, {}\n"
                      "{x1, x2}, {-x1, x2}, {x1, -x2}, {-x1, -x2}\n{x1, -x1}, {x2}, {-x2, x3}, {-x3}, {x4}\n"
                      // three pigeons, two holes
                      "{x1, x2}, {x3, x4}, {x5, x6}, {-x1, -x3}, {-x1, -x5}, {-x3, -x5}, "
                      "{-x2, -x4}, {-x2, -x6}, {-x4, -x6}\n")
        << false;
    QTest::newRow("random unsatisfiable sets") << QStringList{} << RandomSets(27, 60, false) << false;
    // Formulas are checked from the clauses in "read" onwards; whether those clauses match the
    // formula is not tested by this row.
    QTest::newRow("unsatisfiable formulas")
        << QStringList{"--formel"}
        << QByteArray("(x1 -> x2) & (x2 -> x3) & x1 & -x3\n(x1 <-> -x2) & (x2 <-> x3) & (x1 <-> x3)\n"
                      "-(x1 | -x1)\n(x1 | x2) & (x1 | -x2) & (-x1 | x3) & (-x1 | -x3)\n")
        << false;
    QTest::newRow("unsatisfiable dimacs") << DimacsFiles(28, false) << QByteArray() << false;
    QTest::newRow("known satisfiable sets")
        << QStringList{}
        << QByteArray("{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\n{x2}\n\n\n{x1, -x1}, {x2, x3}\n"
                      "{x1, x2}, {-x1, x3}, {-x3, -x2}\n{-x1, x2}, {x1, x2}, {-x2, x3}, {-x3, x4}\n")
        << true;
    QTest::newRow("random satisfiable sets") << QStringList{} << RandomSets(29, 80, true) << true;
    QTest::newRow("satisfiable formulas")
        << QStringList{"--formel"}
        << QByteArray("(x1 -> x2) & (x2 -> x3) & x1\n(x1 <-> x2) | x3\n-(x1 & x2) & (x1 | x2)\n") << true;
    QTest::newRow("satisfiable dimacs") << DimacsFiles(30, true) << QByteArray() << true;
  }
  void solutionsCheck() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(bool, satisfiable);
    const QList<QJsonObject> sets = Run(args, input);
    // Without this an empty output would pass, as the loop below would have nothing to check.
    QVERIFY(!sets.isEmpty());
    for (const QJsonObject& set : sets) {
      QCOMPARE(set[QLatin1String("verdict")].toString(), satisfiable ? QStringLiteral("erfüllbar") : QStringLiteral("unerfüllbar"));
      const Clauses read = ReadSet(set[QLatin1String("read")].toString());
      const QString fault = satisfiable ? ReasonFault(set, read) : ProofFault(set[QLatin1String("proof")].toArray(), read);
      QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("Menge %1: %2").arg(set[QLatin1String("set")].toInt()).arg(fault)));
      if (!satisfiable) QCOMPARE(set[QLatin1String("proofLength")].toInt(), set[QLatin1String("proof")].toArray().size());
    }
  }

  // The new parts of the document, byte for byte.
  void documentParts_data() {
    // Each part must occur in the document in one piece, line ends included, so a new line printed
    // between two expected ones fails the row just as a changed word does.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("part");
    QTest::newRow("preamble") << QStringList{} << QByteArray("{x1}\n")
                              << "\\usepackage[german]{babel}" + CrLf + "\\usepackage{latexsym}" + CrLf +
                                     "\\usepackage{tikz}" + CrLf + "\\setlength{\\parindent}{0cm}" + CrLf;
    QTest::newRow("proof") << QStringList{} << QByteArray("{x1}, {-x1}\n")
                           << "unerf\"ullbar." + CrLf + "\\par\\vspace{5mm}\\textbf{Resolutionsbeweis}\\par\\nopagebreak" +
                                  CrLf + "(1)~$\\{X_{1}\\}$ \\hfill gegeben\\par" + CrLf +
                                  "(2)~$\\{\\neg X_{1}\\}$ \\hfill gegeben\\par" + CrLf +
                                  "(3)~$\\Box$ \\hfill aus (1) und (2) nach $X_{1}$\\par" + CrLf +
                                  "\\begin{center}" + CrLf + "\\setbox0=\\hbox{\\begin{tikzpicture}";
    QTest::newRow("given empty clause") << QStringList{} << QByteArray("{x1}, {}\n")
                                        << "\\nopagebreak" + CrLf + "(1)~$\\Box$ \\hfill gegeben\\par" + CrLf;
    QTest::newRow("resolvents") << QStringList{} << QByteArray("{x1, x2}, {-x1, -x2}\n")
                                << "folgt nun:" + CrLf + CrLf +
                                       "$\\{X_{2},\\:\\neg X_{2}\\}$ aus $\\{X_{1},\\:X_{2}\\}$ und $\\{\\neg X_{1},\\:\\neg "
                                       "X_{2}\\}$ (tautologisch)\\par" + CrLf + CrLf +
                                       "Die Klauseln mit $X_{1}$ entfallen; es bleibt:" + CrLf + CrLf +
                                       "$\\{\\{X_{2},\\:\\neg X_{2}\\}\\}$" + CrLf;
    // Of the 128 clauses 64 hold x1 and 64 hold -x1, which makes 64 * 64 = 4096 resolvents; 30 are
    // written out and 4066 are left for the sentence.
    QTest::newRow("more than 30 resolvents") << QStringList{} << AllSigns(7)
                                             << "\\par" + CrLf + "Dazu kommen 4066 weitere Resolventen.\\par" + CrLf + CrLf +
                                                    "Die Klauseln mit $X_{1}$";
    // The resolvent keeps the 19 literals X2 to X20 and is broken before X18. The formula is
    // closed before \par and opened again after it, because TeX does not accept a paragraph end
    // inside inline math.
    QTest::newRow("long resolvent") << QStringList{} << QByteArray("{x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11, "
                                                                   "x12, x13, x14, x15, x16, x17, x18, x19, x20}, {-x1}\n")
                                    << QByteArray("X_{17},\\:$\\par $X_{18},\\:X_{19},\\:X_{20}\\}$ aus $\\{X_{1},\\:");
    // Eight variables give 2^9 - 1 = 511 lines, the smallest set of this kind beyond 500.
    QTest::newRow("proof too long") << QStringList{} << AllSigns(8)
                                    << "\\nopagebreak" + CrLf + "Der Resolutionsbeweis der leeren Klausel h\"atte 511 "
                                       "Zeilen, mehr als 500; er wird daher nicht ausgeschrieben.\\par" + CrLf;
    // Step 1 resolves on X1 and leaves {x2, x3}; step 2 removes X2 as a pure literal, and X3 is
    // left without a clause. The values therefore appear backwards: X3 free, then X2, then X1,
    // which {x1, x3} needs because X3 is 0.
    QTest::newRow("assignment") << QStringList{} << QByteArray("{-x1, x2}, {x1, x3}\n")
                                << "erf\"ullbar." + CrLf + "\\par\\vspace{5mm}\\textbf{Erf\"ullende Belegung}\\par\\nopagebreak" +
                                       CrLf + "$X_{3} = 0$: frei w\"ahlbar\\par" + CrLf +
                                       "$X_{2} = 1$: reines Literal im 2. Schritt\\par" + CrLf +
                                       "$X_{1} = 1$: so ist die im 1. Schritt durch Resolution entfernte Klausel "
                                       "$\\{X_{1},\\:X_{3}\\}$ erf\"ullt\\par" + CrLf +
                                       "Die Belegung erf\"ullt jede Klausel der Klauselmenge, wie sie gelesen wurde; das "
                                       "wurde nachgepr\"uft.\\par" + CrLf;
    // x2 and x3 must be 1, so {x1, -x2} and {x1, -x3} both hang on x1. This brings out the plural
    // wording with both clauses named.
    QTest::newRow("two clauses named") << QStringList{} << QByteArray("{x1, -x2}, {x1, -x3}, {-x1, x4}, {x2}, {x3}\n")
                                       << "so sind die im 1. Schritt durch Resolution entfernten Klauseln "
                                          "$\\{X_{1},\\:\\neg X_{2}\\}$ und $\\{X_{1},\\:\\neg X_{3}\\}$ erf\"ullt\\par" + CrLf;
    // This row and the next three use names other than x and a number. They are compared as text
    // because ReadSet could not turn such names into numbers.
    QTest::newRow("names in the resolvents") << QStringList{} << QByteArray("{A, B}, {-A, B}, {-B}\n")
                                             << "$\\{B\\}$ aus $\\{A,\\:B\\}$ und $\\{\\neg A,\\:B\\}$\\par" + CrLf + CrLf +
                                                    "Die Klauseln mit $A$ entfallen; es bleibt:" + CrLf;
    QTest::newRow("names in the proof") << QStringList{} << QByteArray("{p1}, {-p1, q}, {-q}\n")
                                        << "(2)~$\\{\\neg p_{1},\\:q\\}$ \\hfill gegeben\\par" + CrLf +
                                               "(3)~$\\{\\neg q\\}$ \\hfill gegeben\\par" + CrLf +
                                               "(4)~$\\{q\\}$ \\hfill aus (1) und (2) nach $p_{1}$\\par" + CrLf;
    QTest::newRow("names in the picture") << QStringList{} << QByteArray("{A}, {-A}\n")
                                          << QByteArray("{$A$};" + CrLf);
    QTest::newRow("names in the assignment") << QStringList{} << QByteArray("{-A, B}, {A, C}\n")
                                             << "$C = 0$: frei w\"ahlbar\\par" + CrLf + "$B = 1$: reines Literal im 2. Schritt\\par" +
                                                    CrLf + "$A = 1$: so ist die im 1. Schritt durch Resolution entfernte "
                                                    "Klausel $\\{A,\\:C\\}$ erf\"ullt\\par" + CrLf;
    QTest::newRow("formula") << QStringList{"--formel"} << QByteArray("x1 & (x1 -> x2)\n")
                             << "Die Belegung erf\"ullt die Formel und jede Klausel der aus ihr gewonnenen Klauselmenge; "
                                "beides wurde nachgepr\"uft.\\par" + CrLf + "\\par\\vspace{1cm}\\textbf{Zusammenfassung}";
    // One set for each of three outcomes: only the unsatisfiable one fills the proof column, the
    // others leave it blank. documentParts also demands exit code 0, so an undecided set must not
    // count as an error of the run.
    QTest::newRow("summary") << QStringList{} << QByteArray("{x1}, {-x1}\n{x2}\n{x100}\n")
                             << "\\vspace{1cm}" + CrLf + "\\par\\vspace{1cm}\\textbf{Zusammenfassung}\\par\\nopagebreak" + CrLf +
                                    "3 Klauselmengen: 1 erf\"ullbar, 1 unerf\"ullbar, 1 unentschieden, 0 abgebrochen.\\par" +
                                    CrLf +
                                    "\\makebox[3cm][r]{Klauselmenge}\\makebox[4cm][l]{\\quad Ergebnis}\\makebox[2.5cm][r]{"
                                    "Schritte}\\makebox[4cm][r]{Beweis (Zeilen)}\\par" + CrLf +
                                    "\\makebox[3cm][r]{1}\\makebox[4cm][l]{\\quad unerf\"ullbar}\\makebox[2.5cm][r]{2}"
                                    "\\makebox[4cm][r]{3}\\par" + CrLf +
                                    "\\makebox[3cm][r]{2}\\makebox[4cm][l]{\\quad erf\"ullbar}\\makebox[2.5cm][r]{2}"
                                    "\\makebox[4cm][r]{}\\par" + CrLf +
                                    "\\makebox[3cm][r]{3}\\makebox[4cm][l]{\\quad unentschieden}\\makebox[2.5cm][r]{1}"
                                    "\\makebox[4cm][r]{}\\par" + CrLf + "\\end{document}" + CrLf;
  }
  void documentParts() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, part);
    const TestUtil::CliResult r = RunCli(dir_.path(), QStringList{"--loesungsweg", "-o", "-"} + args, input);
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.contains(part), r.out.right(3000).constData());
  }

  // The document of the plain run is the worked solution's without its new lines.
  void plainDocumentWithin_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("input");
    QTest::newRow("sets") << QStringList{} << RandomSets(31, 30, false) + RandomSets(32, 30, true) + AllSigns(7);
    QTest::newRow("formulas") << QStringList{"--formel"} << QByteArray("(x1 -> x2) & x1 & -x2\nx1 | (x2 & -x3)\n");
  }
  void plainDocumentWithin() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, input);
    const QByteArrayList plain = RunCli(dir_.path(), QStringList{"-o", "-"} + args, input).out.split('\n');
    const QByteArrayList solution = RunCli(dir_.path(), QStringList{"--loesungsweg", "-o", "-"} + args, input).out.split('\n');
    QVERIFY(solution.size() > plain.size());
    qsizetype at = 0;
    // Looks for the plain lines in order among those of the solution and moves past each hit, so a
    // solution line serves once only and a changed order fails. Taking the earliest match never
    // spoils a later one.
    for (const QByteArray& line : plain) {
      while (at < solution.size() && solution[at] != line) ++at;
      QVERIFY2(at < solution.size(), line.constData());
      ++at;
    }
  }

  // The document with the worked solution, compiled by the real pdflatex.
  void documentCompiles() {
    // The sets are chosen for the phrases looked up below: a short proof, an assignment with a
    // free variable and a pure literal, a tautological resolvent, and with AllSigns(6) 32 * 32 =
    // 1024 resolvents, more than are written out.
    const QByteArray input = "{x1}, {-x1}\n{-x1, x2}, {x1, x3}\n{x1, x2}, {-x1, -x2}, {x3}\n" + AllSigns(6) +
                             RandomSets(33, 5, false) + "{x1, x2, x3, x4, x5, x6, x7, x8, x9, x10, x11, x12, x13, "
                             "x14, x15, x16, x17, x18, x19, x20}, {-x1}\n";
    const TestUtil::CliResult r = RunCli(dir_.path(), {"--loesungsweg", "--pdf", "-o", "loesung"}, input);
    QVERIFY2(r.exitCode == 0, r.err.constData());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {dir_.filePath(QStringLiteral("LOESUNG.PDF")), QStringLiteral("-")});
    QVERIFY(p.waitForFinished(60000));
    // Text taken from a PDF may hold an umlaut as a letter followed by a combining mark. Composing
    // them first lets "Erfüllende" and "wählbar" match the literals.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_C);
    for (const QString& shown : {QStringLiteral("Resolutionsbeweis"), QStringLiteral("gegeben"),
                                 QStringLiteral("aus (1) und (2) nach X1"), QStringLiteral("Erfüllende Belegung"),
                                 QStringLiteral("reines Literal im 2. Schritt"), QStringLiteral("frei wählbar"),
                                 QStringLiteral("(tautologisch)"), QStringLiteral("weitere Resolventen"),
                                 QStringLiteral("Zusammenfassung"), QStringLiteral("Beweis (Zeilen)")}) {
      QVERIFY2(text.contains(shown), qPrintable(shown));
    }
  }

  void jsonOfLongProofAndManyResolvents() {
    // The same set as in the "proof too long" row: the JSON then has null for the proof but still
    // tells its length. sets.value(0) gives an empty object if there is no set, so the test fails
    // instead of reading past the end.
    const QList<QJsonObject> sets = Run({}, AllSigns(8));
    QVERIFY(sets.value(0)[QLatin1String("proof")].isNull());
    QCOMPARE(sets.value(0)[QLatin1String("proofLength")].toInt(), 511);
    const QJsonObject first = sets.value(0)[QLatin1String("steps")].toArray().first().toObject();
    const QJsonArray resolvents = first[QLatin1String("resolvents")].toArray();
    QCOMPARE(resolvents.size(), 30);
    QCOMPARE(first[QLatin1String("resolventsMore")].toInt(), 128 * 128 - 30);
    // The first clause resolves with each of the others that has -X1.
    const QJsonObject r = resolvents.first().toObject();
    // Here "from" holds the two parent clauses themselves, unlike in the proof, where it holds
    // line numbers.
    QCOMPARE(r[QLatin1String("from")].toArray().first().toArray(), QJsonArray({1, 2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(r[QLatin1String("clause")].toArray(), QJsonArray({2, 3, 4, 5, 6, 7, 8}));
    QCOMPARE(r[QLatin1String("tautology")].toBool(), false);
    // The second partner of the all-positive clause is {-x1, -x2, x3, ...}, so the resolvent keeps
    // both x2 and -x2.
    QCOMPARE(resolvents[1].toObject()[QLatin1String("tautology")].toBool(), true);
  }

  // Past 10,000 sets the summary gives the counts only.
  void summaryOfManySets() {
    const QByteArray doc = RunCli(dir_.path(), {"--loesungsweg", "-o", "-"}, QByteArray("{x1}\n").repeated(10001)).out;
    QVERIFY(doc.endsWith("10001 Klauselmengen: 10001 erf\"ullbar, 0 unerf\"ullbar, 0 unentschieden, 0 abgebrochen.\\par" +
                         CrLf + "\\end{document}" + CrLf));
    QVERIFY(!doc.contains("\\makebox[3cm][r]{Klauselmenge}"));
  }

  // The worked solution makes the assignment, but the verdict lines name it only when asked.
  void modelOnlyWhenAsked() {
    // The document goes to a file, so the output consists of the verdict lines alone and can be
    // compared whole; an assignment printed unasked would show.
    QCOMPARE(RunCli(dir_.path(), {"--loesungsweg", "-o", "m"}, "{x1}\n").out, QByteArray("Klauselmenge 1: erfüllbar\n"));
    QCOMPARE(RunCli(dir_.path(), {"--loesungsweg", "--modell", "-o", "m"}, "{x1}\n").out,
             QByteArray("Klauselmenge 1: erfüllbar mit X1=1\n"));
  }
};

QTEST_GUILESS_MAIN(TestWorkedSolution)
#include "tst_worked_solution.moc"
