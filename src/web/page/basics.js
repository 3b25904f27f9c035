// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by every part of the page: its state, the lookup of its elements, words for numbers,
// the status line and the error box.

export const $ = (id) => document.getElementById(id);

// The server's addresses start at its root; the page may sit under a prefix
// of a reverse proxy, so they are taken relative to the page.
export const here = (path) => "." + path;

export function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

// One formatter for every number: toLocaleString makes a new one on each call.
const NUMBER = new Intl.NumberFormat("de-DE");

export function plural(count, one, many) {
  return `${NUMBER.format(count)} ${count === 1 ? one : many}`;
}

export function narrow() {
  return window.matchMedia("(max-width: 900px)").matches;
}

// The state of the page, one object that every part reads and sets.
export const page = {
  running: null,       // {controller, runId, cancelled} while a run goes on
  answer: null,        // the answer shown
  restoring: null,     // a token while an answer kept in the history is read again
  expiryTimer: 0,
  nameTimer: 0,
  nameCheck: 0,        // counts name requests, so that a late answer is dropped
  nameError: "",       // the server's verdict on the name typed, "" when fine
  nameReady: Promise.resolve(),
  starting: false,
  settings: null,      // the server's limits and verdicts
  editing: false,      // the current history entry is an input being edited
  saveTimer: 0,
};

// One of the procedure's limits as the server names them (its settings):
// null until they are known, so that a text names no number of its own.
export function serverLimit(name) {
  return page.settings?.[name] ?? null;
}

// "X1 bis X99" with the server's highest variable; "X1, X2, …" until it is known.
export function variableRange(letter) {
  const most = serverLimit("maxVariable");
  return most ? `${letter}1 bis ${letter}${most}` : `${letter}1, ${letter}2, …`;
}

export function sizeText(bytes) {
  if (bytes >= 1 << 20 && bytes % (1 << 20) === 0) return `${bytes / (1 << 20)} MiB`;
  if (bytes >= 1 << 10) return `${Math.floor(bytes / (1 << 10)).toLocaleString("de-DE")} KiB`;
  return plural(bytes, "Byte", "Bytes");
}

export function secondsText(seconds) {
  return `${seconds.toLocaleString("de-DE")} ${seconds === 1 ? "Sekunde" : "Sekunden"}`;
}

export function smooth() {
  return window.matchMedia("(prefers-reduced-motion: reduce)").matches ? "auto" : "smooth";
}

export function showError(message, place) {
  const box = $("fehler");
  box.textContent = message || "";
  box.hidden = !message;
  // The message shows the line with a mark under the place: in a fixed-width font.
  box.classList.toggle("mit-stelle", Boolean(message && place?.line > 0));
  if (message && place?.line > 0) {
    const go = element("button", "zweitrangig klein", "Stelle in der Eingabe zeigen");
    go.type = "button";
    go.addEventListener("click", () => selectInInput(place.line, place.column));
    box.append(" ", go);
  }
}

export function setStatus(text, running) {
  const status = $("status");
  status.className = running ? "status laeuft" : "status";
  status.textContent = text;
}

// Selects the character at `line` and `column` (both from 1, the column in
// characters, as the server counts them) in the input field.
export function selectInInput(line, column) {
  const field = $("saetze");
  const lines = field.value.split("\n");
  if (!line || line > lines.length) return;
  let offset = 0;
  for (let i = 0; i < line - 1; i++) offset += lines[i].length + 1;
  const chars = Array.from(lines[line - 1]);
  const at = Math.max(0, (column || 1) - 1);
  const before = chars.slice(0, at).join("").length;
  const width = chars[at] ? chars[at].length : 0;
  field.focus();
  field.setSelectionRange(offset + before, offset + before + width);
}
