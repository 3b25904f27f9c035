// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture/proof_picture.h"

#include <cmath>
#include <cstdio>

#include "picture/node_text.h"

namespace Kalotrax {
namespace {

// Writes a laid-out proof as TeX lines, or one German sentence saying why there is no picture.
// ProofPictureText goes through the refusals first and only then calls Picture, which writes the
// edges, then the nodes, inside one box that TeX measures and scales. Nodes are matched to proof
// lines by index, so the layout must come from the same proof. Every output line ends in CR LF.
constexpr std::string_view CrLf = "\r\n";
// TeX's lengths end at 16383pt; a larger picture cannot even be measured.
constexpr double MaxNaturalSize = 15000;

std::string Num(double value) {
  char text[32];
  const int n = std::snprintf(text, sizeof text, "%.1f", value);
  return {text, static_cast<std::size_t>(n)};
}

// TikZ's y runs upward: the layout's is turned.
std::string At(LayoutPoint p) { return "(" + Num(p.x) + "," + Num(-p.y) + ")"; }

std::string NodeText(const ProofLine& line, const NamedLiterals* names) {
  std::string text;
  for (const std::string& row : NodeRows(line.clause, names)) text += (text.empty() ? "" : "\\\\") + row;
  return text;
}

std::string EdgeLine(const ProofLayout::Edge& edge, const NamedLiterals* names) {
  std::string line = "\\draw " + At(edge.spline.front());
  // Each round takes two control points and an end point: with 7 points p is 1 and then 4, which
  // gives two segments. A rest of fewer than three points is left out.
  for (std::size_t p = 1; p + 2 < edge.spline.size(); p += 3) {
    line += " .. controls " + At(edge.spline[p]) + " and " + At(edge.spline[p + 1]) + " .. " + At(edge.spline[p + 2]);
  }
  line += ";";
  line += CrLf;
  line += "\\node[literal] at " + At(edge.label) + " {$" + LiteralText(static_cast<Literal>(edge.variable), names) + "$};";
  line += CrLf;
  return line;
}

std::string Picture(const ResolutionProof& proof, const ProofLayout& layout, const NamedLiterals* names) {
  std::string text;
  const auto add = [&text](std::string_view line) {
    text += line;
    text += CrLf;
  };
  // Measured in a box first, then scaled, never enlarged.
  add("\\begin{center}");
  add("\\setbox0=\\hbox{\\begin{tikzpicture}[x=1pt,y=1pt,klausel/.style={draw,rounded corners=2pt,inner sep=2pt,"
      "align=center},literal/.style={inner sep=0pt,font=\\scriptsize}]");
  for (const ProofLayout::Edge& edge : layout.edges) {
    // EdgeLine takes front() of the spline, so an edge without a whole segment must not reach it.
    if (edge.spline.size() >= 4) text += EdgeLine(edge, names);
  }
  for (std::size_t i = 0; i < proof.size(); ++i) {
    add("\\node[klausel] at " + At(layout.nodes[i].centre) + " {" + NodeText(proof[i], names) + "};");
  }
  add("\\end{tikzpicture}}%");
  add("\\pgfmathsetmacro{\\bildmass}{min(1,\\textwidth/\\wd0,0.8*\\textheight/(\\ht0+\\dp0))}%");
  add("\\scalebox{\\bildmass}{\\box0}");
  add("\\end{center}");
  return text;
}

std::string Sentence(const std::string& sentence) { return sentence + "\\par" + std::string(CrLf); }

}  // namespace

std::string ProofPictureText(const ResolutionProof& proof, const std::optional<ProofLayout>& layout, bool tikz,
                             const NamedLiterals* names) {
  // The length comes first because LayOutProof also answers none for a proof that is too long;
  // tested later, it would be blamed on Graphviz.
  if (proof.size() > MaxPictureLines) {
    return Sentence("Ein Bild des Beweises wird nur bis zu " + std::to_string(MaxPictureLines) +
                    " Zeilen gezeichnet; dieser hat " + std::to_string(proof.size()) + ".");
  }
  if (!tikz) {
    return Sentence("Das Bild des Beweises fehlt, da LaTeX das Paket TikZ fehlt (unter Debian: texlive-pictures).");
  }
  if (!layout) {
    return Sentence("Das Bild des Beweises fehlt, da Graphviz nicht installiert ist (unter Debian: libgvc6).");
  }
  if (layout->width > MaxNaturalSize || layout->height > MaxNaturalSize) {
    return Sentence(std::string("Das Bild des Beweises fehlt: seine Klauseln sind zu lang, um es zu zeichnen."));
  }
  return Picture(proof, *layout, names);
}

}  // namespace Kalotrax
