#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs two builds of kalotrax-cli on the same inputs and compares, byte for
byte, the documents they write, what they print and their exit status.

  scripts/compare-documents.py --old OLD_CLI --new NEW_CLI --gen BENCH_GEN [--random N] [--seed S]
                               [--modes saetze,dimacs,formeln]

Each mode is compared on the workloads of the benchmarks (made by
kalotrax-bench-gen) and on N random inputs of its own:

- saetze, typed clause sets: every workload as typed, and random inputs of a
  few lines each, drawn from the characters the reader treats apart (braces,
  commas, blanks, tabs, x, signs, points, digits) and some others, non-ASCII
  among them; run plainly (`-o doc input.txt`).
- dimacs: each workload's sets as DIMACS files, one file a set (`--dimacs`),
  and random DIMACS files, one to three a run: comments, problem lines, clauses
  spread over lines, empty clauses, variables above 99, a `%` end, a byte-order
  mark, Windows line ends, and the faults the reader names (a token that is no
  integer, a literal beyond the problem line, a missing problem line or last 0).
- formeln: the formula workloads, each workload's sets as formulas in
  conjunctive form, and random formulas (`--formel`): every operator and
  spelling, questions, names, comment and blank lines, nesting, and syntax
  errors.

Every DIMACS and formula input is run with one of a few sets of options drawn
with it (none; `--json --modell`; `--loesungsweg`; `--json --schritte
--loesungsweg --modell`), so that the set as read, the steps, the models and
the worked solution are compared too. Exit status 1 at the first difference.
The deliberate changes of messages since the reference build, numbers shown
in part and where the document of a run cut short ends, are allowed for.

The random typed inputs leave out the forms whose reading was changed on purpose,
so that their documents may differ from the reference build's: the signs
¬ ~ ! ∨ | (read as - and ,), lines wholly in one pair of braces, comment
lines (% or #) and names, a letter other than x with digits at most
as a literal (a set of names, or names mixed with numbers); a line that holds one is left out."""

import argparse
import os
import random
import re
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

WORKLOADS = [
    ["blow-up-random", "80"], ["blow-up-pigeonhole", "30"], ["many", "20000"], ["many", "40000"],
    ["long", "15000"], ["long", "30000"], ["mixed", "5000"], ["reading", "20", "30000"],
    ["many-of", "20000", "2"], ["many-of", "40000", "5"], ["wide", "12", "32000"], ["wide", "13", "32000"],
    ["wide", "5", "1900000"],
]

PIECES = ["{", "}", ",", ", ", " ", "\t", "x", "X", "-", "+", ".", "0", "1", "2", "3", "7", "9", "12", "99",
          "100", "32767", "32768", "-32768", "000001", "1234567", "2.5", "3.5", "0.5", "1e2", ";", "a", "\u00e4",
          "\u00c4", "\u0130", "\u212a", "\u00e9", "\U0001d11e", "{x1}", "{-x2}", "{x1, -x1}", "}}", ",,"]


def wholly_in_braces(line):
    """ "{{...}}" without blanks, within the outer pair no "{" inside another
    and no "}" without its "{"."""
    bare = "".join(c for c in line if c not in " \t\n")
    if not (bare.startswith("{{") and bare.endswith("}")) or len(bare) < 3:
        return False
    depth = 0
    for c in bare[1:-1]:
        if c == "{":
            if depth == 1:
                return False
            depth = 1
        elif c == "}":
            if depth == 0:
                return False
            depth = 0
    return depth == 0


def has_new_form(line):
    if any(c in "\u00ac~!\u2228|" for c in line):
        return True
    if line.lstrip(" \t")[:1] in ("%", "#"):
        return True
    # Without what the reading passes over (x too, so that some lines are left out needlessly).
    pieces = re.split(r"[,}]", re.sub(r"[ \t\n{xX]", "", line))
    if any(re.fullmatch(r"-?[a-wyzA-WYZ][0-9]*", piece) for piece in pieces):
        return True
    return wholly_in_braces(line)


def random_input(rng):
    lines = []
    for _ in range(rng.randint(1, 4)):
        if rng.random() < 0.5:  # clause sets as typed
            clauses = []
            for _ in range(rng.randint(0, 8)):
                wide = rng.random() < 0.2  # clauses of many literals, over all of X1 to X99
                lits = [("-" if rng.random() < 0.5 else "") + "x" + str(rng.randint(0, 99 if wide else 12))
                        for _ in range(rng.randint(5, 60) if wide else rng.randint(0, 4))]
                clauses.append("{" + ", ".join(lits) + "}")
            line = ", ".join(clauses)
            if rng.random() < 0.3:
                at = rng.randint(0, len(line))
                line = line[:at] + rng.choice(PIECES) + line[at:]
        else:
            line = "".join(rng.choice(PIECES) for _ in range(rng.randint(0, 30)))
        if has_new_form(line):
            continue
        lines.append(line)
    end = rng.choice(["\n", "\r\n", ""])
    return end.join(lines) + end


OPTION_SETS = [[], ["--json", "--modell"], ["--loesungsweg"], ["--json", "--schritte", "--loesungsweg", "--modell"]]


def random_dimacs(rng):
    """One DIMACS file, now and then with a fault of the kinds the reader names."""
    variables = rng.choice([0, 1, 3, 5, 8, 12, 99, 100, 150, 32767])
    lines = []
    if rng.random() < 0.05:
        lines.append("\ufeffc with a byte-order mark")
    for _ in range(rng.randint(0, 2)):
        lines.append("c " + rng.choice(["", "a comment", "p cnf 1 1", "\u00e4\u00f6\u00fc"]))
    clauses = rng.randint(0, 12)
    declared = clauses if rng.random() < 0.8 else rng.randint(0, 15)
    problem = f"p cnf {variables} {declared}"
    if rng.random() < 0.04:
        problem = rng.choice(["p cnf 3", "p dnf 3 2", "p cnf -1 2", "p cnf 32768 1", "p cnf 3 x",
                              "p cnf 99999999999999999999 1", "p  cnf\t3  2"])
    if rng.random() > 0.03:
        lines.append(problem)
    tokens = []
    for _ in range(clauses):
        width = 0 if variables == 0 or rng.random() < 0.05 else rng.randint(1, 6)
        high = max(1, min(variables, 12 if rng.random() < 0.8 else variables))
        for _ in range(width):
            tokens.append(str(rng.choice([-1, 1]) * rng.randint(1, high)))
        tokens.append("0")
    if rng.random() < 0.05:
        tokens.insert(rng.randint(0, len(tokens)), rng.choice(["x1", "1.5", "--2", "+3", "99999999999999999999",
                                                                 str(variables + 1), "\u00e4"]))
    if tokens and rng.random() < 0.03:
        tokens.pop()  # the last clause without its 0
    line = []
    for token in tokens:
        line.append(token)
        if rng.random() < 0.3:
            lines.append(rng.choice([" ", "\t", "  "]).join(line))
            line = []
            if rng.random() < 0.1:
                lines.append(rng.choice(["", "c between", "   "]))
    if line:
        lines.append(" ".join(line))
    if rng.random() < 0.05:
        lines += ["%", "0", "garbage after the end"]
    if rng.random() < 0.02:
        lines.insert(rng.randint(0, len(lines)), "p cnf 2 1")  # a second problem line
    end = rng.choice(["\n", "\n", "\r\n"])
    return (end.join(lines) + (end if rng.random() < 0.9 else "")).encode("utf-8")


FORMULA_VARIABLES = ["x1", "x2", "x3", "X4", "x5", "x12", "x99"]
FORMULA_NAMES = ["A", "b", "p", "p1", "q12", "Z"]
FORMULA_BINARY = [" & ", " | ", " -> ", " <-> ", "\u2227", "\u2228", " \u2192 ", "\u2194", "&", "|"]
FORMULA_NOT = ["-", "\u00ac", "!", "~"]
FORMULA_FAULTS = ["x0", "x100", "x07", "1", "=>", "&&", "||", " v ", "x 1", "()", "(", ")", "x1 x2", "{x1}", "T"]


def random_formula(rng, depth, variables):
    if depth <= 0 or rng.random() < 0.3:
        atom = rng.choice(variables)
        return (rng.choice(FORMULA_NOT) if rng.random() < 0.3 else "") + atom
    if rng.random() < 0.15:
        return rng.choice(FORMULA_NOT) + "(" + random_formula(rng, depth - 1, variables) + ")"
    parts = [random_formula(rng, depth - 1, variables) for _ in range(rng.randint(2, 3))]
    text = rng.choice(FORMULA_BINARY).join(parts)
    return "(" + text + ")" if rng.random() < 0.6 else text


def random_formula_line(rng):
    variables = FORMULA_NAMES if rng.random() < 0.2 else FORMULA_VARIABLES
    kind = rng.random()
    if kind < 0.1:
        return rng.choice(["", "   ", "% a comment", "# another", "\t"])
    if kind < 0.25:  # a question
        premises = [random_formula(rng, 2, variables) for _ in range(rng.randint(0, 2))]
        return rng.choice(["; ", ", "]).join(premises) + rng.choice([" |= ", " \u22a8 ", "|="]) + \
            random_formula(rng, 2, variables)
    if kind < 0.3:  # an equivalence chain, whose normal form grows fast
        return " <-> ".join(rng.choice(variables) for _ in range(rng.randint(2, 9)))
    line = random_formula(rng, rng.randint(1, 4), variables)
    if rng.random() < 0.05:
        at = rng.randint(0, len(line))
        line = line[:at] + rng.choice(FORMULA_FAULTS) + line[at:]
    return line


def random_formulas(rng):
    lines = [random_formula_line(rng) for _ in range(rng.randint(1, 4))]
    end = rng.choice(["\n", "\r\n"])
    return (end.join(lines) + (end if rng.random() < 0.9 else "")).encode("utf-8")


LITERAL = re.compile(r"(-?)x(\d+)")


def workload_sets(text):
    """The clause sets of a workload as typed: lists of signed numbers."""
    sets = []
    for line in text.decode("utf-8").splitlines():
        sets.append([[int(sign + "1") * int(number) for sign, number in LITERAL.findall(clause)]
                     for clause in re.findall(r"\{([^}]*)\}", line)])
    return sets


def as_dimacs(clauses):
    variables = max((abs(l) for clause in clauses for l in clause), default=0)
    lines = [f"p cnf {variables} {len(clauses)}"] + [" ".join(map(str, clause + [0])) for clause in clauses]
    return ("\n".join(lines) + "\n").encode("ascii")


def as_formula(clauses):
    """The set as a conjunction of disjunctions; an empty clause has no formula, so it is left out."""
    kept = [clause for clause in clauses if clause]
    if not kept:
        return "x1 | -x1"
    return " & ".join("(" + " | ".join(("-" if l < 0 else "") + f"x{abs(l)}" for l in clause) + ")"
                      for clause in kept)


def run(cli, files, options, folder):
    names = []
    for i, data in enumerate(files):
        names.append(os.path.join(folder, f"input{i}.txt"))
        with open(names[-1], "wb") as f:
            f.write(data)
    done = subprocess.run([cli, "-o", "doc"] + options + [os.path.basename(n) for n in names], cwd=folder,
                          capture_output=True, timeout=600)
    for name in names:
        os.remove(name)
    doc = os.path.join(folder, "DOC.TEX")
    written = open(doc, "rb").read() if os.path.exists(doc) else None
    if os.path.exists(doc):
        os.remove(doc)
    return done.returncode, done.stdout, done.stderr, written


def shortened(stderr):
    """An error message names at most the first 20 characters of a number now."""
    text = stderr.decode("utf-8", "replace")
    return re.sub(r"Die Zahl (\S{20})\S+ in", lambda m: f"Die Zahl {m.group(1)}\u2026 in", text).encode("utf-8")


def without_document_end(stderr):
    """The message of a run cut short now also says where its document ends."""
    return re.sub(rb" \S+ (endet nach Klauselmenge \d+ ohne Schlusszeile|hat keine Klauselmenge und keine "
                  rb"Schlusszeile)\.\n", b"\n", stderr)


def compare(args, label, files, options=()):
    options = list(options)
    with tempfile.TemporaryDirectory() as old_dir, tempfile.TemporaryDirectory() as new_dir:
        old = run(args.old, files, options, old_dir)
        new = run(args.new, files, options, new_dir)
    # Both sides alike, so that a reference build that has the changes already compares too.
    old = (old[0], old[1], without_document_end(shortened(old[2])), old[3])
    new = (new[0], new[1], without_document_end(shortened(new[2])), new[3])
    if old != new:
        what = [n for n, a, b in zip(["exit status", "standard output", "standard error", "document"], old, new)
                if a != b]
        return f"{label} {' '.join(options)}: {', '.join(what)} differ; input {files[0][:200]!r}"
    return None


def workload_runs(args, mode):
    """The mode's runs of the bench workloads: (label, files, options)."""
    runs = []
    for workload in WORKLOADS:
        data = subprocess.run([args.gen] + workload, capture_output=True, check=True).stdout
        label = " ".join(workload)
        if mode == "saetze":
            runs.append((label, [data], []))
            continue
        sets = workload_sets(data)
        if mode == "dimacs":
            runs.append((label, [as_dimacs(clauses) for clauses in sets], ["--dimacs"]))
            runs.append((label, [as_dimacs(clauses) for clauses in sets[:50]], ["--dimacs", "--json", "--modell"]))
        else:
            text = "\n".join(as_formula(clauses) for clauses in sets) + "\n"
            runs.append((label, [text.encode("ascii")], ["--formel"]))
    if mode == "dimacs":
        # The limits of the clause model, met while the set is read, and a formula without clauses between two.
        wide = [list(range(1, 32768)) + [-v for v in range(1, 8000)]]
        runs.append(("a clause beyond the literals' limit", [as_dimacs(wide)], ["--dimacs", "--json"]))
        runs.append(("no clauses between two", [as_dimacs([[1]]), b"p cnf 0 0\n", as_dimacs([[-1], [2]])],
                     ["--dimacs", "--json", "--modell"]))
    if mode == "formeln":
        for workload in [["formula", "3", "12"], ["formula-stop", "20"]]:
            data = subprocess.run([args.gen] + workload, capture_output=True, check=True).stdout
            runs.append((" ".join(workload), [data], ["--formel"]))
            runs.append((" ".join(workload), [data], ["--formel", "--json", "--modell"]))
    return runs


def random_runs(args, mode, rng):
    runs = []
    for _ in range(args.random):
        if mode == "saetze":
            runs.append(("random input", [random_input(rng).encode("utf-8")], []))
        elif mode == "dimacs":
            files = [random_dimacs(rng) for _ in range(rng.choice([1, 1, 1, 2, 3]))]
            runs.append(("random DIMACS", files, ["--dimacs"] + rng.choice(OPTION_SETS)))
        else:
            runs.append(("random formulas", [random_formulas(rng)], ["--formel"] + rng.choice(OPTION_SETS)))
    return runs


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--old", required=True)
    parser.add_argument("--new", required=True)
    parser.add_argument("--gen", required=True)
    parser.add_argument("--random", type=int, default=10000, help="random inputs of each mode")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--modes", default="saetze,dimacs,formeln")
    args = parser.parse_args()
    args.old, args.new, args.gen = (os.path.abspath(p) for p in (args.old, args.new, args.gen))

    for mode in args.modes.split(","):
        rng = random.Random(args.seed)
        compared = 0
        for label, files, options in workload_runs(args, mode):
            if (failure := compare(args, label, files, options)) is not None:
                print(f"{mode}: {failure}")
                return 1
            compared += 1
        inputs = random_runs(args, mode, rng)
        with ThreadPoolExecutor(max_workers=2) as pool:
            for i, failure in enumerate(pool.map(lambda r: compare(args, *r), inputs)):
                if failure is not None:
                    print(f"{mode}: {failure} (number {i})")
                    return 1
                compared += 1
        print(f"{mode}: {compared} inputs: documents, output and exit status the same")
    return 0


if __name__ == "__main__":
    sys.exit(main())
