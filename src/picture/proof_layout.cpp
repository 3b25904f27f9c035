// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/proof_layout.h"

#include <dlfcn.h>

#include <QByteArray>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "picture/graph_layout_abi.h"
#include "picture/node_text.h"

namespace Kalotrax {
namespace {

// The module in the build tree serves the programs and tests built there;
// every other program is an installed one and takes the installed module.
QByteArray ModulePath() {
  const QByteArray self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().toLocal8Bit();
  const QByteArray buildTree = QByteArrayLiteral(KALOTRAX_BUILD_TREE "/");
  return self.startsWith(buildTree) ? QByteArrayLiteral(KALOTRAX_BUILD_MODULE)
                                    : QByteArrayLiteral(KALOTRAX_INSTALLED_MODULE);
}

// Loaded once and kept for the process: Graphviz holds state of its own
// that an unload would cut off.
KalotraxLayOutGraphFunction LayOutFunction() {
  static const KalotraxLayOutGraphFunction function = []() -> KalotraxLayOutGraphFunction {
    void* module = dlopen(ModulePath().constData(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return nullptr;
    return reinterpret_cast<KalotraxLayOutGraphFunction>(dlsym(module, "KalotraxLayOutGraph"));
  }();
  return function;
}

struct Graph {
  std::vector<KalotraxGraphNode> nodes;
  std::vector<KalotraxGraphEdge> edges;
};

// None when a line names a parent that is not an earlier line.
std::optional<Graph> MakeGraph(const ResolutionProof& proof) {
  Graph graph;
  for (std::size_t i = 0; i < proof.size(); ++i) {
    const ProofLine& line = proof[i];
    const NodeSize size = NodeBoxSize(line.clause);
    const int rank = line.Given() ? 1 : (i + 1 == proof.size() ? 2 : 0);
    graph.nodes.push_back({size.width, size.height, rank, 0, 0});
    if (line.Given()) continue;
    for (const int parent : {line.from1, line.from2}) {
      if (parent < 1 || static_cast<std::size_t>(parent) > i) return std::nullopt;
      KalotraxGraphEdge edge{};
      edge.tail = parent - 1;
      edge.head = static_cast<int>(i);
      edge.label = line.variable;
      graph.edges.push_back(edge);
    }
  }
  return graph;
}

double Distance(LayoutPoint a, LayoutPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Graphviz's points turned so that y runs downward from the top.
ProofLayout ReadLayout(const KalotraxGraph& result, const Graph& graph) {
  ProofLayout layout;
  layout.width = result.width;
  layout.height = result.height;
  const auto point = [&](double x, double y) { return LayoutPoint{x, result.height - y}; };
  for (const KalotraxGraphNode& node : graph.nodes) {
    layout.nodes.push_back({point(node.x, node.y), node.width, node.height});
  }
  for (const KalotraxGraphEdge& edge : graph.edges) {
    ProofLayout::Edge e{edge.tail + 1, edge.head + 1, edge.label, {}, point(edge.labelX, edge.labelY)};
    for (std::size_t p = 0; p < edge.points; ++p) e.spline.push_back(point(edge.spline[p][0], edge.spline[p][1]));
    // dot may hand a spline over from its end; it is drawn from the parent.
    const LayoutPoint parent = layout.nodes[static_cast<std::size_t>(edge.tail)].centre;
    if (!e.spline.empty() && Distance(e.spline.back(), parent) < Distance(e.spline.front(), parent)) {
      std::reverse(e.spline.begin(), e.spline.end());
    }
    layout.edges.push_back(std::move(e));
  }
  return layout;
}

}  // namespace

std::optional<ProofLayout> LayOutProof(const ResolutionProof& proof) {
  if (proof.empty() || proof.size() > MaxPictureLines) return std::nullopt;
  const KalotraxLayOutGraphFunction layOut = LayOutFunction();
  if (layOut == nullptr) return std::nullopt;
  std::optional<Graph> graph = MakeGraph(proof);
  if (!graph) return std::nullopt;
  KalotraxGraph request{graph->nodes.data(), graph->nodes.size(), graph->edges.data(), graph->edges.size(),
                        EdgeLabelSize, 0, 0};
  {
    // Graphviz keeps its state in globals; the sets made ahead on threads take turns.
    static std::mutex graphviz;
    const std::lock_guard<std::mutex> turn(graphviz);
    if (layOut(&request) != 0) return std::nullopt;
  }
  return ReadLayout(request, *graph);
}

}  // namespace Kalotrax
