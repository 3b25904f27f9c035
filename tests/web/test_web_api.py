#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""kalotrax-web through its API: the real server, the real kalotrax-cli, the real pdflatex."""

import concurrent.futures
import json
import os
import pathlib
import random
import re
import socket
import subprocess
import tempfile
import threading
import time
import unittest

from web_fixture import CLI, HEAVY, ROOMY, SLOW, TWO_SETS, WEB, Server, cli_run, satisfies

LOG_LINE = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \d{3} [A-Z]+ \S+ (\d+|-) ms Mengen=(\d+|-)$")
VERDICTS = {"erfüllbar", "unerfüllbar", "unentschieden"}


def verdict_lines(answer):
    """The answer's sets in the command line's words."""
    lines = []
    for s in answer["sets"]:
        text = s["verdict"] + (" (%s)" % s["reason"] if s.get("reason") else "")
        lines.append("Klauselmenge %d: %s" % (s["set"], text))
    return lines


def random_sets(rng):
    lines = []
    for _ in range(rng.randint(1, 3)):
        clauses = []
        for _ in range(rng.randint(1, 6)):
            lits = {rng.choice("-+") + str(rng.randint(1, 5)) for _ in range(rng.randint(1, 3))}
            clauses.append("{" + ", ".join(l.replace("+", "x").replace("-", "-x") for l in lits) + "}")
        lines.append(", ".join(clauses))
    return "\n".join(lines) + "\n"


class TwoSetExample(unittest.TestCase):
    def test_model_keys_in_numeric_order(self):
        with Server() as server:
            status, _, raw = server.request("POST", "/api/run?pdf=0", b"{x10, x2}, {x1, -x3}, {x11}\n",
                                            {"Content-Type": "text/plain; charset=utf-8"})
            self.assertEqual(status, 200)
            answer = json.loads(raw, object_pairs_hook=lambda pairs: pairs)
            sets = dict(answer)["sets"]
            model = dict(sets[0])["model"]
            self.assertEqual([k for k, _ in model], ["1", "2", "3", "10", "11"])

    def test_answer_documents_and_log(self):
        with Server() as server, tempfile.TemporaryDirectory() as folder:
            status, headers, answer = server.run(TWO_SETS, "?name=bericht")
            self.assertEqual(status, 200)
            self.assertTrue(headers["content-type"].startswith("application/json"))
            self.assertIsNone(answer["error"])
            self.assertEqual([(s["set"], s["verdict"]) for s in answer["sets"]],
                             [(1, "erfüllbar"), (2, "unerfüllbar")])
            self.assertTrue(satisfies(answer["sets"][0]["model"], TWO_SETS.splitlines()[0]))
            self.assertRegex(answer["tex"], r"^/documents/[0-9a-f]{32}/BERICHT\.TEX$")
            self.assertEqual(answer["pdf"], answer["tex"][:-4] + ".PDF")

            lines, document = cli_run(TWO_SETS, "bericht", folder)
            self.assertEqual(verdict_lines(answer), lines)
            status, headers, tex = server.request("GET", answer["tex"])
            self.assertEqual((status, headers["content-type"]), (200, "text/x-tex"))
            self.assertEqual(tex, document)
            status, headers, pdf = server.request("GET", answer["pdf"])
            self.assertEqual((status, headers["content-type"]), (200, "application/pdf"))
            self.assertTrue(pdf.startswith(b"%PDF"))

            status, headers, page = server.request("GET", "/")
            self.assertEqual(status, 200)
            for needle in (b'id="saetze"', b'id="start"', b'id="ergebnisse"', b'id="pdf"', b'lang="de"'):
                self.assertIn(needle, page)
            self.assertEqual(server.stop(), 0)
        # One line per request, and nothing left behind.
        self.assertEqual(len(server.log), 4, server.log)
        for line in server.log:
            self.assertRegex(line, LOG_LINE)
        self.assertTrue(server.log[0].endswith("Mengen=2"), server.log[0])
        self.assertEqual(server.left, [])


class Parameters(unittest.TestCase):
    CASES = [
        # query, status, document name or None, with PDF
        ("", 200, "AUSGABE.TEX", True),
        ("?pdf=0", 200, "AUSGABE.TEX", False),
        ("?name=Blatt_3.loesung&pdf=1", 200, "BLATT_3.LOESUNG.TEX", True),
        ("?name=x.tex&pdf=0", 200, "X.TEX", False),
        ("?name=x.tex.tex&pdf=1", 200, "X.TEX", True),
        ("?name=", 400, None, False),
        ("?name=../etc", 400, None, False),
        ("?name=a%2Fb", 400, None, False),
        ("?name=.versteckt", 400, None, False),
        ("?name=-o", 400, None, False),
        ("?name=%C3%9Cbung&pdf=0", 200, "%C3%9CBUNG.TEX", False),
        ("?name=stra%C3%9Fe&pdf=0", 200, "STRASSE.TEX", False),
        ("?name=" + "a" * 64 + ".tex&pdf=0", 200, "A" * 64 + ".TEX", False),
        ("?name=" + "a" * 65, 400, None, False),
        ("?name=a%E2%82%ACb", 400, None, False),
        ("?modus=formel", 400, None, False),
        ("?stream=ja", 400, None, False),
        ("?pdf=ja", 400, None, False),
        ("?loesungsweg=1&pdf=0", 200, "AUSGABE.TEX", False),
        ("?loesungsweg=ja", 400, None, False),
        ("?loesungsweg=", 400, None, False),
    ]

    def test_cases(self):
        with Server() as server:
            for query, status, name, pdf in self.CASES:
                with self.subTest(query=query):
                    got, _, answer = server.run("{x1}\n", query)
                    self.assertEqual(got, status)
                    if name is None:
                        self.assertEqual(answer["sets"], [])
                        self.assertIsNone(answer["tex"])
                        self.assertRegex(answer["error"], r"Name|pdf|Art der Eingabe|stream|loesungsweg")
                        self.assertEqual(answer["errorKind"], "request")
                        continue
                    self.assertTrue(answer["tex"].endswith("/" + name), answer["tex"])
                    self.assertEqual(answer["pdf"] is not None, pdf)

    def test_what_was_read(self):
        # Each set says what was read and what its line had; the run's own warnings come last.
        with Server() as server:
            status, _, answer = server.run("{x1 / x2}, {-x1}\n{x100}\n", "?pdf=0")
            self.assertEqual(status, 200)
            first, second = answer["sets"]
            self.assertEqual(first["read"], "{x1}, {-x1}")
            self.assertEqual([(w["kind"], w["line"], w["column"]) for w in first["warnings"]], [("passed_over", 1, 5)])
            self.assertEqual(second["reason"], "keine Variable zwischen X1 und X99 übrig")
            status, _, answer = server.run("p cnf 150 1\n1 150 0\n", "?pdf=0&modus=dimacs")
            self.assertEqual(status, 200)
            self.assertEqual([(w["kind"], w["line"]) for w in answer["warnings"]], [("variable_range", 2)])


    def test_steps_and_the_worked_solution(self):
        # Every set carries its steps as values; the worked solution only when asked, in its
        # document too.
        with Server() as server:
            for query, solution in (("?pdf=0", False), ("?pdf=0&loesungsweg=1", True)):
                with self.subTest(query=query):
                    status, _, answer = server.run("{x1}, {-x1}\n{x1, x2}\n", query)
                    self.assertEqual(status, 200)
                    unsatisfiable, satisfiable = answer["sets"]
                    self.assertEqual(unsatisfiable["given"], [[1], [-1]])
                    self.assertEqual([s["kind"] for s in unsatisfiable["steps"]], ["resolution", "ende"])
                    self.assertEqual("resolvents" in unsatisfiable["steps"][0], solution)
                    self.assertEqual("proof" in unsatisfiable, solution)
                    self.assertEqual("assignment" in satisfiable, solution)
                    _, _, tex = server.request("GET", answer["tex"])
                    self.assertEqual(b"Resolutionsbeweis" in tex, solution)


class WithoutPdflatex(unittest.TestCase):
    def test_document_kept_and_the_packages_named(self):
        with tempfile.TemporaryDirectory() as empty, Server(env=dict(os.environ, PATH=empty)) as server:
            status, _, answer = server.run(TWO_SETS)
            self.assertEqual(status, 200)
            self.assertEqual(len(answer["sets"]), 2)
            self.assertIsNone(answer["pdf"])
            self.assertIn("texlive-latex-base", answer["error"])
            self.assertEqual(answer["errorKind"], "tex_missing")
            self.assertEqual(server.request("GET", answer["tex"])[0], 200)


class PreambleFormat(unittest.TestCase):
    def test_runs_typeset_with_the_servers_format(self):
        """The server makes the formats in a folder of its own at start, the protocol's and the worked
        solution's; a run's pdflatex is given the one of its document."""
        with Server("--timeout", "60") as server:
            formats = list(pathlib.Path(server.tmp.name).glob("kalotrax-formats-*"))
            self.assertEqual(len(formats), 1)
            self.assertEqual(len(list(formats[0].glob("*.fmt"))), 2)
            # About 3 MB of document: pdflatex works long enough to be seen.
            some = "\n".join(HEAVY.splitlines()[:10]) + "\n"
            answers = []
            fmt = self.format_given(server.tmp.name, lambda: answers.append(server.run(some, timeout=60)))
            self.assertEqual(pathlib.Path(fmt).parent, formats[0])
            status, _, answer = answers[0]
            self.assertEqual((status, answer["error"]), (200, None))
            self.assertTrue(server.request("GET", answer["pdf"])[2].startswith(b"%PDF"))

            # The worked solution's document, run as the server runs it, with its folder named.
            with tempfile.TemporaryDirectory(dir=server.tmp.name) as folder:
                source = pathlib.Path(folder) / "input.txt"
                source.write_text(some)
                env = dict(os.environ, KALOTRAX_TEX_FORMATS=str(formats[0]), TMPDIR=folder)
                done = []
                fmt = self.format_given(folder, lambda: done.append(subprocess.run(
                    [CLI, "--loesungsweg", "--pdf", "-o", "doc", str(source)], cwd=folder, env=env,
                    capture_output=True, timeout=120)))
                self.assertEqual(done[0].returncode, 0, done[0].stderr)
                self.assertEqual(pathlib.Path(fmt).parent, formats[0])
                self.assertTrue((pathlib.Path(folder) / "DOC.PDF").read_bytes().startswith(b"%PDF"))

    def format_given(self, folder, run):
        """The format given to the pdflatex that `run` starts below `folder`."""
        runner = threading.Thread(target=run)
        runner.start()
        arguments, deadline = [], time.monotonic() + 60
        while not arguments and time.monotonic() < deadline:
            arguments = pdflatex_arguments(folder)
            time.sleep(0.05)
        runner.join()
        fmt = [a for a in arguments if a.startswith("-fmt=")]
        self.assertEqual(len(fmt), 1, arguments)
        return fmt[0][5:]


def pdflatex_arguments(folder):
    """The arguments of a pdflatex working below `folder`, or none."""
    for proc in pathlib.Path("/proc").iterdir():
        try:
            if proc.name.isdigit() and (proc / "comm").read_text().strip() == "pdflatex" and \
                    os.readlink(proc / "cwd").startswith(folder):
                return (proc / "cmdline").read_bytes().decode().split("\0")
        except OSError:
            continue
    return []


class Parallel(unittest.TestCase):
    def test_64_requests_each_right(self):
        rng = random.Random(14)
        inputs = [random_sets(rng) for _ in range(64)]
        with Server("--jobs", "4", "--queue", "64", "--client-runs", "4", "--client-queue", "64") as server, \
                tempfile.TemporaryDirectory() as folder:
            expected = [cli_run(text, "lauf", folder) for text in inputs]
            with concurrent.futures.ThreadPoolExecutor(64) as pool:
                answers = list(pool.map(lambda i: server.run(inputs[i], "?name=lauf&pdf=%d" % (i % 2)),
                                        range(64)))
            for i, ((status, _, answer), (lines, document)) in enumerate(zip(answers, expected)):
                with self.subTest(request=i):
                    self.assertEqual(status, 200)
                    self.assertIsNone(answer["error"])
                    self.assertEqual(verdict_lines(answer), lines)
                    for s, line in zip(answer["sets"], inputs[i].splitlines()):
                        if s["verdict"] == "erfüllbar":
                            self.assertTrue(satisfies(s["model"], line))
                    self.assertEqual(server.request("GET", answer["tex"])[2], document)
                    if i % 2:
                        self.assertTrue(server.request("GET", answer["pdf"])[2].startswith(b"%PDF"))
                    else:
                        self.assertIsNone(answer["pdf"])
            self.assertEqual(len({a[2]["tex"] for a in answers}), 64)


class Limits(unittest.TestCase):
    def test_the_document_limit_counts_the_files_together(self):
        # The .TEX (57 KB) and the .PDF (99 KB) are each under 128 KiB, together over it.
        with Server("--max-document", str(128 << 10), "--store-max", str(1 << 20)) as server:
            status, _, answer = server.run("{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\n" * 60)
            self.assertEqual(status, 200)
            self.assertRegex(answer["error"], r"^Die Dateien des Laufs wurden zu groß \(\.TEX \d+,\d KB und \.PDF "
                                              r"\d+,\d KB, zusammen mehr als 128 KiB\) und werden nicht aufbewahrt\.")
            self.assertEqual(answer["errorKind"], "documents_too_large")
            self.assertEqual((answer["tex"], answer["pdf"], len(answer["sets"])), (None, None, 60))
            self.assertEqual(server.run_folders(), [])

    def test_body_size(self):
        cases = [  # bytes, how it is sent, status
            (1000, "plain", 200),
            (1001, "plain", 413),
            (1001, "chunks", 413),
            (50_000, "plain", 413),
            (50_000, "chunks", 413),
            (200, "form", 415),
        ]
        with Server("--max-body", "1000") as server:
            for size, how, status in cases:
                with self.subTest(size=size, how=how):
                    body = ("{x1}, " * size)[:size].encode()
                    headers = {"Content-Type": "text/plain"}
                    if how == "chunks":
                        body = iter([body[i:i + 500] for i in range(0, len(body), 500)])
                    elif how == "form":
                        headers = {"Content-Type": "multipart/form-data; boundary=XyZ"}
                        body = b"--XyZ\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\n" + body + b"\r\n--XyZ--\r\n"
                    got, _, raw = server.request("POST", "/api/run?pdf=0", body, headers)
                    self.assertEqual(got, status)
                    answer = json.loads(raw)
                    if status == 413:
                        self.assertEqual(answer["sets"], [])
                        self.assertIn("höchstens 1000 Bytes", answer["error"])
                    if status == 415:
                        self.assertIn("text/plain", answer["error"])
            self.assertTrue(server.alive())
            server.stop()
        # What was sent beyond the limit was not taken for further requests.
        self.assertEqual(len(server.log), len(cases), server.log)
        for line in server.log:
            self.assertRegex(line, r" POST /api/run ")

    def test_a_large_result_is_kept(self):
        # 20,000 clauses of 12 literals written without "x": the set as read is over 1 MiB.
        draw = random.Random(7)
        clauses = sorted({tuple(sorted(draw.sample(range(1, 100), 12))) for _ in range(20000)})
        typed = ", ".join("{" + ", ".join(map(str, clause)) + "}" for clause in clauses) + "\n"
        formula = "|".join("(%s)" % "&".join("x%d" % v for v in range(first, first + 3)) for first in range(10, 34, 3))
        cases = [  # input, mode
            (typed, ""),
            (formula + "|(x34&x35&x36&x37)\n", "&modus=formeln"),
        ]
        with Server() as server:
            for text, mode in cases:
                with self.subTest(mode=mode):
                    status, _, answer = server.run(text, "?pdf=0" + mode)
                    self.assertEqual(status, 200)
                    self.assertIsNone(answer["error"])
                    self.assertEqual([s["verdict"] for s in answer["sets"]], ["erfüllbar"])
                    self.assertGreater(len(answer["sets"][0]["read"]), 1 << 20)

    def test_steps_of_the_first_sets_keep_a_large_run_within_the_results_limit(self):
        # 600 chains of 98 clauses, each set eliminating 98 variables: with every set's steps and
        # worked solution the command line prints more than a run's results may take (32 MiB).
        line = ", ".join("{x%d, -x%d}" % (v, v + 1) for v in range(1, 99))
        text = (line + "\n") * 600
        with tempfile.TemporaryDirectory() as folder:
            source = pathlib.Path(folder) / "ketten.txt"
            source.write_text(text)
            done = subprocess.run([CLI, "--json", "--modell", "--schritte", "--loesungsweg", "--threads=1",
                                   "-o", "ausgabe", str(source)], cwd=folder, capture_output=True, timeout=300)
            self.assertEqual(done.returncode, 0, done.stderr)
            self.assertGreater(len(done.stdout), 32 << 20)
            every_step = (pathlib.Path(folder) / "AUSGABE.TEX").read_bytes()
        with Server("--max-document", str(1 << 28), "--store-max", str(1 << 29), "--timeout", "300") as server:
            shown = json.loads(server.request("GET", "/api/einstellungen")[2])["stepSets"]
            status, _, answer = server.run(text, "?pdf=0&loesungsweg=1", timeout=300)
            self.assertEqual((status, answer["error"]), (200, None))
            # The sets the page shows with their steps and worked solution, the others without, so said.
            self.assertEqual([("steps" in s, "assignment" in s, s.get("detailsOmitted", False)) for s in answer["sets"]],
                             [(True, True, False)] * shown + [(False, False, True)] * (600 - shown))
            self.assertEqual({s["verdict"] for s in answer["sets"]}, {"erfüllbar"})
            # The document has every set's steps, as the command line writes it.
            self.assertEqual(server.request("GET", answer["tex"])[2], every_step)

    def test_busy_server_answers_503(self):
        with Server("--jobs", "1", "--queue", "1", "--timeout", "3") as server:
            with concurrent.futures.ThreadPoolExecutor(5) as pool:
                answers = list(pool.map(lambda _: server.run(HEAVY), range(5)))
            statuses = sorted(a[0] for a in answers)
            self.assertIn(503, statuses)
            self.assertLessEqual(statuses.count(200), 2)
            self.assertEqual(statuses.count(200) + statuses.count(503), 5)
            for status, headers, answer in answers:
                if status == 503:
                    self.assertEqual(headers["retry-after"], "3")
                    self.assertIn("ausgelastet", answer["error"])
                    self.assertEqual(answer["errorKind"], "server")
                    self.assertEqual(answer["sets"], [])

    def test_time_limit(self):
        with Server("--timeout", "0.3", *ROOMY) as server:
            started = time.monotonic()
            status, _, answer = server.run(SLOW)
            self.assertLess(time.monotonic() - started, 30)
            self.assertEqual(status, 200)
            self.assertIn("Zeitgrenze von 0,3 Sekunden", answer["error"])
            self.assertEqual(answer["errorKind"], "time_limit")
            self.assertIsNone(answer["tex"])
            self.assertIsNone(answer["pdf"])
            self.assertEqual([s["set"] for s in answer["sets"]], list(range(1, len(answer["sets"]) + 1)))
            for s in answer["sets"]:
                self.assertTrue(s["verdict"].startswith("abgebrochen"), s)
            # Stopped with everything it started, and its folder is gone.
            self.assertEqual(server.run_folders(), [])
            self.assertEqual(server.run("{x1}\n", "?pdf=0")[0], 200)
            self.assertEqual(subprocess.run(["pgrep", "-f", "pdflatex.*" + server.tmp.name]).returncode, 1)


class AnyBody(unittest.TestCase):
    def test_200_random_bodies(self):
        rng = random.Random(200)
        alphabet = b"{}xX-0123456789,.; \t\r\n"
        bodies = [b"", b"\xff\xfe\x00", b"\x00" * 100, "{x1}, {-x1}\u00e4\u20ac".encode("utf-16")]
        while len(bodies) < 200:
            kind = len(bodies) % 3
            n = rng.randint(0, 3000)
            if kind == 0:
                bodies.append(bytes(rng.randrange(256) for _ in range(n)))
            elif kind == 1:
                bodies.append(bytes(rng.choice(alphabet) for _ in range(n)))
            else:
                bodies.append(random_sets(rng).encode() + bytes(rng.randrange(128, 256) for _ in range(5)))
        with Server("--jobs", "4") as server:
            with concurrent.futures.ThreadPoolExecutor(8) as pool:
                answers = list(pool.map(lambda b: server.run(b, "?pdf=0"), bodies))
            for i, (status, headers, answer) in enumerate(answers):
                with self.subTest(body=i):
                    self.assertEqual(status, 200)
                    # An error comes with its kind.
                    kind = {"errorKind"} if answer.get("error") else set()
                    self.assertEqual(set(answer), {"sets", "tex", "pdf", "error", "expires"} | kind)
                    for s in answer["sets"]:
                        self.assertTrue(s["verdict"] in VERDICTS or s["verdict"].startswith("abgebrochen"))
            self.assertTrue(server.alive())
            self.assertEqual(server.request("GET", "/")[0], 200)

    def test_broken_requests(self):
        cases = [
            b"GARBAGE\r\n\r\n",
            b"GET / HTTP/1.1\r\nHost: x\r\nX: " + b"a" * 20000 + b"\r\n\r\n",
            b"POST /api/run HTTP/1.1\r\nHost: x\r\nContent-Length: zwei\r\n\r\n",
            b"POST /api/run HTTP/1.1\r\nHost: x\r\nContent-Length: 99999999999999999999\r\n\r\n",
            b"GET /" + b"a" * 10000 + b" HTTP/1.1\r\nHost: x\r\n\r\n",
            bytes(random.Random(5).randrange(256) for _ in range(4000)),
        ]
        with Server() as server:
            for raw in cases:
                with self.subTest(request=raw[:40]):
                    with socket.create_connection(("127.0.0.1", server.port), timeout=30) as s:
                        s.sendall(raw)
                        s.shutdown(socket.SHUT_WR)
                        reply = b""
                        while chunk := s.recv(65536):
                            reply += chunk
                    if reply:
                        status = int(reply.split(b" ", 2)[1])
                        self.assertTrue(400 <= status < 500, reply[:200])
                    self.assertTrue(server.alive())
            self.assertEqual(server.request("GET", "/")[0], 200)


class Documents(unittest.TestCase):
    def test_only_a_runs_own_files(self):
        with Server() as server:
            _, _, alpha = server.run("{x1}\n", "?name=alpha")
            _, _, beta = server.run("{x2}\n", "?name=beta&pdf=0")
            a = alpha["tex"].split("/")[2]
            b = beta["tex"].split("/")[2]
            cases = [  # path, status
                (alpha["tex"], 200),
                (alpha["pdf"], 200),
                ("/documents/%s/BETA.TEX" % a, 404),
                ("/documents/%s/ALPHA.TEX" % b, 404),
                ("/documents/%s/eingabe.txt" % a, 404),
                ("/documents/%s/ALPHA.LOG" % a, 404),
                ("/documents/%s/alpha.tex" % a, 404),
                ("/documents/%s/ALPHA.TEX" % a.upper(), 404),
                ("/documents/%s/ALPHA.TEX" % a[:-1], 404),
                ("/documents/%032x/ALPHA.TEX" % random.getrandbits(128), 404),
                ("/documents/%s/" % a, 404),
                ("/documents/%s" % a, 404),
                ("/documents/%s/ALPHA.TEX/" % a, 404),
                ("/documents/%s/../%s/BETA.TEX" % (a, b), 404),
                ("/documents/%s/%%2e%%2e%%2f%s%%2fBETA.TEX" % (a, b), 404),
                ("/documents/%s/..%%2F..%%2F..%%2Fetc%%2Fpasswd" % a, 404),
                ("/documents/../../etc/passwd", 404),
                ("/documents/%s/.." % a, 404),
                ("/documents/%s/." % a, 404),
                ("/documents/%s//ALPHA.TEX" % a, 404),
                ("/documents/%s/ALPHA.TEX%%00.PDF" % a, 404),
                ("/api/run", 404),
                ("/index.html", 404),
            ]
            for path, status in cases:
                with self.subTest(path=path):
                    got, headers, body = server.request("GET", path)
                    self.assertEqual(got, status)
                    if status == 404:
                        self.assertIn("Nicht gefunden.", body.decode())

    def test_deleted_after_keep(self):
        with Server("--keep", "0.02") as server:  # 1.2 seconds
            _, _, answer = server.run("{x1}\n", "?pdf=0")
            self.assertEqual(len(server.run_folders()), 1)
            deadline = time.monotonic() + 30
            while server.request("GET", answer["tex"])[0] == 200 and time.monotonic() < deadline:
                time.sleep(0.2)
            self.assertEqual(server.request("GET", answer["tex"])[0], 404)
            while server.run_folders() and time.monotonic() < deadline:
                time.sleep(0.2)
            self.assertEqual(server.run_folders(), [])


class CommandLine(unittest.TestCase):
    def test_help_and_wrong_usage(self):
        done = subprocess.run([WEB, "--help"], capture_output=True, text=True, timeout=30)
        self.assertEqual(done.returncode, 0)
        for option in ("--listen", "--port", "--jobs", "--timeout", "--max-body", "--keep", "Aufruf:"):
            self.assertIn(option, done.stdout)
        # The defaults the help names are the ones a server started without options has.
        with Server() as server:
            settings = json.loads(server.request("GET", "/api/einstellungen")[2])
        help_text = " ".join(done.stdout.split())
        for option, default in [("--max-body <BYTES>", "%d = 1 MiB" % settings["maxBody"]),
                                ("--timeout <SEKUNDEN>", "%g" % settings["timeout"]),
                                ("--keep <MINUTEN>", "%g" % settings["keep"])]:
            with self.subTest(option=option):
                self.assertRegex(help_text, re.escape(option) + r" [^<]*\(Vorgabe: " + re.escape(default) + r"\)")
        cases = [  # arguments, part of the message
            (["--port", "70000"], "--port"),
            (["--jobs", "0"], "--jobs"),
            (["--timeout", "-1"], "--timeout"),
            (["--keep", "bald"], "--keep"),
            (["--max-body", "0"], "--max-body"),
            (["--cli", "/nicht/da"], "--cli"),
            (["--unbekannt"], "Unbekannte Option"),
            (["überzählig"], "Unerwartetes Argument"),
        ]
        for arguments, message in cases:
            with self.subTest(arguments=arguments):
                done = subprocess.run([WEB, *arguments], capture_output=True, text=True, timeout=30)
                self.assertEqual(done.returncode, 2)
                self.assertIn(message, done.stderr)
                self.assertIn("Hilfe: kalotrax-web --help", done.stderr)

    def test_port_in_use(self):
        with Server() as server:
            done = subprocess.run([WEB, "--port", str(server.port), "--cli", CLI],
                                  capture_output=True, text=True, timeout=30)
            self.assertEqual(done.returncode, 1)
            self.assertIn("lässt sich nicht hören", done.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
