// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of each set under its card, made from the run's values and typeset with KaTeX.

import { $, element, page, plural, setStatus } from "./basics.js";
import { copyText } from "./clipboard.js";
import { documentsWhere, stepsNote } from "./results.js";
import { solutionNodes } from "./solution.js";
import { clauseTex, setParagraphs } from "./step_text.js";
import { partsNode } from "./math_line.js";
import { piece } from "./typeset.js";

// The first sets' steps open. The server sends the steps of as many sets as the page shows.
const OPEN_SETS = 3;
// A step with more resolvents shows them folded.
const OPEN_RESOLVENTS = 6;

// The steps of the first sets, each under its card, from the values of the run's answer.
export function showSteps(sets) {
  const withSteps = (set) => Array.isArray(set.steps) || Array.isArray(set.conversion);
  // After the cards still being made.
  piece(() => {
    const cards = $("ergebnisse").children;
    const shown = Math.min(sets.length, cards.length);
    let withBox = 0;
    for (let i = 0; i < shown; ++i) {
      if (!withSteps(sets[i])) continue;
      ++withBox;
      // A card kept from the same answer keeps its steps.
      if (!cards[i].querySelector(":scope > details.schritte")) {
        piece(() => cards[i].append(stepsBox(sets[i], i < OPEN_SETS)));
      }
    }
    if (sets.some((set) => set.detailsOmitted)) {
      stepsNote(`Die Schritte stehen hier für die ersten ${plural(withBox, "Klauselmenge", "Klauselmengen")}; ` +
        `alle stehen ${documentsWhere(page.answer)}.`);
    }
  });
}

function stepsBox(set, open) {
  const paragraphs = setParagraphs(set);
  const box = element("details", "schritte");
  box.append(element("summary", "", stepsTitle(paragraphs)));
  const body = element("div", "absaetze");
  box.append(body);
  let drawn = false;
  const draw = () => {
    if (drawn || !box.open) return;
    drawn = true;
    for (const paragraph of paragraphs) piece(() => body.append(paragraphNode(paragraph, set.names)));
    piece(() => box.append(...solutionNodes(set)));
  };
  box.addEventListener("toggle", draw);
  box.open = open;
  draw();
  return box;
}

// The test's steps, and a formula's conversion steps before them, counted apart.
function stepsTitle(paragraphs) {
  const steps = paragraphs.filter((p) => p.step > 0).length;
  const conversions = paragraphs.filter((p) => p.title && p.step === 0).length;
  if (conversions === 0) return `Schritte im Protokoll (${steps})`;
  return `Schritte im Protokoll (${plural(conversions, "Umformung", "Umformungen")}, ` +
    `${plural(steps, "Schritt", "Schritte")} des Tests)`;
}

// A resolvent with its parents, as the document writes it.
function resolventParts(r, names) {
  const parts = [{ math: r.clause.length === 0 ? "\\Box" : clauseTex(r.clause, names) }, { text: " aus " },
    { math: clauseTex(r.from[0], names) }, { text: " und " }, { math: clauseTex(r.from[1], names) }];
  if (r.tautology) parts.push({ text: " (tautologisch)" });
  return parts;
}

function moreResolvents(more) {
  return `Dazu kommen ${more.toLocaleString("de-DE")} ${more === 1 ? "weitere Resolvente" : "weitere Resolventen"}.`;
}

// A paragraph as LaTeX with its umlauts as letters: its text and its formulas between dollars.
function paragraphTex(paragraph, names) {
  const line = (parts) => parts.map((part) => (part.math !== undefined ? `$${part.math}$` : part.text)).join("").trim();
  return paragraph.blocks
    .map((block) => {
      if (!block.resolvents) return line(block);
      const lines = block.resolvents.map((r) => line(resolventParts(r, names)));
      if (block.more > 0) lines.push(moreResolvents(block.more));
      return lines.join("\n");
    })
    .join("\n\n");
}

function copyButton(paragraph, names) {
  const button = element("button", "zweitrangig klein kopieren", "LaTeX kopieren");
  button.type = "button";
  button.setAttribute("aria-label", `LaTeX von „${paragraph.title}“ kopieren`);
  button.addEventListener("click", async () => {
    const copied = await copyText(paragraphTex(paragraph, names) + "\n");
    setStatus(copied
      ? `Der LaTeX-Text von „${paragraph.title}“ ist in der Zwischenablage.`
      : "Die Zwischenablage nimmt den Text nicht an; er steht im LaTeX-Quelltext.");
  });
  return button;
}

// The resolvents of a step, each with its parents; many of them folded.
function resolventsNode(block, names) {
  const list = element("ul", "resolventen");
  for (const r of block.resolvents) {
    const item = partsNode(resolventParts(r, names), "li", r.tautology ? "resolvente tautologisch" : "resolvente");
    list.append(item);
  }
  if (block.more > 0) list.append(element("li", "resolvente mehr", moreResolvents(block.more)));
  const count = block.resolvents.length + block.more;
  if (count <= OPEN_RESOLVENTS) return list;
  const folded = element("details", "resolventen-box");
  folded.append(element("summary", "", `${count.toLocaleString("de-DE")} Resolventen mit ihren Elternklauseln`), list);
  return folded;
}

function paragraphNode(paragraph, names) {
  const node = element("div", paragraph.title ? "absatz schritt" : "absatz einleitung");
  if (paragraph.title) {
    const head = element("div", "schritt-kopf");
    head.append(element("p", "schritt-titel", paragraph.title), copyButton(paragraph, names));
    node.append(head);
  }
  for (const block of paragraph.blocks) {
    if (block.resolvents) {
      node.append(resolventsNode(block, names));
      continue;
    }
    const alone = block.length === 1 && block[0].math !== undefined;
    node.append(partsNode(block, alone ? "div" : "p", alone ? "formel" : "satz"));
  }
  return node;
}
