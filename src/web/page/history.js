// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// History and the address: one entry per run, the input in the fragment (never sent to the
// server), longer inputs in this tab's storage.

import { $, page } from "./basics.js";
import { applyInput, currentInput, DEFAULT_NAME, MODES } from "./input.js";
import { readAnswer } from "./answer_stream.js";
import { addCard, clearResults, showAnswer } from "./results.js";
import { cancelRun } from "./run.js";

// Longer inputs stay out of the address: they are kept across reloads only.
const ADDRESS_LIMIT = 8192;
const STORAGE_KEY = "kalotrax-eingabe";

function fragmentOf(input) {
  const parts = new URLSearchParams();
  if (input.modus !== MODES[0].value) parts.set("modus", input.modus);
  if (input.name.trim() !== DEFAULT_NAME) parts.set("name", input.name);
  if (!input.pdf) parts.set("pdf", "0");
  if (!input.loesungsweg) parts.set("loesungsweg", "0");
  // Encoding never makes a text shorter: a longer one is not encoded at all (a megabyte takes a while).
  if (input.saetze.length <= ADDRESS_LIMIT) {
    const withText = new URLSearchParams(parts);
    withText.set("saetze", input.saetze);
    const full = withText.toString();
    if (full.length <= ADDRESS_LIMIT) return { hash: "#" + full, fits: true };
  }
  parts.set("lang", "1");
  return { hash: "#" + parts.toString(), fits: false };
}

export function inputFromFragment() {
  const hash = window.location.hash.slice(1);
  if (!hash) return null;
  const parts = new URLSearchParams(hash);
  if (!parts.has("saetze")) return null;
  return {
    saetze: parts.get("saetze"),
    name: parts.get("name") ?? DEFAULT_NAME,
    pdf: parts.get("pdf") !== "0",
    loesungsweg: parts.get("loesungsweg") !== "0",
    modus: parts.get("modus") ?? MODES[0].value,
  };
}

function showAddressNote(fits) {
  const note = $("adresse-hinweis");
  note.hidden = fits;
  note.textContent = fits
    ? ""
    : "Die Eingabe ist zu lang für die Adresse (über 8 KB): Sie bleibt beim Neuladen erhalten, " +
      "lässt sich aber nicht als Link weitergeben.";
}

// The input saved last: a run writes the same input twice, at its start and at its end.
let saved = null;

function saveLocally(input) {
  if (saved && Object.keys(input).every((key) => input[key] === saved[key])) return;
  saved = input;
  try {
    window.sessionStorage.setItem(STORAGE_KEY, JSON.stringify(input));
  } catch {
    // Private windows may have no storage; the address still holds short inputs.
  }
}

export function savedLocally() {
  try {
    const text = window.sessionStorage.getItem(STORAGE_KEY);
    return text ? JSON.parse(text) : null;
  } catch {
    return null;
  }
}

// The browser copies an entry's state as it is written, about as long as the answer took to be
// shown (and drops an entry that holds a Blob when it goes Back). A larger answer is kept here
// instead, as the bytes of its stream, for Back and Forward while the page stays open.
const HISTORY_BYTES = 1 << 20;
const KEPT_RUNS = 20;
const keptAnswers = new Map();
// A name per loaded page, so that entries of an earlier load never find this load's answers.
const KEPT_PREFIX = `${Date.now()}-${Math.random()}-`;
let keptRuns = 0;
const NOT_KEPT = "Das Ergebnis dieses Laufs war zu groß, um es aufzuheben. „Start“ führt ihn noch einmal aus.";

function keep(kept) {
  const key = KEPT_PREFIX + ++keptRuns;
  keptAnswers.set(key, kept);
  if (keptAnswers.size > KEPT_RUNS) keptAnswers.delete(keptAnswers.keys().next().value);
  return key;
}

// A history entry: the input, and the answer once its run is done; `kept` is the answer's
// stream as a Blob, when it came as one.
export function writeHistory(push, answer, kept = null) {
  const input = currentInput();
  const { hash, fits } = fragmentOf(input);
  showAddressNote(fits);
  saveLocally(input);
  const url = window.location.pathname + window.location.search + hash;
  const state = kept?.size > HISTORY_BYTES ? { input, answer: null, kept: keep(kept) } : { input, answer: answer ?? null };
  const write = (s) => (push ? history.pushState(s, "", url) : history.replaceState(s, "", url));
  try {
    write(state);
  } catch {
    // An answer too large for the history is not kept there.
    write({ input, answer: null, dropped: answer != null || kept != null });
  }
}

// Whether the current entry holds a run's answer (a new input then gets an entry of its own).
export function entryOfRun() {
  return history.state?.answer != null || history.state?.kept != null;
}

// While typing: one entry for the input being edited, after the entry of
// the last run, so that Back returns to that run.
export function inputChanged() {
  clearTimeout(page.saveTimer);
  page.saveTimer = setTimeout(() => {
    const push = !page.editing && entryOfRun();
    writeHistory(push, null);
    page.editing = true;
  }, 300);
}

// The answer kept as its stream's bytes, read again in pieces as the run showed it; a later
// restore or run takes over.
async function showKept(kept) {
  const token = {};
  page.restoring = token;
  const alive = () => page.restoring === token;
  clearResults("Das Ergebnis des früheren Laufs wird gezeigt …");
  let answer = null;
  try {
    ({ answer } = await readAnswer(kept.stream(), { set: (set) => { if (alive()) addCard(set); }, alive }));
  } catch {
    answer = null;
  }
  if (!alive()) return;
  page.restoring = null;
  if (answer) showAnswer(answer, true);
  else clearResults(NOT_KEPT);
}

export function restore(state) {
  clearTimeout(page.saveTimer);
  page.restoring = null;
  if (page.running) cancelRun();
  page.editing = false;
  if (state?.input) {
    applyInput(state.input);
    if (state.answer) {
      showAnswer(state.answer, true);
    } else if (keptAnswers.has(state.kept)) {
      showKept(keptAnswers.get(state.kept));
    } else {
      clearResults(state.dropped || state.kept ? NOT_KEPT : "Noch kein Lauf mit dieser Eingabe.");
    }
  } else {
    const input = inputFromFragment();
    if (input) applyInput(input);
    clearResults("Noch kein Lauf mit dieser Eingabe.");
  }
  showAddressNote(fragmentOf(currentInput()).fits);
}
