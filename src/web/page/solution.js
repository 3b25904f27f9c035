// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The worked solution of a set, from the run's values: the resolution proof
// of an unsatisfiable set as numbered lines and as a picture, the reasons
// of a satisfiable set's assignment, in the document's words.

import { element, serverLimit } from "./basics.js";
import { clauseTex, variableTex } from "./step_text.js";
import { partsNode } from "./math_line.js";

const SVG = "http://www.w3.org/2000/svg";
// The picture's measures, in the layout's points: a node's height, the
// width of one character of its text, the room around the text.
const NODE_HEIGHT = 15;
const CHARACTER = 5.4;
const NODE_ROOM = 7;
// Points of the layout to pixels where the card has room; below the smallest
// share of its points the picture scrolls instead of shrinking further.
const ZOOM = 1.5;
const SMALLEST_SCALE = 0.55;

export function solutionNodes(set) {
  if (set.verdict === "unerfüllbar" && (Array.isArray(set.proof) || set.proofLength > 0)) return [proofSection(set)];
  if (set.verdict === "erfüllbar" && Array.isArray(set.assignment)) return [assignmentSection(set)];
  return [];
}

function section(title, className) {
  const node = element("section", "loesung " + className);
  node.append(element("h3", "loesung-titel", title));
  return node;
}

// ---- The proof --------------------------------------------------------------

function proofSection(set) {
  const node = section("Resolutionsbeweis", "beweis");
  const length = set.proofLength ?? set.proof.length;
  // As the document: the lines a proof is written out to, the lines it is drawn to, as the server names them.
  const [writtenLines, drawnLines] = [serverLimit("maxProofLines"), serverLimit("maxPictureLines")];
  if (!Array.isArray(set.proof)) {
    node.append(element("p", "satz", `Der Resolutionsbeweis der leeren Klausel hätte ${length} Zeilen` +
      (writtenLines ? `, mehr als ${writtenLines}` : "") + "; er wird daher nicht ausgeschrieben."));
  } else {
    node.append(proofLines(set.proof, set.names));
  }
  if (set.layout && Array.isArray(set.proof)) {
    node.append(proofPicture(set.proof, set.layout, set.names));
  } else if (drawnLines && length > drawnLines) {
    node.append(element("p", "satz", `Ein Bild des Beweises wird nur bis zu ${drawnLines} Zeilen gezeichnet; ` +
      `dieser hat ${length}.`));
  } else if (!drawnLines) {
    node.append(element("p", "satz leise", "Das Bild des Beweises steht hier nicht; das Protokoll zeichnet es, " +
      "wenn der Beweis kurz genug ist."));
  } else {
    node.append(element("p", "satz leise", "Das Bild des Beweises fehlt: Der Server kann Graphviz nicht laden."));
  }
  return node;
}

function proofLines(proof, names) {
  const list = element("ol", "beweis-zeilen");
  for (const line of proof) {
    const item = element("li", "beweis-zeile");
    item.value = line.line;
    const clause = line.clause.length === 0 ? "\\Box" : clauseTex(line.clause, names);
    item.append(element("span", "zeilen-nummer", `(${line.line})`), partsNode([{ math: clause }], "span", "klausel"));
    const origin = line.from === null ? [{ text: "gegeben" }]
      : [{ text: `aus (${line.from[0]}) und (${line.from[1]}) nach ` }, { math: variableTex(line.variable, names) }];
    item.append(partsNode(origin, "span", "herkunft"));
    list.append(item);
  }
  return list;
}

const SUBSCRIPTS = "₀₁₂₃₄₅₆₇₈₉";

// A variable in the picture's plain text: X₁₂, p₁.
function variableText(variable, names) {
  const name = names?.[variable];
  const [, letter, digits] = (name ?? `X${variable}`).match(/^(\D+)(\d*)$/) ?? [null, name, ""];
  return letter + [...digits].map((d) => SUBSCRIPTS[Number(d)]).join("");
}

function clauseText(clause, names) {
  if (clause.length === 0) return "□";
  return "{" + clause.map((l) => (l < 0 ? "¬" : "") + variableText(Math.abs(l), names)).join(", ") + "}";
}

function svgNode(tag, attributes, text) {
  const node = document.createElementNS(SVG, tag);
  for (const [key, value] of Object.entries(attributes)) node.setAttribute(key, String(value));
  if (text !== undefined) node.textContent = text;
  return node;
}

// The proof drawn from the server's layout: each line a box with its clause
// at its node's centre, an edge from each parent to its resolvent labelled
// with the variable resolved on.
function proofPicture(proof, layout, names) {
  const at = new Map(layout.nodes.map((n) => [n.line, n]));
  const margin = NODE_HEIGHT;
  const width = layout.width + 2 * margin;
  const height = layout.height + 2 * margin;
  const svg = svgNode("svg", { viewBox: `${-margin} ${-margin} ${width} ${height}`, width: Math.round(width * ZOOM),
    height: Math.round(height * ZOOM), role: "img" });
  svg.style.minWidth = `${Math.round(width * SMALLEST_SCALE)}px`;
  svg.setAttribute("aria-label", `Bild des Resolutionsbeweises mit ${proof.length} Zeilen`);
  const edges = svgNode("g", { class: "kanten" });
  const boxes = svgNode("g", { class: "knoten" });
  for (const line of proof) {
    const node = at.get(line.line);
    if (!node) continue;
    for (const parent of line.from ?? []) {
      const from = at.get(parent);
      if (!from) continue;
      const [x1, y1, x2, y2] = [from.x, from.y + NODE_HEIGHT / 2, node.x, node.y - NODE_HEIGHT / 2];
      edges.append(svgNode("line", { x1, y1, x2, y2 }));
      edges.append(svgNode("text", { x: (x1 + x2) / 2 + 3, y: (y1 + y2) / 2 + 3, class: "kante" },
        variableText(line.variable, names)));
    }
    const text = clauseText(line.clause, names);
    const textWidth = text.length * CHARACTER;
    const box = svgNode("g", { class: "knoten-box", "data-zeile": line.line });
    box.append(svgNode("rect", { x: node.x - textWidth / 2 - NODE_ROOM / 2, y: node.y - NODE_HEIGHT / 2,
      width: textWidth + NODE_ROOM, height: NODE_HEIGHT, rx: 2 }));
    // Drawn to the width its box was given, whatever the font's measures.
    box.append(svgNode("text", { x: node.x, y: node.y + 3.5, "text-anchor": "middle", textLength: textWidth,
      lengthAdjust: "spacingAndGlyphs" }, text));
    boxes.append(box);
  }
  svg.append(edges, boxes);
  const frame = element("div", "beweis-bild");
  frame.append(svg);
  return frame;
}

// ---- The assignment ---------------------------------------------------------

function clauseList(clauses, more, names) {
  const parts = [];
  clauses.forEach((clause, i) => {
    if (i > 0) parts.push({ text: i + 1 === clauses.length && more === 0 ? " und " : ", " });
    parts.push({ math: clauseTex(clause, names) });
  });
  if (more > 0) parts.push({ text: ` und ${more} weitere` });
  return parts;
}

function reasonParts(value, names) {
  const parts = [{ math: `${variableTex(value.variable, names)} = ${value.value}` }];
  if (value.reason === "rein") {
    parts.push({ text: `: reines Literal im ${value.step}. Schritt` });
  } else if (value.reason === "resolution") {
    const more = value.clausesMore ?? 0;
    const one = value.clauses.length === 1 && more === 0;
    parts.push({ text: `: ${one ? "so ist die" : "so sind die"} im ${value.step}. Schritt durch Resolution ` +
      `${one ? "entfernte Klausel " : "entfernten Klauseln "}` }, ...clauseList(value.clauses, more, names),
    { text: " erfüllt" });
  } else {
    parts.push({ text: ": frei wählbar" });
  }
  return parts;
}

function assignmentSection(set) {
  const node = section("Erfüllende Belegung", "gruende");
  const list = element("ul", "belegung-gruende");
  for (const value of set.assignment) list.append(partsNode(reasonParts(value, set.names), "li", "grund-zeile"));
  node.append(list);
  node.append(element("p", "satz", set.formula
    ? "Die Belegung erfüllt die Formel und jede Klausel der aus ihr gewonnenen Klauselmenge; beides wurde nachgeprüft."
    : "Die Belegung erfüllt jede Klausel der Klauselmenge, wie sie gelesen wurde; das wurde nachgeprüft."));
  return node;
}
