#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The include graph of src/: folders and modules (a .h with its .cpp).

Reports, and exits 1 on, any include back up (a folder below the front ends
including one of them, or what only the front ends use), any circle between
folders or between modules, and a private header (*_fast.h) included from
outside its folder. In tests/, which mirrors src/, the tests of the core
(its folders and the helpers at the top of tests/) include nothing of a
front end, nor the tests of the front ends and of whole programs.
--dot FILE writes the graph for Graphviz, folders as clusters around their
modules: dot -Tsvg FILE > graph.svg.
"""
import argparse
import os
import re
import sys
from collections import defaultdict

# The layers of the README's layout table: the front ends, and what only they use.
FRONT_ENDS = {"ui", "cli", "web"}
FRONT_ENDS_ONLY = {"programs"}
# The folders of tests/ beside those of the front ends that test whole programs.
WHOLE_PROGRAM_TESTS = {"reliability", "run_check"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def modules(src):
    """Every source file of src/ by its path there, and the module it belongs to."""
    found = {}
    for folder, _, files in os.walk(src):
        for name in files:
            if name.endswith((".h", ".cpp")):
                path = os.path.relpath(os.path.join(folder, name), src)
                found[path] = os.path.splitext(path)[0]
    return found


def includes(src, files):
    """(from, to) for each include of one file of src/ by another."""
    edges = set()
    for path in files:
        here = os.path.dirname(path)
        with open(os.path.join(src, path), encoding="utf-8") as f:
            for target in INCLUDE.findall(f.read()):
                for candidate in (target, os.path.normpath(os.path.join(here, target))):
                    if candidate in files:
                        edges.add((path, candidate))
                        break
    return edges


def folder(path):
    return path.split("/")[0] if "/" in path else "."


def circles(edges):
    """The strongly connected parts of more than one node (Tarjan)."""
    graph = defaultdict(set)
    for a, b in edges:
        if a != b:
            graph[a].add(b)
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def faults(files, edges):
    found = []
    for a, b in sorted(edges):
        fa, fb = folder(a), folder(b)
        if fa != fb and fa not in FRONT_ENDS and fb in FRONT_ENDS | FRONT_ENDS_ONLY and fa not in FRONT_ENDS_ONLY:
            found.append(f"include back up: {a} includes {b}")
        if fb in FRONT_ENDS_ONLY and fa != fb and fa not in FRONT_ENDS:
            found.append(f"include back up: {a} includes {b}, which only the front ends use")
        if b.endswith("_fast.h") and fa != fb:
            found.append(f"private header from outside its folder: {a} includes {b}")
    for part in circles({(folder(a), folder(b)) for a, b in edges if folder(a) != folder(b)}):
        found.append("circle between folders: " + " -> ".join(part))
    for part in circles({(files[a], files[b]) for a, b in edges if files[a] != files[b]}):
        found.append("circle between modules: " + " -> ".join(part))
    return sorted(set(found))


def test_faults(src, tests, files):
    """A test of the core including a front end, directly or by a helper of tests/."""
    test_files = modules(tests)
    found = []
    for path in sorted(test_files):
        here = folder(path)
        if here in FRONT_ENDS | FRONT_ENDS_ONLY | WHOLE_PROGRAM_TESTS:
            continue
        with open(os.path.join(tests, path), encoding="utf-8") as f:
            targets = INCLUDE.findall(f.read())
        for target in targets:
            local = os.path.normpath(os.path.join(os.path.dirname(path), target))
            if local in test_files or target in test_files:
                name = local if local in test_files else target
                if folder(name) in FRONT_ENDS | FRONT_ENDS_ONLY | WHOLE_PROGRAM_TESTS:
                    found.append(f"test of the core includes a front end's test: tests/{path} includes tests/{name}")
            elif target in files and folder(target) in FRONT_ENDS | FRONT_ENDS_ONLY:
                found.append(f"test of the core includes a front end: tests/{path} includes {target}")
    return len(test_files), found


def dot(files, edges):
    lines = ["digraph includes {", "  rankdir=LR; node [shape=box, fontsize=10];"]
    by_folder = defaultdict(set)
    for module in files.values():
        by_folder[folder(module)].add(module)
    for name, members in sorted(by_folder.items()):
        lines.append(f'  subgraph "cluster_{name}" {{ label="{name}/";')
        lines += [f'    "{m}" [label="{os.path.basename(m)}"];' for m in sorted(members)]
        lines.append("  }")
    for a, b in sorted({(files[a], files[b]) for a, b in edges if files[a] != files[b]}):
        lines.append(f'  "{a}" -> "{b}";')
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--src", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src"))
    parser.add_argument("--tests", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
    parser.add_argument("--dot", metavar="FILE", help="write the graph of modules in folders for Graphviz")
    args = parser.parse_args()
    files = modules(args.src)
    edges = includes(args.src, files)
    if args.dot:
        with open(args.dot, "w", encoding="utf-8") as f:
            f.write(dot(files, edges))
    between = defaultdict(int)
    for a, b in edges:
        if folder(a) != folder(b):
            between[(folder(a), folder(b))] += 1
    for (a, b), n in sorted(between.items()):
        print(f"{a}/ -> {b}/: {n}")
    found = faults(files, edges)
    for line in found:
        print(line)
    print(f"{len(files)} files in {len({folder(p) for p in files})} folders, {len(edges)} includes: "
          + ("no include back up, no circle" if not found else f"{len(found)} faults"))
    count, in_tests = test_faults(args.src, args.tests, files)
    for line in in_tests:
        print(line)
    print(f"{count} files in tests/: "
          + ("no test of the core includes a front end" if not in_tests else f"{len(in_tests)} faults"))
    return 1 if found or in_tests else 0


if __name__ == "__main__":
    sys.exit(main())
