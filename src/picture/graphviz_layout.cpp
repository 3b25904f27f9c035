// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The module that holds Graphviz: loaded only when a picture is asked for,
// since linking Graphviz into the programs would cost every run its start.

#include <dlfcn.h>
#include <graphviz/gvc.h>
#include <graphviz/gvplugin.h>

#include <memory>
#include <string>
#include <vector>

#include "picture/graph_layout_abi.h"

namespace {

constexpr double PointsPerInch = 72.0;

// Graphviz's attribute calls take mutable strings; these are never written.
char* Text(const char* text) { return const_cast<char*>(text); }

// dot's layout plugin without the plugin configuration: gvContext() would
// read every plugin's entry and take the text layout plugin, which loads
// Pango and the fonts; without one, dot estimates label sizes itself.
class DotContext {
 public:
  DotContext() {
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&gvContextPlugins), &self) == 0 || self.dli_fname == nullptr) return;
    std::string folder(self.dli_fname);
    folder.erase(folder.rfind('/') + 1);
    // Where gvc itself looks for its plugins: "graphviz/" beside the library.
    plugin_ = dlopen((folder + "graphviz/libgvplugin_dot_layout.so.6").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (plugin_ == nullptr) return;
    void* library = dlsym(plugin_, "gvplugin_dot_layout_LTX_library");
    if (library == nullptr) return;
    context_ = gvContextPlugins(nullptr, 0);
    if (context_ != nullptr) gvAddLibrary(context_, static_cast<gvplugin_library_t*>(library));
  }
  // The plugin stays loaded: dot keeps buffers for the whole process in
  // its static data, which an unload would leave unreachable.
  ~DotContext() {
    if (context_ != nullptr) gvFreeContext(context_);
  }
  DotContext(const DotContext&) = delete;
  DotContext& operator=(const DotContext&) = delete;
  GVC_t* get() const { return context_; }

 private:
  void* plugin_ = nullptr;
  GVC_t* context_ = nullptr;
};

struct GraphClose {
  void operator()(Agraph_t* g) const { agclose(g); }
};
using Graph = std::unique_ptr<Agraph_t, GraphClose>;

void SetDefaults(Agraph_t* g, double labelFontSize) {
  agattr(g, AGRAPH, Text("nodesep"), Text("0.2"));
  agattr(g, AGRAPH, Text("ranksep"), Text("0.3"));
  agattr(g, AGNODE, Text("shape"), Text("box"));
  agattr(g, AGNODE, Text("fixedsize"), Text("true"));
  agattr(g, AGNODE, Text("label"), Text(""));
  agattr(g, AGNODE, Text("width"), Text("1"));
  agattr(g, AGNODE, Text("height"), Text("1"));
  agattr(g, AGEDGE, Text("dir"), Text("none"));
  agattr(g, AGEDGE, Text("label"), Text(""));
  agattr(g, AGEDGE, Text("fontsize"), Text(std::to_string(labelFontSize).c_str()));
}

// The nodes, and the rows they are held to: a subgraph for each.
std::vector<Agnode_t*> AddNodes(Agraph_t* g, const KalotraxGraph& graph) {
  Agraph_t* top = agsubg(g, Text("top"), 1);
  Agraph_t* bottom = agsubg(g, Text("bottom"), 1);
  agsafeset(top, Text("rank"), Text("min"), Text(""));
  agsafeset(bottom, Text("rank"), Text("sink"), Text(""));
  std::vector<Agnode_t*> nodes;
  for (std::size_t i = 0; i < graph.nodeCount; ++i) {
    const KalotraxGraphNode& node = graph.nodes[i];
    Agnode_t* n = agnode(g, Text(("n" + std::to_string(i)).c_str()), 1);
    agset(n, Text("width"), Text(std::to_string(node.width / PointsPerInch).c_str()));
    agset(n, Text("height"), Text(std::to_string(node.height / PointsPerInch).c_str()));
    if (node.rank == 1) agsubnode(top, n, 1);
    if (node.rank == 2) agsubnode(bottom, n, 1);
    nodes.push_back(n);
  }
  return nodes;
}

void ReadEdge(Agedge_t* e, KalotraxGraphEdge& edge) {
  edge.points = 0;
  const splines* spline = ED_spl(e);
  if (spline != nullptr && spline->size > 0) {
    const bezier& curve = spline->list[0];
    for (int i = 0; i < curve.size && edge.points < KalotraxMaxSplinePoints; ++i, ++edge.points) {
      edge.spline[edge.points][0] = curve.list[i].x;
      edge.spline[edge.points][1] = curve.list[i].y;
    }
  }
  const textlabel_t* label = ED_label(e);
  edge.labelX = label != nullptr ? label->pos.x : 0;
  edge.labelY = label != nullptr ? label->pos.y : 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int KalotraxLayOutGraph(KalotraxGraph* graph) {
  static DotContext context;
  if (context.get() == nullptr) return 1;
  Graph g(agopen(Text("proof"), Agdirected, nullptr));
  if (!g) return 1;
  SetDefaults(g.get(), graph->labelFontSize);
  const std::vector<Agnode_t*> nodes = AddNodes(g.get(), *graph);
  std::vector<Agedge_t*> edges;
  for (std::size_t i = 0; i < graph->edgeCount; ++i) {
    const KalotraxGraphEdge& edge = graph->edges[i];
    Agedge_t* e = agedge(g.get(), nodes.at(static_cast<std::size_t>(edge.tail)),
                         nodes.at(static_cast<std::size_t>(edge.head)), nullptr, 1);
    if (edge.label != 0) agset(e, Text("label"), Text(("X" + std::to_string(edge.label)).c_str()));
    edges.push_back(e);
  }
  if (gvLayout(context.get(), g.get(), "dot") != 0) return 1;
  const boxf box = GD_bb(g.get());
  graph->width = box.UR.x - box.LL.x;
  graph->height = box.UR.y - box.LL.y;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    graph->nodes[i].x = ND_coord(nodes[i]).x - box.LL.x;
    graph->nodes[i].y = ND_coord(nodes[i]).y - box.LL.y;
  }
  for (std::size_t i = 0; i < edges.size(); ++i) {
    ReadEdge(edges[i], graph->edges[i]);
    for (std::size_t p = 0; p < graph->edges[i].points; ++p) {
      graph->edges[i].spline[p][0] -= box.LL.x;
      graph->edges[i].spline[p][1] -= box.LL.y;
    }
    graph->edges[i].labelX -= box.LL.x;
    graph->edges[i].labelY -= box.LL.y;
  }
  gvFreeLayout(context.get(), g.get());
  return 0;
}
