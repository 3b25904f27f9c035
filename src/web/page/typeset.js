// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Work of the results view in pieces, so that no input freezes the page: the pieces run in
// short slices with a frame drawn between two slices, and one view typesets a bounded
// amount of formulas; the documents hold the rest.

// TeX characters typeset in one view; KaTeX makes about one element for each of them.
export const VIEW_BUDGET = 100000;
// The work of one slice: up to SLICE_COST, counted in TeX characters typeset or elements made
// (about the same; a piece of a few elements counts PIECE_COST), so that a small view is made
// at once on any machine; beyond that as much as fits SLICE_MS of script.
const SLICE_COST = 800;
const SLICE_MS = 8;
const PIECE_COST = 20;
// A longer formula is typeset in pieces, each split off after a comma between two items.
const PIECE_CHARS = 1000;
// Below this a formula beyond the budget is shown as its source; above it, a pointer.
const SOURCE_CHARS = 60;

// The view shown: what it has typeset, the work waiting, whom to tell once the budget is spent.
let view = { spent: 0, told: false, onOver: () => {}, queue: [] };
// The slice under way: from the first piece of work after a frame up to the next frame, so that
// the pieces of many short tasks (a stream's chunks) share it: the browser lays out in the next
// frame all that they made.
let slice = null;
let waiting = false;

// A new view: the work of the former one is dropped; `onOver` is told once when a formula
// does not fit the budget.
export function newView(onOver = () => {}) {
  view = { spent: 0, told: false, onOver, queue: [] };
}

// Whether `cost` more fits the slice under way; a fresh slice takes at least one piece.
function roomFor(cost) {
  if (!slice) {
    const fresh = { cost: 0, start: performance.now(), task: true };
    slice = fresh;
    // Time counts within the task that began the slice only: between tasks the page waits.
    queueMicrotask(() => {
      fresh.task = false;
    });
    requestAnimationFrame(() => {
      if (slice === fresh) slice = null;
    });
  }
  return slice.cost === 0 || slice.cost + cost <= SLICE_COST || (slice.task && performance.now() - slice.start < SLICE_MS);
}

// Runs the queue's work once a frame has been drawn (in a hidden tab, with no frames, after a timer).
function later() {
  if (waiting) return;
  waiting = true;
  let gone = false;
  const go = () => {
    if (gone) return;
    gone = true;
    setTimeout(pump, 0);
  };
  requestAnimationFrame(go);
  setTimeout(go, 100);
}

function pump() {
  waiting = false;
  slice = null;
  const { queue } = view;
  while (queue.length > 0 && roomFor(queue[0].cost)) queue.shift().run();
  if (queue.length > 0) later();
}

// Runs `run` now when the slice has room and nothing waits before it, else in a later slice.
export function piece(run, cost = PIECE_COST) {
  const { queue } = view;
  if (queue.length === 0 && roomFor(cost)) {
    slice.cost += cost;
    run();
    return;
  }
  queue.push({ cost, run: () => { slice.cost += cost; run(); } });
  later();
}

// The places after which a long formula may be split: a comma with its space outside any
// group, where KaTeX's result is the same whether the formula is set whole or in pieces.
function pieces(tex) {
  if (tex.length <= PIECE_CHARS || /\\(left|right|begin|end)(?![A-Za-z])/.test(tex)) return [tex];
  const parts = [];
  let depth = 0;
  let from = 0;
  let cut = -1;
  for (let i = 0; i < tex.length; ++i) {
    const c = tex[i];
    if (c === "\\") {
      if (depth === 0 && tex.startsWith("\\:", i) && tex[i - 1] === ",") cut = i + 2;
      ++i;
    } else if (c === "{") {
      ++depth;
    } else if (c === "}") {
      --depth;
    }
    if (i - from >= PIECE_CHARS && cut > from) {
      parts.push(tex.slice(from, cut));
      from = cut;
    }
  }
  parts.push(tex.slice(from));
  return parts;
}

function render(tex, node) {
  try {
    // After each literal and each clause the line may break, so that a long clause fits its box.
    const breakable = tex.replaceAll(",\\:", ",\\:\\allowbreak ");
    window.katex.render(breakable, node, { throwOnError: false, output: "htmlAndMathml" });
  } catch {
    node.textContent = tex;
    node.classList.add("quelle");
  }
}

// Typesets `tex` into `node` in pieces, within the view's budget; beyond it the node says
// where the formula stands.
export function typeset(node, tex) {
  if (!window.katex) {
    node.textContent = tex;
    node.classList.add("quelle");
    return;
  }
  if (view.spent + tex.length > VIEW_BUDGET) {
    beyondBudget(node, tex);
    return;
  }
  view.spent += tex.length;
  const parts = pieces(tex);
  if (parts.length === 1) {
    piece(() => render(tex, node), tex.length);
    return;
  }
  for (const part of parts) {
    const span = document.createElement("span");
    piece(() => {
      render(part, span);
      node.append(span);
    }, part.length);
  }
}

function beyondBudget(node, tex) {
  if (!view.told) {
    view.told = true;
    view.onOver();
  }
  node.classList.add("quelle");
  node.textContent = tex.length <= SOURCE_CHARS ? tex : "(nicht mehr gesetzt: im PDF und im LaTeX-Quelltext)";
}
