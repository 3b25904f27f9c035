// SPDX-FileCopyrightText: 2027 The Kalotrax developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A set's paragraphs in the document's words, made from the run's values (its
// "given", "steps", "conversion"): the introduction, the numbered steps and a
// formula's conversion steps. A paragraph is {step, title, blocks}; a block a
// list of {text} and {math} parts, or {resolvents, more} for the resolvents
// of a resolution step.

import { serverLimit } from "./basics.js";

// The document breaks a set's formula after a literal that is not the last
// of its clause once more than this many literals stand since the last break,
// and after a clause once more than this many stand.
const BREAK_IN_CLAUSE = 15;
const BREAK_AT_SEPARATOR = 11;

// A variable as the document writes it: X_{12}, or a name, p_{1}.
export function variableTex(variable, names) {
  const name = names?.[variable];
  if (name === undefined) return `X_{${variable}}`;
  const [, letter, digits] = name.match(/^(\D+)(\d*)$/) ?? [null, name, ""];
  return digits ? `${letter}_{${Number(digits)}}` : letter;
}

export function literalTex(literal, names) {
  return (literal < 0 ? "\\neg " : "") + variableTex(Math.abs(literal), names);
}

// One clause: \{X_{1},\:\neg X_{2}\}.
export function clauseTex(clause, names) {
  return "\\{" + clause.map((l) => literalTex(l, names)).join(",\\:") + "\\}";
}

// A clause set as the document sets it: one formula, or several where the
// document breaks the line between them.
export function setFormulas(clauses, names) {
  const pieces = [];
  let piece = "\\{";
  let counter = 0;
  const cut = () => {
    pieces.push(piece);
    piece = "";
    counter = 0;
  };
  clauses.forEach((clause, c) => {
    piece += "\\{";
    clause.forEach((literal, i) => {
      piece += literalTex(literal, names);
      ++counter;
      if (i + 1 < clause.length) {
        piece += ",\\:";
        if (counter > BREAK_IN_CLAUSE) cut();
      }
    });
    if (c + 1 === clauses.length) {
      piece += "\\}";
      return;
    }
    piece += "\\},\\:";
    if (counter > BREAK_AT_SEPARATOR) cut();
  });
  pieces.push(piece + "\\}");
  return pieces;
}

// The block of a clause set: its formulas with a space between.
function setBlock(clauses, more, names) {
  const block = [];
  setFormulas(clauses, names).forEach((tex, i) => {
    if (i > 0) block.push({ text: " " });
    block.push({ math: tex });
  });
  if (more > 0) block.push({ text: ` … und ${more.toLocaleString("de-DE")} weitere Klauseln (im PDF)` });
  return block;
}

const text = (t) => ({ text: t });
const math = (m) => ({ math: m });

// ---- Formulas ---------------------------------------------------------------

const OPERATORS = { and: "\\wedge", or: "\\vee", implies: "\\rightarrow", equivalent: "\\leftrightarrow" };

function kindOf(formula) {
  return typeof formula === "number" ? "literal" : Object.keys(formula)[0];
}

// Parentheses as the document sets them: around a conjunction or disjunction
// inside the other or a negation, around an implication or equivalence inside anything.
function inParentheses(parent, child) {
  if (child === "literal" || child === "not") return false;
  if (parent === "implies" || parent === "equivalent") return child === "implies" || child === "equivalent";
  return true;
}

export function formulaTex(formula, names) {
  const kind = kindOf(formula);
  if (kind === "literal") return literalTex(formula, names);
  const args = kind === "not" ? [formula.not] : formula[kind];
  const parts = args.map((a) => {
    const inner = formulaTex(a, names);
    return inParentheses(kind, kindOf(a)) ? `(${inner})` : inner;
  });
  return kind === "not" ? "\\neg " + parts[0] : parts.join(` ${OPERATORS[kind]} `);
}

function formulaBlock(formula, literals, names) {
  if (formula === null) {
    return [text(`(Die Formel ist mit ${literals.toLocaleString("de-DE")} Literalen zu groß für die Seite; sie steht im PDF.)`)];
  }
  return [math(formulaTex(formula, names))];
}

// ---- A formula's conversion ---------------------------------------------

const RULE_SENTENCES = {
  gelesen: [text("Die Formel wird zuerst in eine Klauselmenge umgeformt. Sie lautet:")],
  aequivalenzen: [text("Jede Äquivalenz "), math("A \\leftrightarrow B"), text(" wird durch "),
    math("(\\neg A \\vee B) \\wedge (A \\vee \\neg B)"), text(" ersetzt:")],
  implikationen: [text("Jede Implikation "), math("A \\rightarrow B"), text(" wird durch "), math("\\neg A \\vee B"),
    text(" ersetzt:")],
  negationen: [text("Die Negationen werden nach innen gezogen, bis sie nur noch vor Variablen stehen: "),
    math("\\neg (A \\wedge B)"), text(" wird "), math("\\neg A \\vee \\neg B"), text(" und "),
    math("\\neg (A \\vee B)"), text(" wird "), math("\\neg A \\wedge \\neg B"), text(" (Regeln von De Morgan), "),
    math("\\neg \\neg A"), text(" wird "), math("A"), text(":")],
  distribution: [text("Die Disjunktionen werden über die Konjunktionen ausmultipliziert: "),
    math("(A \\wedge B) \\vee C"), text(" wird "), math("(A \\vee C) \\wedge (B \\vee C)"),
    text(". Das ergibt die konjunktive Normalform:")],
};

// "F", or "F_{2}" of several premises.
const premise = (count, i) => (count === 1 ? "F" : `F_{${i}}`);

function premisesText(count) {
  const parts = [];
  for (let i = 1; i <= count; ++i) {
    if (i > 1) parts.push(text(i === count ? " und " : ", "));
    parts.push(math(premise(count, i)));
  }
  return parts;
}

function questionBlocks(step, names) {
  const premises = step.premises ?? [];
  const count = premises.length;
  const blocks = [];
  if (count === 0) {
    blocks.push([text("Ob "), math("F"), text(" allgemeingültig ist, wird geprüft, indem "), math("\\neg F"),
      text(" auf Unerfüllbarkeit getestet wird. Dabei ist "), math("F"), text(" die Formel")]);
  } else {
    let tested = "";
    for (let i = 1; i <= count; ++i) tested += premise(count, i) + " \\wedge ";
    blocks.push([text("Ob "), math("G"), text(" aus "), ...premisesText(count), text(" folgt, wird geprüft, indem "),
      math(tested + "\\neg G"), text(" auf Unerfüllbarkeit getestet wird. Dabei ist "), math(premise(count, 1)),
      text(" die Formel")]);
  }
  premises.forEach((p, i) => {
    if (i > 0) blocks.push([math(premise(count, i + 1)), text(" die Formel")]);
    blocks.push(formulaBlock(p, 0, names));
  });
  if (count > 0) blocks.push([text("und "), math("G"), text(" die Formel")]);
  blocks.push(formulaBlock(step.conclusion, 0, names));
  return blocks;
}

function stopBlocks(step) {
  const subject = step.unit === "klauseln" || step.step === "distribution" ? "Die konjunktive Normalform hätte"
    : step.step === "aequivalenzen" ? "Nach dem Ersetzen der Äquivalenzen hätte die Formel" : "Die Formel hat";
  const what = step.unit === "klauseln" ? "Klauseln" : "Literale";
  const count = step.count === null ? ` mehr als ${step.limit} ${what}` : ` ${step.count} ${what}, mehr als ${step.limit}`;
  return [[text(subject + count + ". Daher wird die Umformung hier abgebrochen, und die Formel wird nicht getestet.")]];
}

function conversionParagraph(step, number, names) {
  let blocks;
  if (step.kind === "frage") blocks = questionBlocks(step, names);
  else if (step.kind === "klauseln") {
    blocks = [[text("Jedes Glied der Konjunktion wird eine Klausel; ein Literal, das in einem Glied mehrfach " +
      "vorkommt, steht in der Klausel nur einmal.")]];
  } else if (step.kind === "abbruch") blocks = stopBlocks(step);
  else blocks = [RULE_SENTENCES[step.kind] ?? [], formulaBlock(step.formula, step.literals, names)];
  return { step: 0, title: `${number}. Umformung`, blocks };
}

// ---- The test's steps -------------------------------------------------------

function introduction(set) {
  const names = set.names;
  const tail = [text("wird mit Hilfe des Kalotrax' auf Erfüllbarkeit getestet.")];
  if (names) {
    const order = Object.keys(names).map(Number).sort((a, b) => a - b);
    if (order.length === 1) tail.push(text(" Die Variable "), math(variableTex(order[0], names)), text(" wird eliminiert."));
    else {
      tail.push(text(" Die Variablen werden in der Reihenfolge "));
      order.forEach((v, i) => {
        if (i > 0) tail.push(text(", "));
        tail.push(math(variableTex(v, names)));
      });
      tail.push(text(" eliminiert."));
    }
  }
  return { step: 0, title: null, blocks: [[text("Die Klauselmenge")], setBlock(set.given, set.givenMore ?? 0, names), tail] };
}

// The closing sentence of an "ende" step, by the set's verdict and why it stopped;
// the limits are the run's and the server's, words without a number where they are unknown.
function closingSentence(set, step) {
  const names = set.names;
  const most = set.stop?.limit ?? serverLimit("maxCount");
  const beyond = most ? `mehr als ${most}` : "zu viele";
  const beyondDative = most ? `mehr als ${most}` : "zu vielen";
  const variables = serverLimit("maxVariable");
  switch (set.verdict) {
    case "erfüllbar":
      return [text("Die Klauselmenge enthält keine Klauseln mehr. Daher ist sie erfüllbar.")];
    case "unerfüllbar":
      return [text("Die Klauselmenge enthält die leere Klausel (bzw. Menge). Daher ist sie unerfüllbar.")];
    case "unentschieden":
      return [text("Die Klauselmenge enthält nur noch Literale, " +
        (variables ? `deren Nummer nicht zwischen 1 und ${variables} liegt. ` : "die nicht eliminiert werden. ") +
        "Daher bleibt ihre Erfüllbarkeit unentschieden.")];
    default:
      break;
  }
  const clauses = set.stop?.kind === "klauseln";
  if (step.variable === null) {
    return [text(clauses ? `Die Klauselmenge hat ${beyond} Klauseln. Daher wird ihr Test abgebrochen.`
      : `Eine Klausel der Klauselmenge hat ${beyond} Literale. Daher wird der Test der Klauselmenge abgebrochen.`)];
  }
  return [text("Die Resolution nach "), math(variableTex(step.variable, names)),
    text(clauses ? ` bräuchte ${beyond} Klauseln. Daher wird der Test der Klauselmenge abgebrochen.`
      : ` ergäbe eine Klausel mit ${beyondDative} Literalen. Daher wird der Test der Klauselmenge abgebrochen.`)];
}

// The answer of a formula's question, after the closing step.
function answerBlock(set) {
  const premises = set.conversion?.find((s) => s.kind === "frage")?.premises?.length ?? 0;
  const yes = set.answer;
  const model = set.model ?? {};
  const names = set.names;
  const assignment = [];
  const byName = names ? Object.fromEntries(Object.entries(names).map(([v, n]) => [n, Number(v)])) : null;
  Object.keys(model).forEach((key, i) => {
    if (i > 0) assignment.push(text(", "));
    const variable = byName ? byName[key] : Number(key);
    assignment.push(math(`${variableTex(variable, names)} = ${model[key]}`));
  });
  if (set.question === "allgemeingültig") {
    return yes ? [text("Daher ist "), math("F"), text(" allgemeingültig.")]
      : [math("F"), text(" ist nicht allgemeingültig; sie ist falsch für "), ...assignment, text(".")];
  }
  return yes ? [text("Daher folgt "), math("G"), text(" aus "), ...premisesText(premises), text(".")]
    : [math("G"), text(" folgt nicht aus "), ...premisesText(premises), text(". Ein Gegenbeispiel ist "), ...assignment,
      text(".")];
}

function stepBlocks(set, step) {
  const names = set.names;
  const v = step.variable;
  switch (step.kind) {
    case "tautologie":
      return [[text("Die Klauseln, in denen ein Literal und seine Negierung vorkommen, werden entfernt, da diese " +
        "Klauseln immer erfüllt sind:")], setBlock(step.clauses, step.more, names)];
    case "rein": {
      const word = step.value === 0 ? "negativ" : "positiv";
      return [[text("Das Literal "), math(variableTex(v, names)), text(` kommt nur ${word} vor. Daher muss die Variable `),
        math(variableTex(v, names)), text(` nur auf den Wert ${step.value ?? 1} gesetzt werden, damit alle Klauseln, ` +
          "in der dieses Literal vorkommt, erfüllt sind. Diese Klauseln können dann entfernt werden:")],
      setBlock(step.clauses, step.more, names)];
    }
    case "resolution": {
      const blocks = [[text("Das Literal "), math(variableTex(v, names)),
        text(" kommt in einigen Klauseln positiv und in anderen negiert vor. Durch die Resolution folgt nun:")]];
      if (Array.isArray(step.resolvents) && step.resolvents.length > 0) {
        blocks.push({ resolvents: step.resolvents, more: step.resolventsMore ?? 0 });
        blocks.push([text("Die Klauseln mit "), math(variableTex(v, names)), text(" entfallen; es bleibt:")]);
      }
      blocks.push(setBlock(step.clauses, step.more, names));
      return blocks;
    }
    default:
      return [closingSentence(set, step)];
  }
}

// Every paragraph of a set, in the order of the document.
export function setParagraphs(set) {
  const paragraphs = (set.conversion ?? []).map((step, i) => conversionParagraph(step, i + 1, set.names));
  if (Array.isArray(set.given)) paragraphs.push(introduction(set));
  (set.steps ?? []).forEach((step, i) => {
    paragraphs.push({ step: i + 1, title: `${i + 1}. Schritt`, blocks: stepBlocks(set, step) });
  });
  const last = paragraphs.at(-1);
  if (set.question && typeof set.answer === "boolean" && last?.step > 0) last.blocks.push(answerBlock(set));
  return paragraphs;
}
