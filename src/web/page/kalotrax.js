// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
"use strict";

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

// The sign of each verdict, by the key the server gives it with its word (the
// key is also the class that colours a card), so that colour is never the only cue.
const VERDICT_SIGNS = { erfuellbar: "✓", unerfuellbar: "✗", unentschieden: "?", abgebrochen: "!" };

// The input modes: one row each. `value` goes to the server as ?modus=.
const MODES = [
  {
    value: "saetze",
    label: "Klauselmengen",
    field: "Klauselmengen, eine je Zeile",
    rules: [
      "Eine Menge je Zeile: <code>{x1, -x2}, {x2}</code>",
      "„-“ heißt „nicht“; Leerzeichen und groß/klein sind egal.",
      "Variablen X1 bis X99; das X darf fehlen: <code>{1, -2}</code>",
      "Andere Zahlen werden nie eliminiert.",
      "Eine Leerzeile wird übergangen, zwei ergeben eine leere Menge.",
    ],
  },
  {
    value: "dimacs",
    label: "DIMACS-Datei",
    field: "Eine Formel im DIMACS-Format",
    rules: [
      "<code>c</code> am Zeilenanfang: Kommentar.",
      "Zuerst <code>p cnf VARIABLEN KLAUSELN</code>.",
      "Jede Klausel endet mit <code>0</code>: <code>1 -2 0</code>",
      "Die Formel wird eine Klauselmenge; Variablen über 99 werden nie eliminiert.",
    ],
  },
  {
    value: "formeln",
    label: "Formeln",
    field: "Formeln, eine je Zeile",
    rules: [
      "Eine Formel je Zeile: <code>(x1 -> x2) &amp; x1</code>",
      "nicht <code>-</code> <code>¬</code>, und <code>&amp;</code> <code>∧</code>, oder <code>|</code> <code>∨</code>",
      "folgt <code>-></code> <code>→</code>, genau dann <code>&lt;-></code> <code>↔</code>; Klammern",
      "Variablen x1 bis x99, das x muss stehen.",
      "Jede Formel wird Schritt für Schritt zu einer Klauselmenge.",
    ],
  },
];

const EXAMPLES = [
  { title: "Erfüllbar", mode: "saetze", text: "{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}" },
  { title: "Unerfüllbar", mode: "saetze", text: "{x1, x2}, {-x1, x2}, {x1, -x2}, {-x1, -x2}" },
  { title: "Reines Literal", mode: "saetze", text: "{x1, x2}, {x1, -x3}, {-x2, x3}, {-x2, -x3}" },
  { title: "Tautologie", mode: "saetze", text: "{x1, -x1, x2}, {-x2, x3}, {-x3, x2}" },
  { title: "Mehrere Mengen", mode: "saetze", text: "{x1}, {-x1}\n{x1, x2}, {-x2}\n{x1, -x2}, {x2, -x3}, {x3}" },
  { title: "Formel", mode: "formeln", text: "(x1 -> x2) & (x2 -> x3) & x1 & -x3" },
  { title: "DIMACS", mode: "dimacs", text: "c drei Variablen, drei Klauseln\np cnf 3 3\n1 -2 0\n2 3 0\n-1 -3 0" },
];

const DEFAULT_INPUT = EXAMPLES[0].text;
const DEFAULT_NAME = "AUSGABE";
// Longer inputs stay out of the address: they are kept across reloads only.
const ADDRESS_LIMIT = 8192;
// Sets whose steps the page shows, the first of them open, and how much of
// a document it reads for them.
const STEP_SETS = 200;
const OPEN_SETS = 3;
const STEP_BYTES = 8 << 20;
// A longer formula is not typeset in the page: the PDF shows it.
const FORMULA_LIMIT = 20000;
const STORAGE_KEY = "kalotrax-eingabe";

const $ = (id) => document.getElementById(id);

// The server's addresses start at its root; the page may sit under a prefix
// of a reverse proxy, so they are taken relative to the page.
const here = (path) => "." + path;

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function plural(count, one, many) {
  return `${count.toLocaleString("de-DE")} ${count === 1 ? one : many}`;
}

function narrow() {
  return window.matchMedia("(max-width: 900px)").matches;
}

// ---------------------------------------------------------------------------
// The state of the page
// ---------------------------------------------------------------------------

const page = {
  running: null,       // {controller, runId, cancelled} while a run goes on
  answer: null,        // the answer shown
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

function currentInput() {
  return {
    saetze: $("saetze").value,
    name: $("name").value,
    pdf: $("mit-pdf").checked,
    modus: $("modus").value,
  };
}

function applyInput(input) {
  $("saetze").value = input.saetze ?? DEFAULT_INPUT;
  $("name").value = input.name ?? DEFAULT_NAME;
  $("mit-pdf").checked = input.pdf ?? true;
  setMode(MODES.some((m) => m.value === input.modus) ? input.modus : MODES[0].value);
  checkName();
}

// ---------------------------------------------------------------------------
// The address: the input in the fragment, never sent to the server
// ---------------------------------------------------------------------------

function fragmentOf(input) {
  const parts = new URLSearchParams();
  if (input.modus !== MODES[0].value) parts.set("modus", input.modus);
  if (input.name.trim() !== DEFAULT_NAME) parts.set("name", input.name);
  if (!input.pdf) parts.set("pdf", "0");
  const withText = new URLSearchParams(parts);
  withText.set("saetze", input.saetze);
  const full = withText.toString();
  if (full.length <= ADDRESS_LIMIT) return { hash: "#" + full, fits: true };
  parts.set("lang", "1");
  return { hash: "#" + parts.toString(), fits: false };
}

function inputFromFragment() {
  const hash = window.location.hash.slice(1);
  if (!hash) return null;
  const parts = new URLSearchParams(hash);
  if (!parts.has("saetze")) return null;
  return {
    saetze: parts.get("saetze"),
    name: parts.get("name") ?? DEFAULT_NAME,
    pdf: parts.get("pdf") !== "0",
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

function savedLocally() {
  try {
    const text = window.sessionStorage.getItem(STORAGE_KEY);
    return text ? JSON.parse(text) : null;
  } catch {
    return null;
  }
}

// A history entry: the input, and the answer once its run is done.
function writeHistory(push, answer) {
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
function inputChanged() {
  clearTimeout(page.saveTimer);
  page.saveTimer = setTimeout(() => {
    const push = !page.editing && history.state?.answer != null;
    writeHistory(push, null);
    page.editing = true;
  }, 300);
}

function restore(state) {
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

// ---------------------------------------------------------------------------
// Modes, examples, rules, the file
// ---------------------------------------------------------------------------

function setMode(value) {
  const mode = MODES.find((m) => m.value === value) ?? MODES[0];
  $("modus").value = mode.value;
  $("saetze-titel").textContent = mode.field;
  const list = $("regeln-liste");
  list.replaceChildren();
  for (const rule of mode.rules) {
    const item = element("li");
    item.innerHTML = rule;  // the page's own texts, with <code> marks
    list.append(item);
  }
  for (const rule of limitRules()) list.append(element("li", "", rule));
}

function limitRules() {
  const s = page.settings;
  if (!s) return ["Strg+Eingabe startet den Test."];
  return [`Höchstens ${sizeText(s.maxBody)}, ${secondsText(s.timeout)} je Lauf.`, "Strg+Eingabe startet den Test."];
}

function sizeText(bytes) {
  if (bytes >= 1 << 20 && bytes % (1 << 20) === 0) return `${bytes / (1 << 20)} MiB`;
  if (bytes >= 1 << 10) return `${Math.floor(bytes / (1 << 10)).toLocaleString("de-DE")} KiB`;
  return plural(bytes, "Byte", "Bytes");
}

function secondsText(seconds) {
  return `${seconds.toLocaleString("de-DE")} ${seconds === 1 ? "Sekunde" : "Sekunden"}`;
}

function showExamples() {
  const box = $("beispiele");
  for (const example of EXAMPLES) {
    const button = element("button", "beispiel", example.title);
    button.type = "button";
    button.addEventListener("click", () => {
      if (page.running) return;
      $("saetze").value = example.text;
      setMode(example.mode);
      writeHistory(!page.editing && history.state?.answer != null, null);
      page.editing = true;
      startRun();
    });
    box.append(button);
  }
}

async function openFile(file) {
  if (!file) return;
  if (page.settings && file.size > page.settings.maxBody) {
    showError(`Die Datei „${file.name}“ ist zu groß: Dieser Server nimmt höchstens ${sizeText(page.settings.maxBody)}.`);
    return;
  }
  try {
    $("saetze").value = await file.text();
  } catch {
    showError(`Die Datei „${file.name}“ lässt sich nicht lesen.`);
    return;
  }
  showError("");
  if (/\.cnf$/i.test(file.name)) setMode("dimacs");
  else if (/\.txt$/i.test(file.name) && $("modus").value === "dimacs" && !/^\s*p\s+cnf/m.test($("saetze").value)) setMode("saetze");
  setStatus(`Die Datei „${file.name}“ ist geladen.`);
  inputChanged();
}

// ---------------------------------------------------------------------------
// The name, checked by the server's own rule while typing
// ---------------------------------------------------------------------------

function checkName() {
  clearTimeout(page.nameTimer);
  page.nameReady = new Promise((resolve) => {
    page.nameTimer = setTimeout(() => askName().finally(resolve), 150);
  });
}

// A run waits for the check of the name typed last.
async function nameChecked() {
  await page.nameReady;
}

async function askName() {
  const value = $("name").value.trim() || DEFAULT_NAME;
  const ticket = ++page.nameCheck;
  let answer;
  try {
    const response = await fetch("api/name?" + new URLSearchParams({ name: value }));
    answer = await response.json();
  } catch {
    return;  // the run itself checks the name again
  }
  if (ticket !== page.nameCheck) return;
  showName(answer.file ?? null, answer.error ?? "");
}

function showName(file, error) {
  page.nameError = error;
  const field = $("name");
  const hint = $("name-hinweis");
  field.setAttribute("aria-invalid", error ? "true" : "false");
  hint.classList.toggle("falsch", Boolean(error));
  hint.replaceChildren();
  if (error) {
    hint.textContent = error;
  } else if (file) {
    hint.append("wird zu ", element("span", "", file));
    hint.lastChild.id = "name-vorschau";
  }
}

// ---------------------------------------------------------------------------
// Results: summary, cards, documents, expiry
// ---------------------------------------------------------------------------

// A verdict the server has not named (its settings not loaded) keeps a neutral look.
function verdictLook(verdict) {
  const known = page.settings?.verdicts?.find((v) => v.word === verdict);
  return known ? { kind: known.key, sign: VERDICT_SIGNS[known.key] ?? "" } : { kind: "", sign: "" };
}

// Colours a card by its verdict and puts the sign before the word.
function lookOfCard(card) {
  const verdict = card.dataset.verdict;
  const { kind, sign } = verdictLook(verdict);
  card.className = kind ? "karte " + kind : "karte";
  const badge = card.querySelector(".urteil");
  if (!sign) {
    badge.replaceChildren(verdict);
    return;
  }
  const mark = element("span", "zeichen", sign);
  mark.setAttribute("aria-hidden", "true");
  badge.replaceChildren(mark, " ", verdict);
}

function modelNode(model) {
  const line = element("p", "belegung", "Belegung: ");
  const keys = Object.keys(model).map(Number).sort((a, b) => a - b);
  keys.forEach((k, i) => {
    line.append(element("span", "wert", `X${k} = ${model[k]}`));
    if (i + 1 < keys.length) line.append(", ");
  });
  return line;
}

function setCard(set) {
  const item = element("li", "karte");
  item.id = "menge-" + set.number;
  item.dataset.verdict = String(set.verdict ?? "");
  const head = element("div", "karten-kopf");
  head.append(element("span", "nummer", `Klauselmenge ${set.number}`));
  head.append(element("span", "urteil"));
  item.append(head);
  lookOfCard(item);
  if (set.formula) item.append(element("p", "formel-text", "Formel: " + set.formula));
  if (set.model && Object.keys(set.model).length > 0) item.append(modelNode(set.model));
  if (set.reason) item.append(element("p", "grund", reasonText(set.reason)));
  if (set.read !== undefined) {
    item.append(element("p", "gelesen", "Gelesen: " + (set.read === "" ? "keine Klausel" : set.read)));
  }
  if (Array.isArray(set.warnings) && set.warnings.length > 0) item.append(warningList(set.warnings));
  return item;
}

// The reason of an undecided or stopped set, in words a student understands.
function reasonText(reason) {
  let m;
  if (reason === "keine Variable zwischen X1 und X99 übrig") {
    return "Übrig sind nur Literale, deren Nummer nicht zwischen 1 und 99 liegt (etwa X0 oder X100). " +
      "Kalotrax eliminiert nur X1 bis X99, daher bleibt die Menge unentschieden.";
  }
  if ((m = /^mehr als (\d+) Klauseln bei X(\d+)$/.exec(reason))) {
    return `Die Resolution nach X${m[2]} bräuchte mehr als ${m[1]} Klauseln, daher wurde der Test abgebrochen.`;
  }
  if ((m = /^mehr als (\d+) Literale in einer Klausel bei X(\d+)$/.exec(reason))) {
    return `Die Resolution nach X${m[2]} ergäbe eine Klausel mit mehr als ${m[1]} Literalen, daher wurde der Test abgebrochen.`;
  }
  if ((m = /^mehr als (\d+) Klauseln$/.exec(reason))) {
    return `Die Klauselmenge hat mehr als ${m[1]} Klauseln, daher wurde ihr Test abgebrochen.`;
  }
  if ((m = /^mehr als (\d+) Literale in einer Klausel$/.exec(reason))) {
    return `Eine Klausel hat mehr als ${m[1]} Literale, daher wurde der Test abgebrochen.`;
  }
  return reason;
}

// Selects the character at `line` and `column` (both from 1, the column in
// characters, as the server counts them) in the input field.
function selectInInput(line, column) {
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

// The warnings of a set, each a button that selects its place in the input.
function warningList(warnings) {
  const list = element("div", "warnungen");
  for (const w of warnings) {
    let text = String(w.text ?? "");
    // The command line names its own option for DIMACS files; here it is the mode.
    if (w.kind === "dimacs") {
      text = text.replace(/ Eine DIMACS-Datei liest kalotrax-cli mit --dimacs\.$/, "") +
        " Eine DIMACS-Datei liest die Eingabeart „DIMACS-Datei“.";
    }
    const where = w.line ? `Zeile ${w.line}` + (w.column ? `, Spalte ${w.column}` : "") : "";
    const button = element("button", "warnung", (where ? where + ": " : "") + text);
    button.type = "button";
    if (w.line) button.addEventListener("click", () => selectInInput(w.line, w.column));
    list.append(button);
  }
  return list;
}

function summaryText(sets) {
  if (sets.length === 0) return "Keine Klauselmenge entschieden.";
  // In the server's order of the verdicts; a word it has not named follows in the order it appears.
  const counts = new Map((page.settings?.verdicts ?? []).map((v) => [v.word, 0]));
  for (const set of sets) {
    const word = String(set.verdict ?? "");
    counts.set(word, (counts.get(word) ?? 0) + 1);
  }
  const parts = [...counts].filter(([, count]) => count > 0)
    .map(([word, count]) => `${count.toLocaleString("de-DE")} ${word}`);
  return `${plural(sets.length, "Klauselmenge", "Klauselmengen")}: ${parts.join(", ")}`;
}

function clearResults(summary) {
  clearTimeout(page.expiryTimer);
  page.answer = null;
  $("ergebnisse").replaceChildren();
  $("ergebnisse").classList.remove("alt");
  $("zusammenfassung").textContent = summary;
  $("fortschritt").hidden = true;
  $("dokumente").hidden = true;
  $("schritte-hinweis").hidden = true;
  showPdf(null, false);
  showError("");
}

function showCards(sets) {
  const list = $("ergebnisse");
  const cards = document.createDocumentFragment();
  for (const set of sets) cards.append(setCard(set));
  list.replaceChildren(cards);
}

function dateWords(date) {
  const time = date.toLocaleTimeString("de-DE", { hour: "2-digit", minute: "2-digit" });
  const day = new Date(date);
  day.setHours(0, 0, 0, 0);
  const today = new Date();
  today.setHours(0, 0, 0, 0);
  const days = Math.round((day - today) / 86400000);
  const when = days === 0 ? "heute" : days === 1 ? "morgen" : days === -1 ? "gestern"
    : date.toLocaleDateString("de-DE", { weekday: "long", day: "numeric", month: "long" });
  return `${when} um ${time} Uhr`;
}

function expired(answer) {
  return answer.expires != null && Date.now() >= Date.parse(answer.expires);
}

function showExpiry(answer) {
  clearTimeout(page.expiryTimer);
  const line = $("ablauf");
  line.replaceChildren();
  if (!answer.expires) return;
  const until = new Date(answer.expires);
  if (!expired(answer)) {
    line.textContent = `Die Dokumente bleiben höchstens bis ${dateWords(until)} auf dem Server.`;
    page.expiryTimer = setTimeout(() => showExpiry(answer), Math.min(until - Date.now() + 500, 2 ** 31 - 1));
    return;
  }
  showGone(answer);
}

// The documents are gone; the input is still here and can run again.
function showGone(answer) {
  const line = $("ablauf");
  line.replaceChildren();
  const when = answer.expires ? ` (aufbewahrt bis ${dateWords(new Date(answer.expires))})` : "";
  line.append(`Die Dokumente dieses Laufs sind nicht mehr auf dem Server${when}. `);
  const again = element("button", "zweitrangig klein", "Noch einmal ausführen");
  again.type = "button";
  again.addEventListener("click", () => startRun());
  line.append(again);
  line.classList.add("abgelaufen");
  for (const link of $("links").querySelectorAll("a")) link.classList.add("veraltet");
}

function documentLinks(answer) {
  const links = $("links");
  links.replaceChildren();
  $("ablauf").classList.remove("abgelaufen");
  const add = (path, text, inFrame) => {
    const link = element("a", "", text);
    link.href = here(path);
    if (inFrame) {
      link.target = "_blank";
      link.rel = "noopener";
    } else {
      link.download = decodeURIComponent(path.split("/").pop());
    }
    // A link to documents that are gone (expired, or deleted earlier to make
    // room on the server) explains instead of a bare 404.
    link.addEventListener("click", async (event) => {
      if (link.dataset.checked === "1") {
        delete link.dataset.checked;
        return;
      }
      event.preventDefault();
      let gone = expired(answer);
      if (!gone) {
        try {
          gone = (await fetch(link.href, { method: "HEAD" })).status === 404;
        } catch {
          gone = false;
        }
      }
      if (gone) {
        showGone(answer);
        showPdf(answer, true);
        return;
      }
      link.dataset.checked = "1";
      link.click();
    });
    links.append(link);
  };
  if (answer.pdf) add(answer.pdf, "PDF öffnen", true);
  if (answer.tex) add(answer.tex, "LaTeX-Quelltext: " + decodeURIComponent(answer.tex.split("/").pop()), false);
  $("dokumente").hidden = links.childElementCount === 0;
  showExpiry(answer);
}

function showPdf(answer, gone) {
  const frame = $("pdf");
  const note = $("pdf-hinweis");
  if (answer?.pdf && !gone) {
    if (frame.getAttribute("src") !== here(answer.pdf)) frame.src = here(answer.pdf);
    frame.hidden = false;
    note.hidden = true;
    return;
  }
  frame.removeAttribute("src");
  frame.hidden = true;
  note.hidden = false;
  if (!answer) note.textContent = "Nach dem Start erscheint hier das Protokoll als PDF.";
  else if (gone) note.textContent = "Die Dokumente dieses Laufs sind nicht mehr auf dem Server.";
  else if (answer.tex) note.textContent = "Zu diesem Lauf gibt es kein PDF; die Schritte stehen bei den Ergebnissen, der LaTeX-Quelltext ist verlinkt.";
  else note.textContent = "Zu diesem Lauf gibt es kein Dokument.";
}

function showAnswer(answer, again) {
  page.answer = answer;
  const sets = answer.sets ?? [];
  showCards(sets);
  $("ergebnisse").classList.remove("alt");
  $("zusammenfassung").textContent = summaryText(sets);
  // The warnings of the whole run (a DIMACS file, a document without pages) follow the summary.
  $("lauf-warnungen").replaceChildren();
  if (Array.isArray(answer.warnings) && answer.warnings.length > 0) {
    $("lauf-warnungen").append(warningList(answer.warnings));
  }
  $("fortschritt").hidden = true;
  const gone = expired(answer);
  documentLinks(answer);
  showPdf(answer, gone);
  showError(answer.error, answer.errorAt);
  $("schritte-hinweis").hidden = true;
  if (answer.tex && !gone) {
    loadSteps(answer, sets.length);
  } else if (sets.length > 0) {
    stepsNote(answer.tex ? "" : "Zu diesem Lauf gibt es kein Dokument, also auch keine Schritte.");
  }
  if (again) setStatus("Ergebnis eines früheren Laufs, nicht neu ausgeführt.");
}

function stepsNote(text) {
  const note = $("schritte-hinweis");
  note.textContent = text;
  note.hidden = !text;
}

function showError(message, place) {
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

function setStatus(text, running) {
  const status = $("status");
  status.className = running ? "status laeuft" : "status";
  status.textContent = text;
}

// ---------------------------------------------------------------------------
// The steps of the run's own document
// ---------------------------------------------------------------------------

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
      if (text.trim()) parts.push({ text });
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
async function readDocument(path, wanted) {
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

async function loadSteps(answer, setCount) {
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
  const cards = $("ergebnisse").children;
  const shown = Math.min(result.sets.length, cards.length, STEP_SETS);
  for (let i = 0; i < shown; ++i) cards[i].append(stepsBox(result.sets[i], i < OPEN_SETS));
  if (shown < setCount) {
    stepsNote(`Die Schritte stehen hier für die ersten ${plural(shown, "Klauselmenge", "Klauselmengen")}; ` +
      "alle stehen im PDF und im LaTeX-Quelltext (Links oben).");
  }
}

function stepsBox(set, open) {
  const box = element("details", "schritte");
  const steps = set.paragraphs.filter((p) => p.step > 0).length;
  box.append(element("summary", "", `Schritte im Protokoll (${steps})`));
  const body = element("div", "absaetze");
  box.append(body);
  let drawn = false;
  const draw = () => {
    if (drawn || !box.open) return;
    drawn = true;
    for (const paragraph of set.paragraphs) body.append(paragraphNode(paragraph));
  };
  box.addEventListener("toggle", draw);
  box.open = open;
  draw();
  return box;
}

function paragraphNode(paragraph) {
  const node = element("div", paragraph.title ? "absatz schritt" : "absatz einleitung");
  if (paragraph.title) node.append(element("p", "schritt-titel", paragraph.title));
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
  node.dataset.tex = tex;
  if (tex.length > FORMULA_LIMIT) {
    node.textContent = `(Die Klauselmenge ist mit ${plural(tex.length, "Zeichen", "Zeichen")} zu groß für die Seite; sie steht im PDF.)`;
    return node;
  }
  if (window.katex) {
    // Between two clauses the line may break, so that a set fits a phone.
    const breakable = tex.replaceAll(",\\:\\{", ",\\:\\allowbreak\\{");
    try {
      window.katex.render(breakable, node, { throwOnError: false, output: "htmlAndMathml" });
      return node;
    } catch {
      // Shown as its source below.
    }
  }
  node.textContent = tex;
  node.classList.add("quelle");
  return node;
}

// ---------------------------------------------------------------------------
// A run: streamed progress, cancel
// ---------------------------------------------------------------------------

function showProgress(decided, pages) {
  const line = $("fortschritt");
  line.hidden = false;
  let text = plural(decided, "Klauselmenge", "Klauselmengen") + " entschieden";
  if (pages != null) text += pages > 0 ? `; das PDF wird gesetzt, Seite ${pages.toLocaleString("de-DE")}` : "; das PDF wird gesetzt";
  line.textContent = text + " …";
}

async function readStream(response, run) {
  const reader = response.body.getReader();
  const decoder = new TextDecoder("utf-8");
  const list = $("ergebnisse");
  let pending = "";
  const sets = [];
  let pages = null;
  let answer = null;
  let batch = document.createDocumentFragment();
  let drawing = false;
  const draw = () => {
    drawing = false;
    if (page.running !== run) return;
    list.append(batch);
    batch = document.createDocumentFragment();
    showProgress(sets.length, pages);
  };
  const take = (line) => {
    if (!line.trim()) return;
    const object = JSON.parse(line);
    if (object.number !== undefined) {
      sets.push(object);
      if (sets.length <= 2000) batch.append(setCard(object));
    } else if (object.run !== undefined) run.runId = object.run;
    else if (object.pages !== undefined) pages = object.pages;
    else if (object.tex !== undefined || object.error !== undefined) answer = object;
    if (!drawing) {
      drawing = true;
      requestAnimationFrame(draw);
    }
  };
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    pending += decoder.decode(value, { stream: true });
    const lines = pending.split("\n");
    pending = lines.pop();
    lines.forEach(take);
  }
  take(pending + decoder.decode());
  if (answer && !answer.sets) answer.sets = sets;
  return answer;
}

function runQuery(input) {
  const query = new URLSearchParams({ name: input.name.trim() || DEFAULT_NAME, pdf: input.pdf ? "1" : "0", stream: "1" });
  if (input.modus !== MODES[0].value) query.set("modus", input.modus);
  return query;
}

async function startRun() {
  if (page.running || page.starting) return;
  // Start is off at once, also while the name's check is still on its way.
  page.starting = true;
  $("start").disabled = true;
  await nameChecked();
  page.starting = false;
  if (page.nameError) {
    $("start").disabled = false;
    showError(page.nameError);
    setStatus("Der Name des Dokuments passt nicht; bitte ändern.");
    $("name").focus();
    return;
  }
  const input = currentInput();
  const run = { controller: new AbortController(), runId: null, cancelled: false };
  page.running = run;
  // A new entry for this run, unless the entry is the input being edited.
  clearTimeout(page.saveTimer);
  writeHistory(!page.editing, null);
  page.editing = false;

  const hadFocus = document.activeElement === $("start");
  $("start").disabled = true;
  $("abbrechen").hidden = false;
  $("abbrechen").disabled = false;
  if (hadFocus) $("abbrechen").focus();
  clearResults("Der Test läuft …");
  $("ergebnisse").setAttribute("aria-busy", "true");
  setStatus(input.pdf ? "Der Test läuft, danach wird das PDF gesetzt." : "Der Test läuft.", true);
  showProgress(0, null);
  if (narrow()) showResultsArea();

  let answer;
  try {
    const response = await fetch("api/run?" + runQuery(input), {
      method: "POST",
      headers: { "Content-Type": "text/plain; charset=utf-8" },
      body: input.saetze,
      signal: run.controller.signal,
    });
    const type = response.headers.get("Content-Type") ?? "";
    if (type.startsWith("application/x-ndjson") && response.body) {
      answer = await readStream(response, run);
    } else {
      answer = await response.json();
    }
    if (!answer) throw new SyntaxError("no answer");
  } catch (error) {
    if (run.cancelled) {
      answer = { sets: [], tex: null, pdf: null, expires: null, error: "Der Lauf wurde abgebrochen." };
    } else if (error instanceof SyntaxError) {
      answer = { sets: [], tex: null, pdf: null, expires: null, error: "Der Server hat unverständlich geantwortet." };
    } else {
      answer = null;
    }
  } finally {
    page.running = null;
    $("start").disabled = false;
    const cancelFocus = document.activeElement === $("abbrechen");
    $("abbrechen").hidden = true;
    if (cancelFocus) $("start").focus();
    $("ergebnisse").removeAttribute("aria-busy");
  }
  if (!answer) {
    clearResults("Kein Ergebnis.");
    showError("Der Server ist nicht zu erreichen. Läuft kalotrax-web noch?");
    setStatus("Der Server ist nicht zu erreichen.");
    return;
  }
  showAnswer(answer, false);
  writeHistory(false, answer);
  const count = (answer.sets ?? []).length;
  setStatus(run.cancelled
    ? `Abgebrochen nach ${plural(count, "Klauselmenge", "Klauselmengen")}.`
    : answer.error
      ? "Der Lauf ist mit einem Fehler zu Ende gegangen; die Meldung steht unter dem Formular."
      : `Fertig: ${plural(count, "Klauselmenge", "Klauselmengen")} geprüft.`);
  showResultsArea();
}

// The results come into view when they lie below the fold.
function showResultsArea() {
  const area = $("ergebnis-bereich");
  if (area.getBoundingClientRect().top > window.innerHeight * 0.6) {
    area.scrollIntoView({ behavior: smooth(), block: "start" });
  }
}

function cancelRun() {
  const run = page.running;
  if (!run || run.cancelled) return;
  run.cancelled = true;
  $("abbrechen").disabled = true;
  setStatus("Der Lauf wird abgebrochen …", true);
  if (run.runId) {
    // The server ends the child and answers the stream with what was decided.
    fetch("api/cancel?" + new URLSearchParams({ run: run.runId }), { method: "POST" })
      .catch(() => run.controller.abort());
  } else {
    run.controller.abort();
  }
}

function smooth() {
  return window.matchMedia("(prefers-reduced-motion: reduce)").matches ? "auto" : "smooth";
}

// ---------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------

async function loadSettings() {
  try {
    const response = await fetch("api/einstellungen");
    if (response.ok) page.settings = await response.json();
  } catch {
    return;
  }
  setMode($("modus").value);
  // Cards shown before the settings came (a reload, a quick first run) get their look now.
  for (const card of $("ergebnisse").children) lookOfCard(card);
  if (page.answer) $("zusammenfassung").textContent = summaryText(page.answer.sets ?? []);
}

document.addEventListener("DOMContentLoaded", () => {
  document.documentElement.classList.remove("ohne-js");
  const select = $("modus");
  for (const mode of MODES) {
    const option = element("option", "", mode.label);
    option.value = mode.value;
    select.append(option);
  }
  showExamples();

  $("formular").addEventListener("submit", (event) => {
    event.preventDefault();
    startRun();
  });
  $("abbrechen").addEventListener("click", cancelRun);
  $("saetze").addEventListener("keydown", (event) => {
    if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      $("formular").requestSubmit();
    }
  });
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape" && page.running) cancelRun();
  });
  for (const id of ["saetze", "name", "mit-pdf", "modus"]) {
    $(id).addEventListener(id === "mit-pdf" || id === "modus" ? "change" : "input", inputChanged);
  }
  $("name").addEventListener("input", checkName);
  select.addEventListener("change", () => setMode(select.value));
  $("datei-knopf").addEventListener("click", () => $("datei").click());
  $("datei").addEventListener("change", () => {
    openFile($("datei").files[0]);
    $("datei").value = "";
  });
  window.addEventListener("popstate", (event) => restore(event.state));

  // A reload keeps the entry's state; a shared link has the fragment; a
  // reload of an input too long for the address has this tab's storage.
  const fromLink = inputFromFragment();
  if (history.state?.input) {
    restore(history.state);
  } else {
    const wantsLong = new URLSearchParams(window.location.hash.slice(1)).get("lang") === "1";
    applyInput(fromLink ?? (wantsLong ? savedLocally() : null) ?? {});
    clearResults("Noch kein Lauf.");
    writeHistory(false, null);
    page.editing = true;
  }
  loadSettings();
});
