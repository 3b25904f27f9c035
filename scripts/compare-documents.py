#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs two builds of kalotrax-cli on the same inputs and compares, byte for
byte, the documents they write, what they print and their exit status.

  scripts/compare-documents.py --old OLD_CLI --new NEW_CLI --gen BENCH_GEN [--random N] [--seed S]

The inputs: every workload of the benchmarks (made by kalotrax-bench-gen) and
N random inputs of a few lines each, drawn from the characters the reader
treats apart (braces, commas, blanks, tabs, x, signs, points, digits) and
some others, non-ASCII among them. Exit status 1 at the first difference. The deliberate changes of messages
since the reference build, numbers shown in part and where the document of a run cut short ends, are allowed for.

The random inputs leave out the forms whose reading was changed on purpose,
so that their documents may differ from the reference build's: the signs
¬ ~ ! ∨ | (read as - and ,), lines wholly in one pair of braces, comment
lines (% or # first) and names, a letter other than x with digits at most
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


def run(cli, data, folder):
    name = os.path.join(folder, "input.txt")
    with open(name, "wb") as f:
        f.write(data)
    done = subprocess.run([cli, "-o", "doc", "input.txt"], cwd=folder, capture_output=True, timeout=600)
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


def compare(args, label, data):
    with tempfile.TemporaryDirectory() as old_dir, tempfile.TemporaryDirectory() as new_dir:
        old = run(args.old, data, old_dir)
        new = run(args.new, data, new_dir)
    old = (old[0], old[1], shortened(old[2]), old[3])
    new = (new[0], new[1], without_document_end(new[2]), new[3])
    if old != new:
        what = [n for n, a, b in zip(["exit status", "standard output", "standard error", "document"], old, new)
                if a != b]
        return f"{label}: {', '.join(what)} differ; input {data[:200]!r}"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--old", required=True)
    parser.add_argument("--new", required=True)
    parser.add_argument("--gen", required=True)
    parser.add_argument("--random", type=int, default=10000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    args.old, args.new, args.gen = (os.path.abspath(p) for p in (args.old, args.new, args.gen))

    compared = 0
    for workload in WORKLOADS:
        data = subprocess.run([args.gen] + workload, capture_output=True, check=True).stdout
        if (failure := compare(args, " ".join(workload), data)) is not None:
            print(failure)
            return 1
        compared += 1
    rng = random.Random(args.seed)
    inputs = [random_input(rng).encode("utf-8") for _ in range(args.random)]
    with ThreadPoolExecutor(max_workers=2) as pool:
        for i, failure in enumerate(pool.map(lambda d: compare(args, "random input", d), inputs)):
            if failure is not None:
                print(f"{failure} (number {i})")
                return 1
            compared += 1
    print(f"{compared} inputs: documents, output and exit status the same")
    return 0


if __name__ == "__main__":
    sys.exit(main())
