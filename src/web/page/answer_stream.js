// SPDX-FileCopyrightText: 2026 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A run's answer as the server streams it, one JSON object a line: read from the network or
// again from the bytes kept in the history, so that both show it in the same pieces.

// A longer chunk is read in parts with a task between them, so that no chunk is one long task.
const PART_BYTES = 65536;

const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

// Reads the answer from `stream` (a ReadableStream of bytes): each set to `on.set` as it comes,
// every other object but the last to `on.other`; it stops, with no answer, once `on.alive`
// says no. Resolves to the answer (with every set) and its bytes as a Blob: a copy of a Blob
// costs nothing, whereas the history's copy of the answer's values took as long as showing them.
export async function readAnswer(stream, on) {
  const reader = stream.getReader();
  const decoder = new TextDecoder("utf-8");
  const kept = [];
  const sets = [];
  let answer = null;
  let pending = "";
  const take = (line) => {
    if (!line.trim()) return;
    const object = JSON.parse(line);
    if (object.set !== undefined) {
      sets.push(object);
      on.set(object);
    } else if (object.tex !== undefined || object.error !== undefined) {
      answer = object;
    } else {
      on.other?.(object);
    }
  };
  const alive = on.alive ?? (() => true);
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    kept.push(new Blob([value]));
    for (let from = 0; from < value.length; from += PART_BYTES) {
      if (from > 0) await nextTask();
      if (!alive()) {
        reader.cancel();
        return { answer: null, kept: null };
      }
      const text = decoder.decode(value.subarray(from, from + PART_BYTES), { stream: true });
      const cut = text.lastIndexOf("\n");
      if (cut < 0) {
        pending += text;
        continue;
      }
      const lines = (pending + text.slice(0, cut)).split("\n");
      pending = text.slice(cut + 1);
      lines.forEach(take);
    }
  }
  take(pending + decoder.decode());
  if (answer && !answer.sets) answer.sets = sets;
  return { answer, kept: new Blob(kept, { type: "application/x-ndjson" }) };
}
