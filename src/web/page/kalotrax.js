// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up: the server's settings, the controls' handlers, the state of a reload or a link.

import { $, element, page, variableRange } from "./basics.js";
import { inputChanged, inputFromFragment, restore, savedLocally, writeHistory } from "./history.js";
import { openFile } from "./file.js";
import { applyInput, MODES, setMode, showExamples } from "./input.js";
import { checkName } from "./name.js";
import { clearResults, lookOfCard, summaryText } from "./results.js";
import { cancelRun, startRun } from "./run.js";
import { PRACTICE_MODE, practiceFromFragment, practiceSettings, setupPractice, showPractice } from "./practice.js";

async function loadSettings() {
  try {
    const response = await fetch("api/einstellungen");
    if (response.ok) page.settings = await response.json();
  } catch {
    return;
  }
  // The texts that name a limit: until now they named none.
  $("variablen").textContent = variableRange("X");
  practiceSettings();
  if ($("modus").value !== PRACTICE_MODE) setMode($("modus").value);
  // Cards shown before the settings came (a reload, a quick first run) get their look and reason now.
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
  setupPractice();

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
  for (const id of ["saetze", "name", "mit-pdf", "loesungsweg", "modus"]) {
    $(id).addEventListener(["mit-pdf", "loesungsweg", "modus"].includes(id) ? "change" : "input", inputChanged);
  }
  $("name").addEventListener("input", checkName);
  // „Üben“ is a mode of the page only: the runs' modes stay as the server has them.
  select.addEventListener("change", () => {
    showPractice(select.value === PRACTICE_MODE);
    if (select.value !== PRACTICE_MODE) setMode(select.value);
  });
  $("datei-knopf").addEventListener("click", () => $("datei").click());
  $("datei").addEventListener("change", () => {
    openFile($("datei").files[0]);
    $("datei").value = "";
  });
  window.addEventListener("popstate", (event) => restore(event.state));

  // A reload keeps the entry's state; a shared link has the fragment; a
  // reload of an input too long for the address has this tab's storage.
  const fromLink = inputFromFragment();
  if (practiceFromFragment()) {
    page.editing = true;
  } else if (history.state?.input) {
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
