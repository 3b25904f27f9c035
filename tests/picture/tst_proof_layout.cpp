// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The proof's layout from Graphviz: parents above their resolvents, the
// empty clause lowest, every box, edge and label inside the picture, no two
// boxes on top of each other.

#include <QtTest>
#include <thread>

#include "picture/layout_json.h"
#include "picture/proof_layout.h"
#include "proof_fixtures.h"

using namespace Kalotrax;
using namespace PictureFixtures;

// Lets a proof be a column of the data tables; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Kalotrax::ResolutionProof)

namespace {

struct Box {
  double left, top, right, bottom;
};

// Turns centre and size into edges, with y growing downwards: centre (50, 20), width 40 and height
// 10 give left 30, top 15, right 70, bottom 25.
Box BoxOf(const ProofLayout::Node& node) {
  return {node.centre.x - node.width / 2, node.centre.y - node.height / 2, node.centre.x + node.width / 2,
          node.centre.y + node.height / 2};
}

bool Inside(LayoutPoint p, const Box& box, double slack) {
  return p.x >= box.left - slack && p.x <= box.right + slack && p.y >= box.top - slack && p.y <= box.bottom + slack;
}

// The comparisons are strict, so boxes that merely share an edge do not overlap.
bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// The data rows feed proofs of different shapes to LayOutProof, and the geometry is checked
// against the proof itself rather than against stored coordinates, so a change in spacing does not
// break the tests.
class TestProofLayout : public QObject {
  Q_OBJECT

 private slots:
  void layout_data();
  void layout();
  void noPicture_data();
  void noPicture();
  void json();
  void threads();
};

void TestProofLayout::layout_data() {
  QTest::addColumn<ResolutionProof>("proof");
  QTest::newRow("shortest") << Shortest();
  QTest::newRow("four clauses") << FourClauses();
  // Comb(k) has k + 1 given clauses and k resolvents, so 19 gives 20 + 19 = 39 lines.
  QTest::newRow("comb of 39 lines") << Comb(19);
  QTest::newRow("wide clauses") << Wide(14);
}

void TestProofLayout::layout() {
  QFETCH(ResolutionProof, proof);
  const std::optional<ProofLayout> layout = LayOutProof(proof);
  // A failed check leaves the function, so nothing below dereferences an empty optional.
  QVERIFY(layout);
  QCOMPARE(layout->nodes.size(), proof.size());
  const Box picture{0, 0, layout->width, layout->height};
  for (std::size_t i = 0; i < proof.size(); ++i) {
    // Nodes stand in the order of the proof's lines: node i belongs to proof[i].
    const Box box = BoxOf(layout->nodes[i]);
    QVERIFY2(Inside({box.left, box.top}, picture, 0.5) && Inside({box.right, box.bottom}, picture, 0.5),
             qPrintable(QStringLiteral("Zeile %1 liegt außerhalb").arg(i + 1)));
    // Looking only at earlier boxes compares each pair once.
    for (std::size_t j = 0; j < i; ++j) QVERIFY(!Overlap(box, BoxOf(layout->nodes[j])));
    const double y = layout->nodes[i].centre.y;
    if (proof[i].Given()) {
      QCOMPARE(y, layout->nodes[0].centre.y);  // the top row
    } else {
      // Parents are numbered from 1, nodes indexed from 0; a greater y is lower in the picture.
      QVERIFY(y > layout->nodes[static_cast<std::size_t>(proof[i].from1 - 1)].centre.y);
      QVERIFY(y > layout->nodes[static_cast<std::size_t>(proof[i].from2 - 1)].centre.y);
    }
    // The last line is the empty clause, and any other line must lie strictly above it.
    if (i + 1 < proof.size()) QVERIFY(y < layout->nodes.back().centre.y);
  }
  // Each resolvent has one edge from either parent: the four clauses with their three resolvents
  // need 6.
  QCOMPARE(layout->edges.size(), 2 * static_cast<std::size_t>(std::count_if(
                                         proof.begin(), proof.end(), [](const ProofLine& l) { return !l.Given(); })));
  for (const ProofLayout::Edge& edge : layout->edges) {
    const ProofLine& to = proof[static_cast<std::size_t>(edge.to - 1)];
    QVERIFY(edge.from == to.from1 || edge.from == to.from2);
    QCOMPARE(edge.variable, to.variable);
    // A chain of cubic Bézier curves has a start point and three more points per curve, hence 4,
    // 7, 10 and so on.
    QVERIFY(edge.spline.size() >= 4 && edge.spline.size() % 3 == 1);
    // From the parent's box to the resolvent's, and the label inside the picture.
    QVERIFY(Inside(edge.spline.front(), BoxOf(layout->nodes[static_cast<std::size_t>(edge.from - 1)]), 1));
    QVERIFY(Inside(edge.spline.back(), BoxOf(layout->nodes[static_cast<std::size_t>(edge.to - 1)]), 1));
    for (const LayoutPoint p : edge.spline) QVERIFY(Inside(p, picture, 0.5));
    QVERIFY(Inside(edge.label, picture, 0.5));
  }
}

void TestProofLayout::noPicture_data() {
  QTest::addColumn<ResolutionProof>("proof");
  QTest::newRow("empty") << ResolutionProof{};
  // Comb(20) has 21 given clauses and 20 resolvents; its proof is sound, so only its length can
  // rule out a picture.
  QTest::newRow("41 lines") << Comb(20);
  ResolutionProof later = FourClauses();
  later[4].from2 = 5;  // its own line
  QTest::newRow("parent not earlier") << later;
  ResolutionProof none = Shortest();
  // Lines count from 1, so -1 names no line.
  none[2].from1 = -1;
  QTest::newRow("parent out of range") << none;
}

void TestProofLayout::noPicture() {
  QFETCH(ResolutionProof, proof);
  QVERIFY(!LayOutProof(proof));
}

void TestProofLayout::json() {
  const std::optional<ProofLayout> layout = LayOutProof(FourClauses());
  QVERIFY(layout);
  JsonWriter json;
  PutLayoutJson(json, *layout);
  const QJsonObject object = QJsonDocument::fromJson(json.Text()).object();
  // QJsonObject returns its keys sorted, whatever order they were written in; the order is
  // therefore checked on the raw text below.
  QCOMPARE(object.keys(), (QStringList{QStringLiteral("height"), QStringLiteral("nodes"), QStringLiteral("width")}));
  // toInt gives 0 for a number with a fraction, so this also requires whole numbers in the JSON.
  QCOMPARE(object.value(QStringLiteral("width")).toInt(), qRound(layout->width));
  QCOMPARE(object.value(QStringLiteral("height")).toInt(), qRound(layout->height));
  const QJsonArray nodes = object.value(QStringLiteral("nodes")).toArray();
  // Four given clauses and three resolvents.
  QCOMPARE(nodes.size(), 7);
  for (qsizetype i = 0; i < nodes.size(); ++i) {
    const QJsonObject node = nodes[i].toObject();
    QCOMPARE(node.keys(), (QStringList{QStringLiteral("line"), QStringLiteral("x"), QStringLiteral("y")}));
    QCOMPARE(node.value(QStringLiteral("line")).toInt(), i + 1);
    QCOMPARE(node.value(QStringLiteral("x")).toInt(), qRound(layout->nodes[static_cast<std::size_t>(i)].centre.x));
    QCOMPARE(node.value(QStringLiteral("y")).toInt(), qRound(layout->nodes[static_cast<std::size_t>(i)].centre.y));
  }
  // Written in this order, as the page reads it.
  QVERIFY(json.Text().startsWith("{\"width\":"));
  QVERIFY(json.Text().contains("{\"line\":1,\"x\":"));
}

// The sets made ahead lay out their proofs on threads of their own; Graphviz
// keeps its state in globals, so they must take turns and get what one
// thread alone gets.
void TestProofLayout::threads() {
  const std::vector<ResolutionProof> proofs{Shortest(), FourClauses(), Comb(12), Wide(8)};
  std::vector<ProofLayout> alone;
  alone.reserve(proofs.size());
  // The reference layouts are made one after another, before any other thread starts.
  for (const ResolutionProof& proof : proofs) alone.push_back(*LayOutProof(proof));
  constexpr int Threads = 4;
  // One counter per thread, so that no two threads write the same element.
  std::vector<int> same(Threads, 0);
  {
    // The jthreads join when this block ends, so the counters are final before they are compared.
    std::vector<std::jthread> threads;
    threads.reserve(Threads);
    for (int t = 0; t < Threads; ++t) {
      // The thread number is captured by value because the loop goes on changing t; the rest
      // outlives the threads.
      threads.emplace_back([&, t] {
        for (int round = 0; round < 10; ++round) {
          // Thread t begins with proof t, so different proofs are asked for at the same time:
          // thread 1 takes 1, 2, 3, 0, 1 and so on.
          const std::size_t i = static_cast<std::size_t>(round + t) % proofs.size();
          const std::optional<ProofLayout> layout = LayOutProof(proofs[i]);
          // The doubles are compared exactly: the same proof must give the very same coordinates,
          // not merely close ones.
          if (layout && layout->width == alone[i].width && layout->height == alone[i].height &&
              layout->nodes.size() == alone[i].nodes.size() &&
              std::equal(layout->nodes.begin(), layout->nodes.end(), alone[i].nodes.begin(),
                         [](const ProofLayout::Node& a, const ProofLayout::Node& b) {
                           return a.centre.x == b.centre.x && a.centre.y == b.centre.y;
                         })) {
            ++same[static_cast<std::size_t>(t)];
          }
        }
      });
    }
  }
  // Each of the four threads must have matched in all ten rounds.
  QCOMPARE(same, std::vector<int>(Threads, 10));
}

QTEST_GUILESS_MAIN(TestProofLayout)
#include "tst_proof_layout.moc"
