// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program hands the Graphviz module and what it gets back: plain
// arrays of numbers, so that the module's one entry point has a C interface
// and no C++ object crosses the dlopen boundary. Lengths are in points,
// Graphviz's own coordinates (origin bottom left, y upward).

#include <cstddef>

extern "C" {

struct KalotraxGraphNode {
  double width;   // in: the box's size
  double height;
  int rank;       // in: 1 top row, 2 bottom row, 0 where Graphviz puts it
  double x;       // out: the centre
  double y;
};

// Up to this many Bézier points per edge come back: a cubic spline's start
// point, then three points per segment.
inline constexpr std::size_t KalotraxMaxSplinePoints = 64;

struct KalotraxGraphEdge {
  int tail;            // in: node indices; the edge points from tail to head
  int head;
  int label;           // in: the number shown beside the edge, 0 for none
  double labelX;       // out: the label's centre
  double labelY;
  std::size_t points;  // out: how many of `spline` are used
  double spline[KalotraxMaxSplinePoints][2];
};

struct KalotraxGraph {
  KalotraxGraphNode* nodes;
  std::size_t nodeCount;
  KalotraxGraphEdge* edges;
  std::size_t edgeCount;
  double labelFontSize;  // in: for Graphviz's estimate of a label's size
  double width;   // out: the bounding box
  double height;
};

// Lays `graph` out with dot. Returns 0 on success; otherwise Graphviz could
// not be loaded or failed, and the outputs are undefined.
int KalotraxLayOutGraph(KalotraxGraph* graph);
using KalotraxLayOutGraphFunction = int (*)(KalotraxGraph*);

}
