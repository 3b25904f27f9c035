// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The run's documents: their links, the PDF frame, how long the server keeps them.

import { $, element, here, page } from "./basics.js";
import { startRun } from "./run.js";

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

export function expired(answer) {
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

export function documentLinks(answer) {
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

// The PDF without the viewer's thumbnail pane, fitted to the frame's width.
const PDF_VIEW = "#navpanes=0&view=FitH";

// A frame that navigates adds an entry to the page's history; a new frame
// does not, so each document the frame shows gets a frame of its own.
function frameShowing(address) {
  const frame = $("pdf");
  if ((frame.getAttribute("src") ?? "") === address) return frame;
  const fresh = frame.cloneNode(false);
  if (address) fresh.src = address;
  else fresh.removeAttribute("src");
  frame.replaceWith(fresh);
  return fresh;
}

export function showPdf(answer, gone) {
  const note = $("pdf-hinweis");
  if (answer?.pdf && !gone) {
    frameShowing(here(answer.pdf) + PDF_VIEW).hidden = false;
    note.hidden = true;
    return;
  }
  frameShowing("").hidden = true;
  note.hidden = false;
  if (!answer) note.textContent = "Nach dem Start erscheint hier das Protokoll als PDF.";
  else if (gone) note.textContent = "Die Dokumente dieses Laufs sind nicht mehr auf dem Server.";
  else if (answer.tex) note.textContent = "Zu diesem Lauf gibt es kein PDF; die Schritte stehen bei den Ergebnissen, der LaTeX-Quelltext ist verlinkt.";
  else note.textContent = "Zu diesem Lauf gibt es kein Dokument.";
}
