// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A line of text and formulas, its formulas typeset within the view's budget.

import { element, plural } from "./basics.js";
import { typeset } from "./typeset.js";

// A longer formula is not typeset in the page: the PDF shows it.
const FORMULA_LIMIT = 20000;

// The line of a block's parts, {text} and {math}, as a `tag` of `className`.
export function partsNode(parts, tag = "p", className = "satz") {
  const line = element(tag, className);
  for (const part of parts) {
    if (part.math !== undefined) line.append(formulaNode(part.math));
    else line.append(part.text);
  }
  return line;
}

export function formulaNode(tex) {
  const node = element("span", "mathe");
  if (tex.length > FORMULA_LIMIT) {
    node.textContent = `(Die Klauselmenge ist mit ${plural(tex.length, "Zeichen", "Zeichen")} zu groß für die Seite; sie steht im PDF.)`;
    return node;
  }
  typeset(node, tex);
  return node;
}
