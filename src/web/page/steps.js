// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of each set under its card, typeset with KaTeX.

import { $, element, page, plural, setStatus } from "./basics.js";
import { copyText } from "./clipboard.js";
import { showGone, showPdf } from "./documents.js";
import { stepsNote } from "./results.js";
import { readDocument } from "./tex_reader.js";
import { piece, typeset } from "./typeset.js";

// Sets whose steps the page shows, the first of them open.
const STEP_SETS = 200;
const OPEN_SETS = 3;
// A longer formula is not typeset in the page: the PDF shows it.
const FORMULA_LIMIT = 20000;

export async function loadSteps(answer, setCount) {
  let result;
  try {
    result = await readDocument(answer.tex, Math.min(setCount, STEP_SETS));
  } catch {
    stepsNote("Die Schritte lassen sich gerade nicht laden; sie stehen im PDF und im LaTeX-Quelltext.");
    return;
  }
  if (page.answer !== answer) return;
  if (result.gone) {
    showGone(answer);
    showPdf(answer, true);
    return;
  }
  // After the cards still being made.
  piece(() => {
    const cards = $("ergebnisse").children;
    const shown = Math.min(result.sets.length, cards.length, STEP_SETS);
    for (let i = 0; i < shown; ++i) piece(() => cards[i].append(stepsBox(result.sets[i], i < OPEN_SETS)));
    if (shown < setCount) {
      stepsNote(`Die Schritte stehen hier für die ersten ${plural(shown, "Klauselmenge", "Klauselmengen")}; ` +
        "alle stehen im PDF und im LaTeX-Quelltext (Links oben).");
    }
  });
}

function stepsBox(set, open) {
  const box = element("details", "schritte");
  box.append(element("summary", "", stepsTitle(set.paragraphs)));
  const body = element("div", "absaetze");
  box.append(body);
  let drawn = false;
  const draw = () => {
    if (drawn || !box.open) return;
    drawn = true;
    for (const paragraph of set.paragraphs) piece(() => body.append(paragraphNode(paragraph)));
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

// A paragraph as LaTeX with its umlauts as letters: its text and its formulas between dollars.
function paragraphTex(paragraph) {
  return paragraph.blocks
    .map((block) => block.map((part) => (part.math !== undefined ? `$${part.math}$` : part.text)).join("").trim())
    .join("\n\n");
}

function copyButton(paragraph) {
  const button = element("button", "zweitrangig klein kopieren", "LaTeX kopieren");
  button.type = "button";
  button.setAttribute("aria-label", `LaTeX von „${paragraph.title}“ kopieren`);
  button.addEventListener("click", async () => {
    const copied = await copyText(paragraphTex(paragraph) + "\n");
    setStatus(copied
      ? `Der LaTeX-Text von „${paragraph.title}“ ist in der Zwischenablage.`
      : "Die Zwischenablage nimmt den Text nicht an; er steht im LaTeX-Quelltext.");
  });
  return button;
}

function paragraphNode(paragraph) {
  const node = element("div", paragraph.title ? "absatz schritt" : "absatz einleitung");
  if (paragraph.title) {
    const head = element("div", "schritt-kopf");
    head.append(element("p", "schritt-titel", paragraph.title), copyButton(paragraph));
    node.append(head);
  }
  for (const block of paragraph.blocks) {
    const alone = block.length === 1 && block[0].math !== undefined;
    const line = element(alone ? "div" : "p", alone ? "formel" : "satz");
    for (const part of block) {
      if (part.math !== undefined) line.append(formulaNode(part.math));
      else line.append(part.text);
    }
    node.append(line);
  }
  return node;
}

function formulaNode(tex) {
  const node = element("span", "mathe");
  if (tex.length > FORMULA_LIMIT) {
    node.textContent = `(Die Klauselmenge ist mit ${plural(tex.length, "Zeichen", "Zeichen")} zu groß für die Seite; sie steht im PDF.)`;
    return node;
  }
  typeset(node, tex);
  return node;
}
