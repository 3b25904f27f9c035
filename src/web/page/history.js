// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// History and the address: one entry per run, the input in the fragment (never sent to the
// server), longer inputs in this tab's storage.

import { $, page } from "./basics.js";
import { applyInput, currentInput, DEFAULT_NAME, MODES } from "./input.js";
import { clearResults, showAnswer } from "./results.js";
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
  const withText = new URLSearchParams(parts);
  withText.set("saetze", input.saetze);
  const full = withText.toString();
  if (full.length <= ADDRESS_LIMIT) return { hash: "#" + full, fits: true };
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

function saveLocally(input) {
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

// A history entry: the input, and the answer once its run is done.
export function writeHistory(push, answer) {
  const input = currentInput();
  const { hash, fits } = fragmentOf(input);
  showAddressNote(fits);
  saveLocally(input);
  const url = window.location.pathname + window.location.search + hash;
  const state = { input, answer: answer ?? null };
  const write = (s) => (push ? history.pushState(s, "", url) : history.replaceState(s, "", url));
  try {
    write(state);
  } catch {
    // An answer too large for the history is not kept there.
    write({ input, answer: null, dropped: answer != null });
  }
}

// While typing: one entry for the input being edited, after the entry of
// the last run, so that Back returns to that run.
export function inputChanged() {
  clearTimeout(page.saveTimer);
  page.saveTimer = setTimeout(() => {
    const push = !page.editing && history.state?.answer != null;
    writeHistory(push, null);
    page.editing = true;
  }, 300);
}

export function restore(state) {
  clearTimeout(page.saveTimer);
  if (page.running) cancelRun();
  page.editing = false;
  if (state?.input) {
    applyInput(state.input);
    if (state.answer) {
      showAnswer(state.answer, true);
    } else {
      clearResults(state.dropped
        ? "Das Ergebnis dieses Laufs war zu groß, um es aufzuheben. „Start“ führt ihn noch einmal aus."
        : "Noch kein Lauf mit dieser Eingabe.");
    }
  } else {
    const input = inputFromFragment();
    if (input) applyInput(input);
    clearResults("Noch kein Lauf mit dieser Eingabe.");
  }
  showAddressNote(fragmentOf(currentInput()).fits);
}
