// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The document's name, checked by the server's own rule while typing.

import { $, element, page } from "./basics.js";
import { DEFAULT_NAME } from "./input.js";

export function checkName() {
  clearTimeout(page.nameTimer);
  page.nameReady = new Promise((resolve) => {
    page.nameTimer = setTimeout(() => askName().finally(resolve), 150);
  });
}

// A run waits for the check of the name typed last.
export async function nameChecked() {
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
