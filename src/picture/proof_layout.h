// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The picture of a resolution proof laid out as a graph: a node per proof
// line, the given clauses in the top row, each resolvent below its two
// parents, the empty clause alone in the bottom row, an edge from each
// parent to its resolvent labelled by the variable. Graphviz's dot lays it
// out; it is loaded on the first call, so that a run without a picture never
// pays for it.

#include <cstddef>
#include <optional>
#include <vector>

#include "model/resolution_proof.h"

namespace Kalotrax {

// A proof of more lines is not drawn.
inline constexpr std::size_t MaxPictureLines = 40;

struct LayoutPoint {
  double x = 0;
  double y = 0;
  bool operator==(const LayoutPoint&) const = default;
};

// Lengths in points, the origin top left, y downward.
struct ProofLayout {
  struct Node {
    LayoutPoint centre;
    double width = 0;  // of its box, sized for the clause's text in the document
    double height = 0;
    bool operator==(const Node&) const = default;
  };
  struct Edge {
    int from = 0;  // proof lines, counted from 1: from the parent to the resolvent
    int to = 0;
    int variable = 0;
    // A cubic Bézier spline from the parent's box to the resolvent's: the
    // start, then three points for each segment.
    std::vector<LayoutPoint> spline;
    LayoutPoint label;  // the centre of the variable's label
    bool operator==(const Edge&) const = default;
  };
  double width = 0;
  double height = 0;
  std::vector<Node> nodes;  // one per proof line, in its order
  std::vector<Edge> edges;
  bool operator==(const ProofLayout&) const = default;
};

// The layout of `proof`, or none when it has more than MaxPictureLines lines,
// is empty, or Graphviz cannot be had (the module or Graphviz's library is
// missing, or the layout failed).
std::optional<ProofLayout> LayOutProof(const ResolutionProof& proof);

}  // namespace Kalotrax
