// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The mode „Üben“: an exercise made by the server, or the student's own set;
// the student types each next set and the server checks it. The page keeps
// the state; the server keeps nothing.

import { $, element, here, page } from "./basics.js";

export const PRACTICE_MODE = "ueben";

const state = {
  source: null,  // {aufgabe: {variablen, art, seed}} or {menge: text}
  before: "",    // the set before the next step, in the input notation
  due: null,     // the step due after it, as the server names it
  step: 1,       // the procedure's number of that step
  done: 0,       // steps done, shown ones included
  firstTry: 0,   // steps right at the first try
  shown: 0,
  tried: false,  // the due step had a wrong try
  finished: false,
};

function literalTex(l) {
  return `${l < 0 ? "\\neg " : ""}X_{${Math.abs(l)}}`;
}

function clauseTex(clause) {
  return `\\{${clause.map(literalTex).join(",\\:")}\\}`;
}

function setTex(clauses) {
  return `\\{${clauses.map(clauseTex).join(",\\:\\allowbreak ")}\\}`;
}

// The clauses in the input notation: "{x1, -x2}, {x3}", "leer" for none.
function setText(clauses) {
  if (clauses.length === 0) return "leer";
  return clauses.map((c) => `{${c.map((l) => (l < 0 ? `-x${-l}` : `x${l}`)).join(", ")}}`).join(", ");
}

function mathNode(tex) {
  const node = element("span", "mathe");
  if (window.katex) {
    try {
      window.katex.render(tex, node, { throwOnError: false, output: "htmlAndMathml" });
      return node;
    } catch {
      // Shown as its source below.
    }
  }
  node.textContent = tex;
  return node;
}

function describe(due) {
  switch (due.kind) {
    case "tautologie":
      return "die Tautologien entfernen";
    case "resolution":
      return `Resolution nach X${due.variable}`;
    case "rein":
      return `X${due.variable} als reines Literal`;
    default:
      return "das Urteil: erfüllbar oder unerfüllbar";
  }
}

// The answer in its box; its first line also in the page's one status line, which speaks.
function say(text, className = "") {
  const box = $("uebung-antwort");
  box.replaceChildren(element("p", className, text));
  $("status").textContent = text;
  return box;
}

async function ask(path, options) {
  const response = await fetch(here(path), options);
  const answer = await response.json().catch(() => ({}));
  if (!response.ok || answer.error) throw new Error(answer.error || `Der Server antwortet mit Status ${response.status}.`);
  return answer;
}

async function check(before, attempt) {
  const body = JSON.stringify(attempt === null ? { before } : { before, attempt });
  const answer = await ask("/api/pruefen", { method: "POST", headers: { "Content-Type": "application/json" }, body });
  if (!answer.steps?.length) throw new Error("Der Server hat den Schritt nicht geprüft.");
  return answer.steps[0];
}

function linkOf(source) {
  const parts = new URLSearchParams();
  if (source.menge !== undefined) {
    parts.set("ueben", "menge");
    parts.set("menge", source.menge);
  } else {
    parts.set("ueben", "aufgabe");
    for (const key of ["variablen", "art", "seed"]) parts.set(key, String(source.aufgabe[key]));
  }
  return "#" + parts.toString();
}

function showSet() {
  const box = $("uebung-menge");
  box.replaceChildren(element("span", "uebung-nummer", state.finished ? "Fertig:" : `Vor Schritt ${state.step}:`));
  const clauses = state.beforeClauses;
  box.append(clauses ? mathNode(setTex(clauses)) : element("code", "", state.before || "leer"));
}

function showQuestion() {
  const verdict = state.due?.kind === "ende";
  $("uebung-frage").textContent = verdict
    ? "Die Menge ist entschieden. Ist sie erfüllbar? Tippen Sie „erfüllbar“ oder „unerfüllbar“."
    : `Die Menge nach Schritt ${state.step}:`;
  for (const id of ["uebung-eingabe", "uebung-pruefen", "uebung-tipp", "uebung-zeigen"]) $(id).disabled = state.finished;
}

async function loadDue() {
  const step = await check(state.before, null);
  state.due = step.due;
  state.beforeClauses = step.before;
  showSet();
  showQuestion();
}

async function begin(set, source, clauses) {
  Object.assign(state, { source, before: set, beforeClauses: clauses ?? null, due: null, step: 1, done: 0,
                         firstTry: 0, shown: 0, tried: false, finished: false });
  history.replaceState(history.state, "", linkOf(source));
  $("uebung-verlauf").replaceChildren();
  $("uebung-zusammenfassung").textContent = "";
  $("uebung-eingabe").value = "";
  say("");
  try {
    await loadDue();
    $("uebung-eingabe").focus();
  } catch (error) {
    say(error.message, "fehler-text");
  }
}

// Without a number of variables (the server's settings not come) the exercise has the server's default.
async function newExercise(aufgabe) {
  const query = new URLSearchParams({ art: aufgabe.art });
  if (aufgabe.variablen) query.set("variablen", aufgabe.variablen);
  if (aufgabe.seed !== undefined && aufgabe.seed !== null) query.set("seed", aufgabe.seed);
  try {
    const made = await ask(`/api/aufgabe?${query}`);
    showVariables(made.variables);
    $("uebung-art").value = made.art;
    await begin(made.set, { aufgabe: { variablen: made.variables, art: made.art, seed: made.seed } }, made.clauses);
  } catch (error) {
    say(error.message, "fehler-text");
  }
}

function note(done, text, tex) {
  const item = element("li", done);
  item.append(element("span", "", text));
  if (tex) item.append(" ", mathNode(tex));
  $("uebung-verlauf").append(item);
}

// What the server says of a step: its text, and each point with its clauses typeset.
function showCheck(step) {
  const box = say(step.text, step.right ? "richtig" : "falsch");
  const list = element("ul");
  for (const point of step.feedback) {
    const item = element("li", point.kind === "two_steps" || point.kind === "input_warning" ? "hinweis" : "");
    item.append(element("span", "", point.text));
    if (point.clause) item.append(" ", mathNode(clauseTex(point.clause)));
    if (point.from) item.append(" aus ", mathNode(clauseTex(point.from[0])), " und ", mathNode(clauseTex(point.from[1])));
    list.append(item);
  }
  if (list.children.length) box.append(list);
}

function advance(count, shown) {
  state.done += count;
  state.step += count;
  if (shown) state.shown += 1;
  else if (!state.tried) state.firstTry += count;
  state.tried = false;
  $("uebung-eingabe").value = "";
}

function finish() {
  state.finished = true;
  showSet();
  showQuestion();
  $("uebung-zusammenfassung").textContent =
    `${state.done} ${state.done === 1 ? "Schritt" : "Schritte"}, ${state.firstTry} beim ersten Versuch richtig, ` +
    `${state.shown} gezeigt`;
}

async function submit() {
  const typed = $("uebung-eingabe").value.trim();
  if (!typed || state.finished || !state.due) return;
  try {
    const step = await check(state.before, typed);
    showCheck(step);
    if (!step.right) {
      state.tried = true;
      return;
    }
    const verdict = state.due.kind === "ende";
    advance(step.steps.length, false);
    // The set of a line that covers one step is that step's; of more, only the student's text.
    const clauses = step.steps.length === 1 ? step.due.clauses : null;
    note("richtig", step.text, verdict || !clauses ? null : setTex(clauses));
    if (verdict) return finish();
    state.before = typed;
    state.beforeClauses = clauses;
    await loadDue();
  } catch (error) {
    say(error.message, "fehler-text");
  }
}

function tip() {
  if (state.due && !state.finished) say(`Tipp: Als Nächstes kommt ${describe(state.due)}.`, "hinweis");
}

async function reveal() {
  const due = state.due;
  if (!due || state.finished) return;
  advance(1, true);
  if (due.kind === "ende") {
    say(`Gezeigt: Die Menge ist ${due.verdict}.`, "hinweis");
    note("gezeigt", `Gezeigt: ${due.verdict}`);
    return finish();
  }
  say(`Gezeigt: ${describe(due)} ergibt`, "hinweis").append(" ", mathNode(setTex(due.clauses)));
  note("gezeigt", `Schritt ${state.step - 1} gezeigt:`, setTex(due.clauses));
  state.before = setText(due.clauses);
  state.beforeClauses = due.clauses;
  try {
    await loadDue();
  } catch (error) {
    say(error.message, "fehler-text");
  }
}

function option(value, text) {
  const node = element("option", "", text);
  node.value = value;
  return node;
}

function button(id, text, secondary) {
  const node = element("button", secondary ? "zweitrangig" : "", text);
  node.id = id;
  node.type = "button";
  return node;
}

function labelled(id, text, control) {
  const label = element("label", "neben", text);
  label.htmlFor = id;
  control.id = id;
  return [label, control];
}

function build() {
  const panel = element("div", "uebung");
  panel.id = "uebung";
  panel.hidden = true;
  const variables = element("select");  // the server's choice, filled once its settings come
  const kind = element("select");
  kind.append(option("gemischt", "gemischt"), option("erfuellbar", "erfüllbar"), option("unerfuellbar", "unerfüllbar"));
  const make = element("div", "zeile uebung-wahl");
  make.append(...labelled("uebung-variablen", "Variablen", variables), ...labelled("uebung-art", "Art", kind),
              button("uebung-neu", "Neue Aufgabe"));
  const own = element("input");
  own.type = "text";
  own.placeholder = "oder eine eigene Menge, etwa {x1, -x2}, {x2}";
  own.spellcheck = false;
  const ownRow = element("div", "zeile uebung-wahl");
  ownRow.append(...labelled("uebung-eigene", "Eigene Menge", own), button("uebung-eigene-start", "Üben", true));
  const set = element("div", "uebung-menge");
  set.id = "uebung-menge";
  const question = element("label", "", "");
  question.id = "uebung-frage";
  question.htmlFor = "uebung-eingabe";
  const input = element("textarea");
  input.id = "uebung-eingabe";
  input.rows = 2;
  input.spellcheck = false;
  input.setAttribute("autocomplete", "off");
  input.setAttribute("autocapitalize", "off");
  const actions = element("div", "zeile");
  actions.append(button("uebung-pruefen", "Prüfen"), button("uebung-tipp", "Tipp", true), button("uebung-zeigen", "Schritt zeigen", true));
  const answer = element("div", "uebung-antwort");
  answer.id = "uebung-antwort";
  const summary = element("p", "zusammenfassung");
  summary.id = "uebung-zusammenfassung";
  const done = element("ol", "uebung-verlauf");
  done.id = "uebung-verlauf";
  panel.append(make, ownRow, set, question, input, actions, answer, summary, done);
  return panel;
}

export function showPractice(on) {
  // The link is the exercise's, not that of the input hidden meanwhile.
  if (on) clearTimeout(page.saveTimer);
  document.body.classList.toggle("uebt", on);
  $("uebung").hidden = !on;
  if (on && !state.source) newExercise({ variablen: $("uebung-variablen").value, art: $("uebung-art").value });
}

// A link to an exercise ("#ueben=aufgabe&variablen=4&art=gemischt&seed=7" or
// "#ueben=menge&menge=..."): the mode is switched on with it. False for another link.
export function practiceFromFragment() {
  const parts = new URLSearchParams(window.location.hash.slice(1));
  const kind = parts.get("ueben");
  if (kind !== "aufgabe" && kind !== "menge") return false;
  $("modus").value = PRACTICE_MODE;
  document.body.classList.add("uebt");
  $("uebung").hidden = false;
  if (kind === "menge") {
    $("uebung-eigene").value = parts.get("menge") ?? "";
    begin(parts.get("menge") ?? "", { menge: parts.get("menge") ?? "" });
  } else {
    newExercise({ variablen: parts.get("variablen"), art: parts.get("art") ?? "gemischt", seed: parts.get("seed") });
  }
  return true;
}

function variablesOption(count) {
  return option(String(count), `${count} Variablen`);
}

// Selects `count` variables, an option of its own while the server's choice is not known.
function showVariables(count) {
  const select = $("uebung-variablen");
  if (![...select.options].some((o) => o.value === String(count))) select.append(variablesOption(count));
  select.value = String(count);
}

// The numbers of variables an exercise may have, from the server's settings;
// the exercise shown keeps its number.
export function practiceSettings() {
  const range = page.settings?.exerciseVariables;
  if (!range) return;
  const select = $("uebung-variablen");
  const chosen = select.value || String(range.default);
  select.replaceChildren();
  for (let v = range.fewest; v <= range.most; v += 1) select.append(variablesOption(v));
  showVariables(chosen);
}

export function setupPractice() {
  $("modus").append(option(PRACTICE_MODE, "Üben"));
  $("formular").after(build());
  $("uebung-neu").addEventListener("click", () =>
    newExercise({ variablen: $("uebung-variablen").value, art: $("uebung-art").value }));
  $("uebung-eigene-start").addEventListener("click", () => {
    const text = $("uebung-eigene").value.trim();
    if (text) begin(text, { menge: text });
  });
  $("uebung-pruefen").addEventListener("click", submit);
  $("uebung-tipp").addEventListener("click", tip);
  $("uebung-zeigen").addEventListener("click", reveal);
  $("uebung-eingabe").addEventListener("keydown", (event) => {
    if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      submit();
    }
  });
}
