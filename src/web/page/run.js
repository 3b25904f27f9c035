// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A run: its request, the streamed progress, cancel.

import { $, narrow, page, plural, setStatus, showError, smooth } from "./basics.js";
import { packedFile } from "./file.js";
import { writeHistory } from "./history.js";
import { currentInput, DEFAULT_NAME, MODES } from "./input.js";
import { nameChecked } from "./name.js";
import { addCard, clearResults, showAnswer } from "./results.js";
import { readAnswer } from "./answer_stream.js";

function showProgress(decided, pages) {
  const line = $("fortschritt");
  line.hidden = false;
  let text = plural(decided, "Klauselmenge", "Klauselmengen") + " entschieden";
  if (pages != null) text += pages > 0 ? `; das PDF wird gesetzt, Seite ${pages.toLocaleString("de-DE")}` : "; das PDF wird gesetzt";
  line.textContent = text + " …";
}

// The answer of the streamed run, and its bytes for the history.
async function readStream(response, run) {
  let decided = 0;
  let pages = null;
  let drawing = false;
  const draw = () => {
    drawing = false;
    if (page.running !== run) return;
    showProgress(decided, pages);
  };
  const changed = () => {
    if (!drawing) {
      drawing = true;
      requestAnimationFrame(draw);
    }
  };
  return readAnswer(response.body, {
    set: (set) => {
      ++decided;
      addCard(set);
      changed();
    },
    other: (object) => {
      if (object.run !== undefined) {
        // From now on a cancel goes to the server, which keeps what was decided; the button says which run it ends.
        run.runId = object.run;
        $("abbrechen").dataset.lauf = object.run;
      } else if (object.pages !== undefined) {
        pages = object.pages;
      }
      changed();
    },
  });
}

function runQuery(input) {
  const query = new URLSearchParams({
    name: input.name.trim() || DEFAULT_NAME,
    pdf: input.pdf ? "1" : "0",
    loesungsweg: input.loesungsweg ? "1" : "0",
    stream: "1",
  });
  if (input.modus !== MODES[0].value) query.set("modus", input.modus);
  return query;
}

export async function startRun() {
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
  page.restoring = null;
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
  let kept = null;
  try {
    const packed = packedFile();
    const response = await fetch("api/run?" + runQuery(input), {
      method: "POST",
      headers: { "Content-Type": packed ? "application/octet-stream" : "text/plain; charset=utf-8" },
      body: packed ? packed.blob : input.saetze,
      signal: run.controller.signal,
    });
    const type = response.headers.get("Content-Type") ?? "";
    if (type.startsWith("application/x-ndjson") && response.body) {
      ({ answer, kept } = await readStream(response, run));
    } else {
      answer = await response.json();
    }
    if (!answer) throw new SyntaxError("no answer");
  } catch (error) {
    kept = null;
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
    delete $("abbrechen").dataset.lauf;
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
  // In a task of its own: the history's copy of a smaller answer's values takes a while too.
  setTimeout(() => writeHistory(false, answer, kept), 0);
  const count = (answer.sets ?? []).length;
  setStatus(run.cancelled
    ? `Abgebrochen nach ${plural(count, "Klauselmenge", "Klauselmengen")}.`
    : answer.error
      ? "Der Lauf ist mit einem Fehler zu Ende gegangen; die Meldung steht unter dem Formular."
      : `Fertig: ${plural(count, "Klauselmenge", "Klauselmengen")} geprüft.`);
  // In the next frame, which lays the results out anyway: asked now, the layout would lengthen this task.
  requestAnimationFrame(showResultsArea);
}

// The results come into view when they lie below the fold.
function showResultsArea() {
  const area = $("ergebnis-bereich");
  if (area.getBoundingClientRect().top > window.innerHeight * 0.6) {
    area.scrollIntoView({ behavior: smooth(), block: "start" });
  }
}

export function cancelRun() {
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
