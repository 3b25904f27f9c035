// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The proof's picture as kalotrax-cli --loesungsweg writes it: Graphviz is
// loaded by that option only; the JSON's layout agrees with the proof; the
// document compiles with the picture; without TikZ, without the module,
// and for a proof of more than 40 lines the picture gives way to a sentence.

#include <sys/resource.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include "cli_process.h"
#include "tex_without_tikz.h"
#include "web/child_run.h"

using namespace TestUtil;

namespace {

const QByteArray FourClauses = "{x1, x2}, {-x1, x2}, {x1, -x2}, {-x1, -x2}\n";
// The pigeonhole sets of 2 and of 3 holes, one pigeon too many: proofs of
// 19 and of 65 lines.
QByteArray Pigeonhole(int holes) {
  QStringList clauses;
  const auto p = [holes](int pigeon, int hole) { return QString::number(pigeon * holes + hole + 1); };
  for (int pigeon = 0; pigeon <= holes; ++pigeon) {
    QStringList any;
    for (int hole = 0; hole < holes; ++hole) any << QStringLiteral("x") + p(pigeon, hole);
    clauses << QStringLiteral("{") + any.join(QStringLiteral(", ")) + QStringLiteral("}");
  }
  for (int hole = 0; hole < holes; ++hole) {
    for (int a = 0; a <= holes; ++a) {
      for (int b = a + 1; b <= holes; ++b) {
        clauses << QStringLiteral("{-x%1, -x%2}").arg(p(a, hole), p(b, hole));
      }
    }
  }
  return clauses.join(QStringLiteral(", ")).toUtf8() + "\n";
}

const QByteArray TikzPreamble = "\\usepackage{tikz}\r\n";
const QByteArray WithoutTikz = "Das Bild des Beweises fehlt, da LaTeX das Paket TikZ fehlt";
const QByteArray WithoutGraphviz = "Das Bild des Beweises fehlt, da Graphviz nicht installiert ist";
const QByteArray TooLong = "Ein Bild des Beweises wird nur bis zu 40 Zeilen gezeichnet";

// The JSON object of each set.
QList<QJsonObject> Sets(const QByteArray& out) {
  QList<QJsonObject> sets;
  for (const QByteArray& line : out.split('\n')) {
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    if (object.contains(QStringLiteral("verdict"))) sets << object;
  }
  return sets;
}

// A layout that fits the proof beside it: a node per line, each inside the
// picture, each resolvent below both of its parents, the empty clause lowest.
void CheckLayout(const QJsonObject& set) {
  const QJsonArray proof = set.value(QStringLiteral("proof")).toArray();
  const QJsonObject layout = set.value(QStringLiteral("layout")).toObject();
  const QJsonArray nodes = layout.value(QStringLiteral("nodes")).toArray();
  QVERIFY(!proof.isEmpty());
  QCOMPARE(nodes.size(), proof.size());
  const int width = layout.value(QStringLiteral("width")).toInt();
  const int height = layout.value(QStringLiteral("height")).toInt();
  QVERIFY(width > 0 && height > 0);
  const auto y = [&nodes](qsizetype line) { return nodes[line - 1].toObject().value(QStringLiteral("y")).toInt(); };
  for (qsizetype i = 0; i < nodes.size(); ++i) {
    const QJsonObject node = nodes[i].toObject();
    QCOMPARE(node.value(QStringLiteral("line")).toInt(), i + 1);
    const int x = node.value(QStringLiteral("x")).toInt();
    QVERIFY(x >= 0 && x <= width && y(i + 1) >= 0 && y(i + 1) <= height);
    const QJsonValue from = proof[i].toObject().value(QStringLiteral("from"));
    if (from.isArray()) {
      QVERIFY(y(i + 1) > y(from.toArray()[0].toInt()));
      QVERIFY(y(i + 1) > y(from.toArray()[1].toInt()));
    }
    if (i + 1 < nodes.size()) QVERIFY(y(i + 1) < y(nodes.size()));
  }
}

// Whether the run's dynamic loader opened the Graphviz module.
bool LoadedGraphviz(const QByteArray& err) { return err.contains("kalotrax-graphviz.so"); }

}  // namespace

class TestProofPictureCli : public QObject {
  Q_OBJECT

 private slots:
  void graphvizOnlyWithTheOption_data();
  void graphvizOnlyWithTheOption();
  void json();
  void document();
  void withoutTikz();
  void withoutModule();
};

void TestProofPictureCli::graphvizOnlyWithTheOption_data() {
  QTest::addColumn<QStringList>("options");
  QTest::addColumn<QByteArray>("input");
  QTest::addColumn<bool>("loaded");
  QTest::newRow("plain") << QStringList{} << FourClauses << false;
  QTest::newRow("--json") << QStringList{QStringLiteral("--json")} << FourClauses << false;
  QTest::newRow("--loesungsweg, satisfiable") << QStringList{QStringLiteral("--loesungsweg")}
                                              << QByteArray("{x1, x2}, {-x1}\n") << false;
  QTest::newRow("--loesungsweg, unsatisfiable") << QStringList{QStringLiteral("--loesungsweg")} << FourClauses
                                                << true;
}

void TestProofPictureCli::graphvizOnlyWithTheOption() {
  QFETCH(QStringList, options);
  QFETCH(QByteArray, input);
  QFETCH(bool, loaded);
  QTemporaryDir dir;
  CliOptions cli;
  cli.env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
  const CliResult run = RunCli(dir.path(), options + QStringList{QStringLiteral("-o"), QStringLiteral("doc")}, input, cli);
  QCOMPARE(run.exitCode, 0);
  QVERIFY(run.err.contains("file="));  // the loader did report
  QCOMPARE(LoadedGraphviz(run.err), loaded);
  QCOMPARE(run.err.contains("libgvc.so"), loaded);
}

void TestProofPictureCli::json() {
  QTemporaryDir dir;
  // Under the address-space limit of the web server's runs; the address
  // sanitizer's builds cannot run under it at all.
  CliOptions cli;
#ifndef __SANITIZE_ADDRESS__
  cli.inChild = [] {
    const rlimit limit{Kalotrax::ChildLimits{}.addressSpace, Kalotrax::ChildLimits{}.addressSpace};
    (void)::setrlimit(RLIMIT_AS, &limit);
  };
#endif
  const QByteArray input = FourClauses + "{x1}, {-x1}\n{x1, x2}\n" + Pigeonhole(2) + Pigeonhole(3);
  const CliResult run = RunCli(dir.path(), {QStringLiteral("--json"), QStringLiteral("--loesungsweg"),
                                            QStringLiteral("-o"), QStringLiteral("doc")}, input, cli);
  QCOMPARE(run.exitCode, 0);
  const QList<QJsonObject> sets = Sets(run.out);
  QCOMPARE(sets.size(), 5);
  for (const int unsatisfiable : {0, 1, 3}) {
    CheckLayout(sets[unsatisfiable]);
  }
  QVERIFY(!sets[2].contains(QStringLiteral("layout")));  // satisfiable: no proof
  QVERIFY(sets[4].value(QStringLiteral("proofLength")).toInt() > 40);
  QVERIFY(!sets[4].contains(QStringLiteral("layout")));
  const QByteArray doc = ReadAll(dir.filePath(QStringLiteral("DOC.TEX")));
  QCOMPARE(doc.count("\\begin{tikzpicture}"), 3);
  QCOMPARE(doc.count(TooLong), 1);
}

void TestProofPictureCli::document() {
  QTemporaryDir dir;
  const QByteArray input = FourClauses + Pigeonhole(2) + Pigeonhole(3);
  const CliResult run = RunCli(dir.path(), {QStringLiteral("--loesungsweg"), QStringLiteral("--pdf"),
                                            QStringLiteral("-o"), QStringLiteral("doc")}, input);
  QVERIFY2(run.exitCode == 0, run.err.constData());
  const QByteArray doc = ReadAll(dir.filePath(QStringLiteral("DOC.TEX")));
  QCOMPARE(doc.count(TikzPreamble), 1);
  QCOMPARE(doc.count("\\begin{tikzpicture}"), 2);
  QCOMPARE(doc.count(TooLong), 1);
  QVERIFY(!doc.contains(WithoutTikz) && !doc.contains(WithoutGraphviz));
  QVERIFY(QFileInfo(dir.filePath(QStringLiteral("DOC.PDF"))).size() > 0);
}

// A TeX whose search path has babel's German and no TikZ: the preamble goes
// without it, the document says so, and it still compiles.
void TestProofPictureCli::withoutTikz() {
  QTemporaryDir tree;
  QVERIFY(LinkGermanOnly(tree.path()));
  QTemporaryDir dir;
  CliOptions cli;
  cli.env.insert(QStringLiteral("TEXINPUTS"), tree.path());
  const CliResult run =
      RunCli(dir.path(), {QStringLiteral("--loesungsweg"), QStringLiteral("-o"), QStringLiteral("doc")}, FourClauses, cli);
  QCOMPARE(run.exitCode, 0);
  const QByteArray doc = ReadAll(dir.filePath(QStringLiteral("DOC.TEX")));
  QVERIFY(!doc.contains(TikzPreamble));
  QVERIFY(!doc.contains("tikzpicture"));
  QCOMPARE(doc.count(WithoutTikz), 1);
  QProcess tex;
  tex.setWorkingDirectory(dir.path());
  tex.start(QStringLiteral("pdflatex"),
            {QStringLiteral("-interaction=nonstopmode"), QStringLiteral("-halt-on-error"), QStringLiteral("DOC.TEX")});
  QVERIFY(tex.waitForFinished(120000));
  QCOMPARE(tex.exitCode(), 0);
}

// A copy of the program outside the build tree looks for the installed
// module; where there is none, the picture gives way to the sentence and
// the JSON has no layout, the proof stays.
void TestProofPictureCli::withoutModule() {
  if (QFileInfo::exists(QStringLiteral(KALOTRAX_INSTALLED_MODULE))) {
    QSKIP("Kalotrax ist installiert; dessen Modul würde geladen.");
  }
  QTemporaryDir dir;
  const QString copy = dir.filePath(QStringLiteral("kalotrax-cli"));
  QVERIFY(QFile::copy(CliPath(), copy));
  QProcess p;
  p.setWorkingDirectory(dir.path());
  p.start(copy, {QStringLiteral("--json"), QStringLiteral("--loesungsweg"), QStringLiteral("-o"), QStringLiteral("doc")});
  p.write(FourClauses);
  p.closeWriteChannel();
  QVERIFY(p.waitForFinished(60000));
  QCOMPARE(p.exitCode(), 0);
  const QList<QJsonObject> sets = Sets(p.readAllStandardOutput());
  QCOMPARE(sets.size(), 1);
  QVERIFY(sets[0].contains(QStringLiteral("proof")));
  QVERIFY(!sets[0].contains(QStringLiteral("layout")));
  const QByteArray doc = ReadAll(dir.filePath(QStringLiteral("DOC.TEX")));
  QCOMPARE(doc.count(WithoutGraphviz), 1);
}

QTEST_GUILESS_MAIN(TestProofPictureCli)
#include "tst_proof_picture_cli.moc"
