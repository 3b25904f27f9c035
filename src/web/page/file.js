// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// „Datei öffnen“: a text file into the field; a gzip or xz file kept as its
// bytes and sent as they are, since the server reads both.

import { $, element, page, setStatus, showError, sizeText } from "./basics.js";
import { inputChanged } from "./history.js";
import { setMode } from "./input.js";

// The first bytes of a gzip member and of an xz stream.
const SIGNATURES = [[0x1f, 0x8b], [0xfd, 0x37, 0x7a, 0x58, 0x5a, 0x00]];

let packed = null;  // {name, blob} while a compressed file stands for the input

// The body a run sends in place of the field's text, or null.
export function packedFile() {
  return packed;
}

export function dropPackedFile() {
  if (!packed) return;
  packed = null;
  const field = $("saetze");
  field.readOnly = false;
  field.removeAttribute("placeholder");
  $("datei-hinweis").hidden = true;
}

async function compressed(file) {
  const head = new Uint8Array(await file.slice(0, 6).arrayBuffer());
  return SIGNATURES.some((signature) => signature.every((byte, i) => head[i] === byte));
}

function keepPacked(file) {
  packed = { name: file.name, blob: file };
  const field = $("saetze");
  field.value = "";
  field.readOnly = true;
  field.placeholder = `Komprimierte Datei „${file.name}“`;
  const note = $("datei-hinweis");
  note.replaceChildren(`Die komprimierte Datei „${file.name}“ (${sizeText(file.size)}) wird so gesendet, wie sie ist; ` +
    "der Server entpackt sie. ");
  const edit = element("button", "zweitrangig klein", "Wieder selbst eingeben");
  edit.type = "button";
  edit.addEventListener("click", () => {
    dropPackedFile();
    $("saetze").focus();
    inputChanged();
  });
  note.append(edit);
  note.hidden = false;
}

export async function openFile(file) {
  if (!file) return;
  if (page.settings && file.size > page.settings.maxBody) {
    showError(`Die Datei „${file.name}“ ist zu groß: Dieser Server nimmt höchstens ${sizeText(page.settings.maxBody)}.`);
    return;
  }
  let text = null;
  try {
    if (!(await compressed(file))) text = await file.text();
  } catch {
    showError(`Die Datei „${file.name}“ lässt sich nicht lesen.`);
    return;
  }
  showError("");
  dropPackedFile();
  if (text === null) keepPacked(file);
  else $("saetze").value = text;
  // The name tells the kind of a file, also behind .gz or .xz.
  const name = file.name.replace(/\.(gz|xz)$/i, "");
  if (/\.cnf$/i.test(name)) setMode("dimacs");
  else if (text !== null && /\.txt$/i.test(name) && $("modus").value === "dimacs" && !/^\s*p\s+cnf/m.test(text)) setMode("saetze");
  setStatus(`Die Datei „${file.name}“ ist geladen.`);
  inputChanged();
}
