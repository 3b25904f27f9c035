// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
"use strict";

// Each verdict: the class that colours it and a sign, so that colour is
// never the only cue.
const VERDICTS = [
  ["unerfüllbar", "unerfuellbar", "✗"],
  ["erfüllbar", "erfuellbar", "✓"],
  ["unentschieden", "unentschieden", "?"],
  ["abgebrochen", "abgebrochen", "!"],
];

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

function documentName(name) {
  const upper = (name.trim() || "AUSGABE").toUpperCase();
  return upper.endsWith(".TEX") ? upper : upper + ".TEX";
}

function modelText(model) {
  return Object.keys(model)
    .map(Number)
    .sort((a, b) => a - b)
    .map((k) => `X${k} = ${model[k]}`)
    .join(", ");
}

function showSets(sets) {
  const list = $("ergebnisse");
  list.replaceChildren();
  if (sets.length === 0) list.append(element("li", "leer", "Keine Klauselmenge entschieden."));
  for (const set of sets) {
    const verdict = String(set.verdict ?? "");
    const [, kind, sign] = VERDICTS.find(([text]) => verdict.startsWith(text)) ?? ["", "unentschieden", "?"];
    const item = element("li", kind);
    item.append(element("span", "nummer", `Klauselmenge ${set.number}`));
    const badge = element("span", "urteil");
    const mark = element("span", "", sign + " ");
    mark.setAttribute("aria-hidden", "true");
    badge.append(mark, verdict);
    item.append(badge);
    if (set.model && Object.keys(set.model).length > 0) {
      item.append(element("span", "belegung", "Belegung: " + modelText(set.model)));
    }
    if (set.reason) item.append(element("span", "grund", set.reason));
    list.append(item);
  }
}

function showDocuments(answer) {
  const links = $("dokumente");
  links.replaceChildren();
  if (answer.tex) {
    const tex = element("a", "", "LaTeX: " + answer.tex.split("/").pop());
    tex.href = here(answer.tex);
    tex.download = answer.tex.split("/").pop();
    links.append(tex);
  }
  if (answer.pdf) {
    const pdf = element("a", "", "PDF in neuem Fenster");
    pdf.href = here(answer.pdf);
    pdf.target = "_blank";
    pdf.rel = "noopener";
    links.append(pdf);
  }
  links.hidden = links.childElementCount === 0;

  const frame = $("pdf");
  const note = $("pdf-hinweis");
  if (answer.pdf) {
    frame.src = here(answer.pdf);
    frame.hidden = false;
    note.hidden = true;
  } else {
    frame.removeAttribute("src");
    frame.hidden = true;
    note.hidden = false;
    note.textContent = answer.tex
      ? "Zu diesem Lauf gibt es kein PDF; der LaTeX-Quelltext steht links."
      : "Zu diesem Lauf gibt es kein Dokument.";
  }
}

function showError(message) {
  const box = $("fehler");
  box.textContent = message || "";
  box.hidden = !message;
}

async function run() {
  const button = $("start");
  const status = $("status");
  const text = $("saetze").value;
  const query = new URLSearchParams({ name: $("name").value.trim() || "AUSGABE", pdf: $("mit-pdf").checked ? "1" : "0" });

  button.disabled = true;
  $("ergebnisse").setAttribute("aria-busy", "true");
  status.className = "status laeuft";
  status.textContent = $("mit-pdf").checked ? "Der Test läuft, danach wird das PDF gesetzt …" : "Der Test läuft …";
  showError("");
  try {
    const response = await fetch("api/run?" + query, {
      method: "POST",
      headers: { "Content-Type": "text/plain; charset=utf-8" },
      body: text,
    });
    let answer;
    try {
      answer = await response.json();
    } catch {
      answer = { sets: [], tex: null, pdf: null, error: `Der Server hat unverständlich geantwortet (Status ${response.status}).` };
    }
    showSets(answer.sets ?? []);
    showDocuments(answer);
    showError(answer.error);
    const count = (answer.sets ?? []).length;
    status.className = "status";
    status.textContent = answer.error
      ? "Der Lauf ist mit einem Fehler zu Ende gegangen."
      : `Fertig: ${count} ${count === 1 ? "Klauselmenge" : "Klauselmengen"} geprüft.`;
  } catch {
    status.className = "status";
    status.textContent = "";
    showError("Der Server ist nicht zu erreichen. Läuft kalotrax-web noch?");
  } finally {
    button.disabled = false;
    $("ergebnisse").removeAttribute("aria-busy");
  }
}

document.addEventListener("DOMContentLoaded", () => {
  $("formular").addEventListener("submit", (event) => {
    event.preventDefault();
    if (!$("start").disabled) run();
  });
  $("saetze").addEventListener("keydown", (event) => {
    if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      $("formular").requestSubmit();
    }
  });
  const name = $("name");
  name.addEventListener("input", () => {
    $("name-vorschau").textContent = documentName(name.value);
  });
});
