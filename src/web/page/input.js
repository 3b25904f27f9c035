// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The input: its modes with their rules, the examples.

import { $, element, page, secondsText, serverLimit, sizeText, variableRange } from "./basics.js";
import { dropPackedFile } from "./file.js";
import { entryOfRun, writeHistory } from "./history.js";
import { checkName } from "./name.js";
import { startRun } from "./run.js";

// The input modes: one row each. `value` goes to the server as ?modus=. A
// rule that names a limit is made when shown, from the server's settings.
export const MODES = [
  {
    value: "saetze",
    label: "Klauselmengen",
    field: "Klauselmengen, eine je Zeile",
    rules: [
      "Eine Menge je Zeile: <code>{x1, -x2}, {x2}</code>",
      "„-“, „¬“ heißen „nicht“, „∨“ trennt wie das Komma; Leerzeichen und groß/klein sind egal.",
      () => `Variablen ${variableRange("X")}; das X darf fehlen: <code>{1, -2}</code>; oder Namen: <code>{A, -p1}</code>`,
      "Zeilen mit <code>%</code> oder <code>#</code> am Anfang sind Kommentare.",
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
      () => "Die Formel wird eine Klauselmenge" +
        (serverLimit("maxVariable") ? `; Variablen über ${serverLimit("maxVariable")} werden nie eliminiert.` : "."),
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
      () => `Variablen ${variableRange("x")} (das x muss stehen) oder Namen wie A, p1.`,
      "Fragen: <code>F |= G</code> (folgt G aus F?), <code>|= F</code> (allgemeingültig?)",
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
export const DEFAULT_NAME = "AUSGABE";

export function currentInput() {
  return {
    saetze: $("saetze").value,
    name: $("name").value,
    pdf: $("mit-pdf").checked,
    loesungsweg: $("loesungsweg").checked,
    modus: $("modus").value,
  };
}

export function applyInput(input) {
  dropPackedFile();
  $("saetze").value = input.saetze ?? DEFAULT_INPUT;
  $("name").value = input.name ?? DEFAULT_NAME;
  $("mit-pdf").checked = input.pdf ?? true;
  $("loesungsweg").checked = input.loesungsweg ?? true;
  setMode(MODES.some((m) => m.value === input.modus) ? input.modus : MODES[0].value);
  checkName();
}

export function setMode(value) {
  const mode = MODES.find((m) => m.value === value) ?? MODES[0];
  $("modus").value = mode.value;
  $("saetze-titel").textContent = mode.field;
  const list = $("regeln-liste");
  list.replaceChildren();
  for (const rule of mode.rules) {
    const item = element("li");
    item.innerHTML = typeof rule === "function" ? rule() : rule;  // the page's own texts, with <code> marks
    list.append(item);
  }
  for (const rule of limitRules()) list.append(element("li", "", rule));
}

function limitRules() {
  const s = page.settings;
  if (!s) return ["Strg+Eingabe startet den Test."];
  return [`Höchstens ${sizeText(s.maxBody)}, ${secondsText(s.timeout)} je Lauf.`, "Strg+Eingabe startet den Test."];
}

export function showExamples() {
  const box = $("beispiele");
  for (const example of EXAMPLES) {
    const button = element("button", "beispiel", example.title);
    button.type = "button";
    button.addEventListener("click", () => {
      if (page.running) return;
      dropPackedFile();
      $("saetze").value = example.text;
      setMode(example.mode);
      writeHistory(!page.editing && entryOfRun(), null);
      page.editing = true;
      startRun();
    });
    box.append(button);
  }
}
