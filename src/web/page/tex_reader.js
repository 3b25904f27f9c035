// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The steps read back from the run's own document.

import { here } from "./basics.js";

// How much of a document the page reads for its steps.
const STEP_BYTES = 8 << 20;

const SHORTHAND = { '"a': "ä", '"o': "ö", '"u': "ü", '"A': "Ä", '"O': "Ö", '"U': "Ü", '"s': "ß", '"`': "„", "\"'": "“" };

// Text of a paragraph: babel's umlaut shorthand as letters, the document's
// layout commands as spaces.
function plainText(tex) {
  return tex
    .replace(/"[aouAOUs`']/g, (m) => SHORTHAND[m])
    .replace(/\\(?:vspace|hspace)\*?\{[^}]*\}/g, " ")
    .replace(/\\(?:par|nopagebreak|newline|noindent|\\)(?![A-Za-z])/g, " ")
    .replace(/\\[:,;! ]/g, " ")
    .replace(/\\(?:textbf|emph|textit|mbox)\{([^}]*)\}/g, "$1")
    // Other layout commands and their settings ({\raggedright\medmuskip=4mu ...}).
    .replace(/\\[A-Za-z]+(?:=[-\d.]+[a-z]*)?/g, " ")
    .replace(/[{}~]/g, " ")
    .replace(/\s+/g, " ");
}

// The document's sets, each a list of paragraphs; a paragraph is a list of
// blocks (LaTeX paragraphs), a block a list of {text} and {math} parts.
class DocumentReader {
  constructor() {
    this.sets = [];
    this.set = null;
    this.paragraph = null;
    this.block = [];
    this.inBody = false;
    this.ended = false;
  }

  newSet(title) {
    this.flush();
    this.set = { title, paragraphs: [] };
    this.sets.push(this.set);
    this.paragraph = null;
    this.steps = 0;
  }

  flushBlock() {
    if (this.block.length === 0) return;
    const tex = this.block.join(" ");
    this.block = [];
    if (!this.set) this.newSet(null);
    if (!this.paragraph) {
      this.paragraph = { step: 0, title: null, blocks: [] };
      this.set.paragraphs.push(this.paragraph);
    }
    const parts = [];
    tex.split(/(\$[^$]*\$)/).forEach((piece) => {
      if (piece.startsWith("$") && piece.endsWith("$") && piece.length >= 2) {
        parts.push({ math: piece.slice(1, -1) });
        return;
      }
      const text = plainText(piece);
      // A long set is several formulas in a row ("$...$\par $...$"): the space between them stays.
      if (text.trim() || (text && parts.at(-1)?.math !== undefined)) parts.push({ text });
    });
    const text = parts.filter((p) => p.text !== undefined).map((p) => p.text.trim()).join("");
    if (parts.some((p) => p.math !== undefined) || text) this.paragraph.blocks.push(parts);
  }

  flush() {
    this.flushBlock();
  }

  line(raw) {
    if (this.ended) return;
    const line = raw.replace(/\r$/, "");
    if (!this.inBody) {
      if (line === "\\begin{document}") this.inBody = true;
      return;
    }
    if (line === "\\end{document}") {
      this.flush();
      this.ended = true;
      return;
    }
    if (line.startsWith("\\par\\setcounter{countschritt}")) {
      this.pendingSet = true;
      return;
    }
    const heading = line.match(/^\\textbf\{(.*)\}\\par\\nopagebreak$/);
    if (heading && this.pendingSet) {
      this.pendingSet = false;
      this.newSet(plainText(heading[1]).trim());
      return;
    }
    if (line === "\\schritt") {
      this.flush();
      if (!this.set) this.newSet(null);
      this.steps += 1;
      this.paragraph = { step: this.steps, title: `${this.steps}. Schritt`, blocks: [] };
      this.set.paragraphs.push(this.paragraph);
      return;
    }
    // A numbered paragraph of its own kind, such as "1. Umformung".
    const titled = line.match(/^\\par\\vspace\{[^}]*\}\$(\d+)\$\. ([A-Za-zÄÖÜäöüß"]+)\\par\\nopagebreak$/);
    if (titled) {
      this.flush();
      if (!this.set) this.newSet(null);
      this.paragraph = { step: 0, title: `${titled[1]}. ${plainText(titled[2])}`, blocks: [] };
      this.set.paragraphs.push(this.paragraph);
      return;
    }
    // The set's introduction after a formula's conversion begins a paragraph of its own.
    if (line === "Die Klauselmenge" && this.block.length === 0 && this.paragraph?.title && this.paragraph.step === 0) {
      this.paragraph = null;
    }
    if (/^\\vspace\{[^}]*\}$/.test(line)) {
      this.flush();
      return;
    }
    if (line.trim() === "") {
      this.flushBlock();
      return;
    }
    this.block.push(line);
  }
}

// Reads the run's .TEX as it arrives, up to the steps the page shows.
export async function readDocument(path, wanted) {
  const response = await fetch(here(path));
  if (response.status === 404) return { gone: true };
  if (!response.ok || !response.body) throw new Error(String(response.status));
  const reader = response.body.getReader();
  const decoder = new TextDecoder("utf-8");
  const doc = new DocumentReader();
  let pending = "";
  let read = 0;
  let whole = false;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) {
      whole = true;
      break;
    }
    read += value.length;
    pending += decoder.decode(value, { stream: true });
    const lines = pending.split("\n");
    pending = lines.pop();
    for (const line of lines) doc.line(line);
    if (doc.sets.length > wanted || read > STEP_BYTES) break;
  }
  if (whole) {
    if (pending) doc.line(pending);
    doc.flush();
  } else {
    await reader.cancel();
    // The last set read may be cut off.
    if (doc.sets.length > 0 && !doc.ended) doc.sets.pop();
  }
  return { sets: doc.sets, whole: whole || doc.ended };
}
