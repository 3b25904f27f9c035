// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Results: the summary, one card per set, the answer of a run as a whole.

import { $, element, page, plural, selectInInput, serverLimit, setStatus, showError } from "./basics.js";
import { documentLinks, expired, showPdf } from "./documents.js";
import { setMode } from "./input.js";
import { showSteps } from "./steps.js";
import { newView, piece, VIEW_BUDGET } from "./typeset.js";

// A longer set as read is cut in its card; the document has it whole.
const READ_LIMIT = 2000;
// Cards the page shows; the documents hold every set.
const CARD_LIMIT = 10000;
// The set each card shows, so that the cards made while a run streams stay for its answer.
const cardSets = new WeakMap();

// The sign of each verdict, by the key the server gives it with its word (the
// key is also the class that colours a card), so that colour is never the only cue.
const VERDICT_SIGNS = { erfuellbar: "✓", unerfuellbar: "✗", unentschieden: "?", abgebrochen: "!" };

// A verdict the server has not named (its settings not loaded) keeps a neutral look.
function verdictLook(verdict) {
  const known = page.settings?.verdicts?.find((v) => v.word === verdict);
  return known ? { kind: known.key, sign: VERDICT_SIGNS[known.key] ?? "" } : { kind: "", sign: "" };
}

// Colours a card by its verdict and puts the sign before the word; its reason
// names the limits once the server's settings are known.
export function lookOfCard(card) {
  const set = cardSets.get(card);
  const reason = card.querySelector(":scope > .grund");
  if (set && reason) reason.textContent = reasonText(set);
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

// The model of a set of numbered variables by number, of a set of names in the order of their numbers.
function modelNode(model, names) {
  const line = element("p", "belegung", "Belegung: ");
  const keys = names
    ? Object.keys(names).map(Number).sort((a, b) => a - b).map((v) => names[v]).filter((n) => n in model)
    : Object.keys(model).map(Number).sort((a, b) => a - b);
  keys.forEach((k, i) => {
    line.append(element("span", "wert", names ? `${k} = ${model[k]}` : `X${k} = ${model[k]}`));
    if (i + 1 < keys.length) line.append(", ");
  });
  return line;
}

// The answer of a formula's question, in the words of the command line.
function answerWord(question, yes) {
  if (question === "folgt") return yes ? "folgt" : "folgt nicht";
  return yes ? "allgemeingültig" : "nicht allgemeingültig";
}

export function setCard(set) {
  const item = element("li", "karte");
  item.id = "menge-" + set.set;
  item.dataset.verdict = String(set.verdict ?? "");
  const head = element("div", "karten-kopf");
  head.append(element("span", "nummer", `Klauselmenge ${set.set}`));
  head.append(element("span", "urteil"));
  if (set.question && typeof set.answer === "boolean") {
    head.append(element("span", "antwort", answerWord(set.question, set.answer)));
  }
  item.append(head);
  lookOfCard(item);
  if (set.formula) item.append(element("p", "formel-text", "Formel: " + set.formula));
  if (set.model && Object.keys(set.model).length > 0) item.append(modelNode(set.model, set.names));
  if (set.reason) item.append(element("p", "grund", reasonText(set)));
  if (set.read !== undefined) {
    item.append(readNode(set.read));
  }
  if (Array.isArray(set.warnings) && set.warnings.length > 0) item.append(warningList(set.warnings));
  return item;
}

// The set as read, which breaks only between literals: each word (a literal
// with its sign, braces and comma) is kept whole.
function readNode(read) {
  const line = element("p", "gelesen", "Gelesen: ");
  if (read === "") {
    line.append("keine Klausel");
    return line;
  }
  let shown = read;
  if (read.length > READ_LIMIT) shown = read.slice(0, read.lastIndexOf(" ", READ_LIMIT));
  shown.split(" ").forEach((word, i) => {
    if (i > 0) line.append(" ");
    line.append(element("span", "wort", word));
  });
  if (shown !== read) line.append(" …", element("span", "leise", " (ganz im LaTeX-Quelltext)"));
  return line;
}

// The reason of an undecided or stopped set, in words a student understands,
// from its "stop"; the command line's own words where there is none.
function reasonText(set) {
  const stop = set.stop;
  if (!stop) return set.reason;
  const limit = stop.limit;
  switch (stop.kind) {
    case "keine_variable": {
      const most = serverLimit("maxVariable");
      if (!most) return "Übrig sind nur Literale, die Kalotrax nicht eliminiert (etwa X0), daher bleibt die Menge unentschieden.";
      return `Übrig sind nur Literale, deren Nummer nicht zwischen 1 und ${most} liegt (etwa X0 oder X${most + 1}). ` +
        `Kalotrax eliminiert nur X1 bis X${most}, daher bleibt die Menge unentschieden.`;
    }
    case "klauseln":
      return stop.variable
        ? `Die Resolution nach X${stop.variable} bräuchte mehr als ${limit} Klauseln, daher wurde der Test abgebrochen.`
        : `Die Klauselmenge hat mehr als ${limit} Klauseln, daher wurde ihr Test abgebrochen.`;
    case "literale":
      return stop.variable
        ? `Die Resolution nach X${stop.variable} ergäbe eine Klausel mit mehr als ${limit} Literalen, daher wurde der Test abgebrochen.`
        : `Eine Klausel hat mehr als ${limit} Literale, daher wurde der Test abgebrochen.`;
    default:
      return set.reason;
  }
}

// The warnings of a set, each a button that selects its place in the input.
function warningList(warnings) {
  const list = element("div", "warnungen");
  for (const w of warnings) {
    let text = String(w.text ?? "");
    // The command line's hints name its own options; for DIMACS files the page names its mode.
    if (w.kind === "dimacs") text += " Eine DIMACS-Datei liest die Eingabeart „DIMACS-Datei“.";
    const where = w.line ? `Zeile ${w.line}` + (w.column ? `, Spalte ${w.column}` : "") : "";
    const button = element("button", "warnung", (where ? where + ": " : "") + text);
    button.type = "button";
    if (w.line) button.addEventListener("click", () => selectInInput(w.line, w.column));
    list.append(button);
    if (w.kind === "formula") list.append(asFormulaButton());
  }
  return list;
}

// Runs the input again in the mode of formulas.
function asFormulaButton() {
  const button = element("button", "zweitrangig klein", "Als Formel lesen");
  button.type = "button";
  button.addEventListener("click", () => {
    setMode("formeln");
    $("formular").requestSubmit();
  });
  return button;
}

// Every formula that cannot be read, each a button that selects its place.
function errorList(errors) {
  const list = element("div", "fehlerliste");
  for (const e of errors) {
    const button = element("button", "warnung", `Zeile ${e.line}, Spalte ${e.column}: ${e.text}`);
    button.type = "button";
    button.addEventListener("click", () => selectInInput(e.line, e.column));
    list.append(button);
  }
  return list;
}

export function summaryText(sets) {
  if (sets.length === 0) return "Keine Klauselmenge entschieden.";
  // In the server's order of the verdicts; a word it has not named follows in the order it appears.
  const counts = new Map((page.settings?.verdicts ?? []).map((v) => [v.word, 0]));
  for (const set of sets) {
    const word = String(set.verdict ?? "");
    counts.set(word, (counts.get(word) ?? 0) + 1);
  }
  const parts = [...counts].filter(([, count]) => count > 0)
    .map(([word, count]) => `${count.toLocaleString("de-DE")} ${word}`);
  const warned = sets.filter((set) => Array.isArray(set.warnings) && set.warnings.length > 0).length;
  const warnings = warned > 0 ? `, davon ${warned.toLocaleString("de-DE")} mit Warnungen zur Eingabe` : "";
  return `${plural(sets.length, "Klauselmenge", "Klauselmengen")}: ${parts.join(", ")}${warnings}`;
}

export function clearResults(summary) {
  clearTimeout(page.expiryTimer);
  page.answer = null;
  $("ergebnisse").replaceChildren();
  $("ergebnisse").classList.remove("alt");
  $("zusammenfassung").textContent = summary;
  $("fortschritt").hidden = true;
  $("dokumente").hidden = true;
  $("schritte-hinweis").hidden = true;
  $("setz-hinweis").replaceChildren();
  $("setz-hinweis").hidden = true;
  newView();
  showPdf(null, false);
  showError("");
}

// Adds the card of `set` to the list, in a piece of its own.
export function addCard(set) {
  const list = $("ergebnisse");
  // About the elements it makes: one for each literal read.
  const cost = 20 + Math.min(String(set.read ?? "").length, READ_LIMIT) / 8;
  if (set.set > CARD_LIMIT) return;
  piece(() => {
    const card = setCard(set);
    cardSets.set(card, set);
    list.append(card);
  }, cost);
}

// The cards of `sets`; those already there for the same sets stay.
function showCards(sets) {
  const list = $("ergebnisse");
  const cards = list.children;
  let count = cards.length;
  let kept = 0;
  while (kept < count && kept < sets.length && cardSets.get(cards[kept]) === sets[kept]) ++kept;
  if (kept === 0) list.replaceChildren();
  else for (; count > kept; --count) list.lastElementChild.remove();
  for (let i = kept; i < Math.min(sets.length, CARD_LIMIT); ++i) addCard(sets[i]);
  if (sets.length > CARD_LIMIT) {
    budgetNote(`Die Seite zeigt die ersten ${plural(CARD_LIMIT, "Klauselmenge", "Klauselmengen")}; ` +
      `alle stehen ${documentsWhere(page.answer)}.`);
  }
}

export function showAnswer(answer, again) {
  page.answer = answer;
  $("setz-hinweis").replaceChildren();
  $("setz-hinweis").hidden = true;
  newView(() => budgetNote(`Die Seite setzt höchstens ${VIEW_BUDGET.toLocaleString("de-DE")} Zeichen an Formeln, ` +
    `damit sie bedienbar bleibt; alle Schritte stehen vollständig ${documentsWhere(answer)}.`));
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
  // In the mode of formulas every line that cannot be read is listed at once.
  if (answer.error && Array.isArray(answer.errors) && answer.errors.length > 0) $("fehler").append(errorList(answer.errors));
  $("schritte-hinweis").hidden = true;
  showSteps(sets);
  if (again) setStatus("Ergebnis eines früheren Laufs, nicht neu ausgeführt.");
}

export function stepsNote(text) {
  const note = $("schritte-hinweis");
  note.textContent = text;
  note.hidden = !text;
}

export function documentsWhere(answer) {
  return `${answer.pdf ? "im PDF und " : ""}im LaTeX-Quelltext (Links oben)`;
}

// What the page leaves to the documents, so that it stays usable: one sentence each.
function budgetNote(sentence) {
  const note = $("setz-hinweis");
  note.textContent = note.textContent ? note.textContent + " " + sentence : sentence;
  note.hidden = false;
}
