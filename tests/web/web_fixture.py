# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The real kalotrax-web on a free loopback port, and what the tests send it."""

import http.client
import itertools
import json
import os
import pathlib
import re
import signal
import subprocess
import tempfile
import threading

WEB = os.environ["KALOTRAX_WEB"]
CLI = os.environ["KALOTRAX_CLI"]

# The window's preset and an unsatisfiable set.
TWO_SETS = "{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\n{x1}, {-x1}\n"


def pigeonhole(holes):
    """One line: one pigeon more than holes; its elimination reaches the clause limit."""
    var = lambda pigeon, hole: pigeon * holes + hole + 1
    clauses = [[var(p, h) for h in range(holes)] for p in range(holes + 1)]
    for h in range(holes):
        for a, b in itertools.combinations(range(holes + 1), 2):
            clauses.append([-var(a, h), -var(b, h)])
    return ", ".join("{" + ", ".join(("-x%d" % -l) if l < 0 else ("x%d" % l) for l in c) + "}" for c in clauses)


# About 30 MB of document: pdflatex needs many seconds for it.
HEAVY = "\n".join([pigeonhole(4)] * 100) + "\n"
# About 120 MB of document: deciding alone takes the better part of a second;
# the server needs ROOMY to let it run that long.
SLOW = "\n".join([pigeonhole(4)] * 400) + "\n"
# Decided at once, typeset for many seconds.
MANY_SMALL = "{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\n" * 10000
ROOMY = ("--max-document", str(512 << 20), "--store-max", str(2 << 30))
# 182 clauses with X1 and 182 with -X1: its resolution would make 33124, beyond
# the clause limit, in a short document.
BEYOND_THE_LIMIT = ", ".join(
    ["{x1, x%d, x%d}" % pair for pair in itertools.islice(itertools.combinations(range(2, 50), 2), 182)] +
    ["{-x1, x%d, x%d}" % pair for pair in itertools.islice(itertools.combinations(range(50, 100), 2), 182)])
# One set of each verdict, in an order other than the summary's: undecided,
# stopped, unsatisfiable, satisfiable.
EVERY_VERDICT = "{x100}\n" + BEYOND_THE_LIMIT + "\n{x1}, {-x1}\n{x1}\n"


def clauses_of(line):
    """The clauses of a well-formed line, as lists of signed ints."""
    return [[int(l.replace("x", "").replace("X", "")) for l in c.split(",") if l.strip()]
            for c in re.findall(r"\{([^}]*)\}", line)]


def satisfies(model, line):
    value = {int(k): v for k, v in model.items()}
    return all(any(value.get(abs(l), 0) == (1 if l > 0 else 0) for l in c) for c in clauses_of(line))


class Server:
    """kalotrax-web with `args`, in a TMPDIR of its own; stopped with SIGTERM."""

    def __init__(self, *args, env=None, tmp_parent=None):
        self.tmp = tempfile.TemporaryDirectory(prefix="kalotrax-web-test-", dir=tmp_parent)
        env = dict(env or os.environ, TMPDIR=self.tmp.name)
        self.process = subprocess.Popen([WEB, "--port", "0", *args], stderr=subprocess.PIPE, env=env)
        first = self.process.stderr.readline().decode()
        match = re.search(r"bereit auf http://127\.0\.0\.1:(\d+)/", first)
        if not match:
            raise RuntimeError("kalotrax-web did not start: " + first + self.process.stderr.read().decode())
        self.port = int(match.group(1))
        self.log = []
        self.reader = threading.Thread(target=self._read_log, daemon=True)
        self.reader.start()

    def _read_log(self):
        for line in self.process.stderr:
            self.log.append(line.decode(errors="replace").rstrip("\n"))

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()

    def alive(self):
        return self.process.poll() is None

    def stop(self):
        """Ends the server; its exit status."""
        if self.alive():
            self.process.send_signal(signal.SIGTERM)
        status = self.process.wait(timeout=60)
        self.reader.join(timeout=10)
        self.process.stderr.close()
        self.left = sorted(str(p.relative_to(self.tmp.name)) for p in pathlib.Path(self.tmp.name).rglob("*"))
        self.tmp.cleanup()
        return status

    def runs(self):
        """The names of the processes of its runs (their pdflatex too) still alive."""
        return running_below(self.tmp.name)

    def run_folders(self):
        return [p for p in pathlib.Path(self.tmp.name).glob("kalotrax-web-*/run-*")]

    def request(self, method, path, body=None, headers=None, timeout=120):
        """(status, headers as a dict with lower-case names, body bytes)."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, {k.lower(): v for k, v in response.getheaders()}, response.read()
        finally:
            connection.close()

    def run(self, text, query="", **kwargs):
        """POST /api/run; (status, headers, parsed JSON)."""
        body = text if isinstance(text, bytes) else text.encode()
        status, headers, raw = self.request("POST", "/api/run" + query, body,
                                            {"Content-Type": "text/plain; charset=utf-8"}, **kwargs)
        return status, headers, json.loads(raw)


def cli_run(text, name, folder):
    """The command line's verdict lines and document for the same input."""
    source = pathlib.Path(folder) / "input.txt"
    source.write_bytes(text.encode() if isinstance(text, str) else text)
    done = subprocess.run([CLI, "-o", name, str(source)], cwd=folder, capture_output=True, timeout=120)
    document = pathlib.Path(folder) / (name.upper() + ".TEX")
    return done.stdout.decode().splitlines(), document.read_bytes()


def running_below(folder, name=None):
    """The processes whose working folder lies below `folder` (optionally: named `name`)."""
    found = []
    for proc in pathlib.Path("/proc").iterdir():
        if not proc.name.isdigit():
            continue
        try:
            cwd = os.readlink(proc / "cwd")
            comm = (proc / "comm").read_text().strip()
            state = next(l for l in (proc / "status").read_text().splitlines() if l.startswith("State:"))
        except (OSError, StopIteration):
            continue
        if cwd.startswith(folder) and "Z" not in state.split()[1] and (name is None or comm == name):
            found.append(comm)
    return found
