#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""kalotrax-web's answers for the page: streamed runs, cancel, the time limit while typesetting,
the name rule, the input modes, expiry."""

import datetime
import http.client
import json
import pathlib
import subprocess
import tempfile
import threading
import time
import unittest
import urllib.parse

from web_fixture import CLI, EVERY_VERDICT, HEAVY, MANY_SMALL, ROOMY, TWO_SETS, Server


def stream(server, text, query, on_line=None):
    """POST /api/run?stream=1...; the status, the content type and the parsed lines."""
    connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=120)
    try:
        connection.request("POST", "/api/run?stream=1" + query, text.encode(),
                           {"Content-Type": "text/plain; charset=utf-8"})
        response = connection.getresponse()
        lines = []
        while line := response.readline():
            lines.append(json.loads(line))
            if on_line:
                on_line(lines[-1])
        return response.status, response.getheader("Content-Type"), lines
    finally:
        connection.close()


class KeptDocument:
    def assert_whole_document_without_pdf(self, server, answer):
        """All of MANY_SMALL in the document the answer names, no PDF."""
        self.assertIsNone(answer["pdf"])
        status, _, tex = server.request("GET", answer["tex"])
        self.assertEqual(status, 200)
        self.assertTrue(tex.rstrip().endswith(b"\\end{document}"))
        self.assertEqual(tex.count(b"Klauselmenge}"), 10000)


class Streamed(KeptDocument, unittest.TestCase):
    def test_lines_in_order_and_the_same_answer(self):
        with Server() as server:
            status, kind, lines = stream(server, TWO_SETS, "&name=bericht")
            self.assertEqual(status, 200)
            self.assertTrue(kind.startswith("application/x-ndjson"), kind)
            self.assertRegex(lines[0]["run"], r"^[0-9a-f]{32}$")
            sets = [l for l in lines if "set" in l]
            self.assertEqual([(s["set"], s["verdict"]) for s in sets], [(1, "erfüllbar"), (2, "unerfüllbar")])
            pages = [l["pages"] for l in lines if "pages" in l]
            self.assertEqual(pages[0], 0)
            self.assertEqual(pages, sorted(pages))
            last = lines[-1]
            self.assertIsNone(last["error"])
            self.assertTrue(last["tex"].endswith("/BERICHT.TEX"))
            _, _, plain = server.run(TWO_SETS, "?name=bericht")
            self.assertEqual(set(plain), set(last) | {"sets"})
            self.assertEqual(plain["sets"], sets)

    def test_each_set_line_as_the_command_line_writes_it(self):
        # One set of each verdict, and a line that looks like DIMACS.
        text = EVERY_VERDICT + "p cnf 1 1\n"
        with Server() as server, tempfile.TemporaryDirectory() as folder:
            source = pathlib.Path(folder) / "eingabe.txt"
            source.write_text(text)
            # With the worked solution asked for, and without.
            for query, options in (("&pdf=0&loesungsweg=1", ["--loesungsweg"]), ("&pdf=0", [])):
                _, _, lines = stream(server, text, query)
                done = subprocess.run([CLI, "--json", "--modell", "--schritte", *options, "-o", "x", str(source)],
                                      cwd=folder, capture_output=True, timeout=120)
                expected = [json.loads(line) for line in done.stdout.decode().splitlines()
                            if line.startswith('{"set"')]
                self.assertEqual([line for line in lines if "set" in line], expected)
            # Why a set stopped, and the command line's hint, as values beside the German text.
            self.assertEqual([s.get("stop") for s in expected[:4]],
                             [{"kind": "keine_variable", "variable": None, "limit": None},
                              {"kind": "klauseln", "variable": 1, "limit": 32767}, None, None])
            dimacs = [w for w in expected[4]["warnings"] if w["kind"] == "dimacs"][0]
            self.assertEqual(dimacs["hint"], "Eine DIMACS-Datei liest kalotrax-cli mit --dimacs.")
            self.assertNotIn("--dimacs", dimacs["text"])

    def test_cancel_ends_the_child_and_removes_its_folder(self):
        with Server("--timeout", "60") as server:
            cancelled = []

            def on_line(line):
                if "run" in line:
                    self.assertEqual(server.request("POST", "/api/cancel?run=" + "0" * 32, b"")[0], 404)
                if "set" in line and not cancelled:
                    cancelled.append(server.request("POST", "/api/cancel?run=" + run_id[0], b""))
                if "run" in line:
                    run_id.append(line["run"])

            run_id = []
            started = time.monotonic()
            status, _, lines = stream(server, HEAVY, "", on_line)
            self.assertLess(time.monotonic() - started, 30)
            self.assertEqual(status, 200)
            self.assertEqual(cancelled[0][0], 200)
            self.assertEqual(json.loads(cancelled[0][2]), {"cancelled": True})
            answer = lines[-1]
            self.assertEqual(answer["error"], "Der Lauf wurde abgebrochen.")
            self.assertEqual(answer["errorKind"], "cancelled")
            self.assertIsNone(answer["tex"])
            self.assertIsNone(answer["expires"])
            self.assertEqual(server.run_folders(), [])
            self.assertEqual(server.runs(), [])
            # Once over, the run is unknown.
            self.assertEqual(server.request("POST", "/api/cancel?run=" + run_id[0], b"")[0], 404)

    def test_a_client_that_leaves_cancels_its_run(self):
        with Server("--timeout", "60") as server:
            connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=60)
            connection.request("POST", "/api/run?stream=1", HEAVY.encode(), {"Content-Type": "text/plain"})
            response = connection.getresponse()
            self.assertIn("run", json.loads(response.readline()))
            connection.sock.shutdown(2)
            connection.close()
            deadline = time.monotonic() + 30
            while (server.runs() or server.run_folders()) and time.monotonic() < deadline:
                time.sleep(0.2)
            self.assertEqual(server.runs(), [])
            self.assertEqual(server.run_folders(), [])

    def test_a_client_that_leaves_while_its_run_waits_cancels_it(self):
        with Server("--jobs", "1", "--timeout", "120", *ROOMY) as server:
            holder_id = []
            holder_lines = []

            def hold():
                holder_lines.extend(stream(server, MANY_SMALL, "", lambda l: "run" in l and holder_id.append(l["run"]))[2])

            holder = threading.Thread(target=hold)
            holder.start()
            deadline = time.monotonic() + 30
            while not holder_id and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertTrue(holder_id)
            # The second run waits for the one slot; its client leaves before it begins.
            waiting = http.client.HTTPConnection("127.0.0.1", server.port, timeout=60)
            waiting.request("POST", "/api/run?stream=1", (MANY_SMALL * 2).encode(), {"Content-Type": "text/plain"})
            time.sleep(1)
            waiting.sock.shutdown(2)
            waiting.close()
            self.assertEqual(server.request("POST", "/api/cancel?run=" + holder_id[0], b"")[0], 200)
            holder.join(60)
            # Typeset in full, the waiting run would take far longer than this.
            # Cancelled while typesetting, the holder keeps its document; the waiting run leaves nothing.
            kept = 1 if holder_lines[-1]["tex"] else 0
            deadline = time.monotonic() + 10
            while (server.runs() or len(server.run_folders()) > kept) and time.monotonic() < deadline:
                time.sleep(0.1)
            self.assertEqual(server.runs(), [])
            self.assertEqual(len(server.run_folders()), kept)

    def test_a_cancel_while_typesetting_keeps_the_document_and_every_verdict(self):
        with Server("--timeout", "60", *ROOMY) as server:
            run_id = []

            def on_line(line):
                if "run" in line:
                    run_id.append(line["run"])
                if "pages" in line and len(run_id) == 1:
                    run_id.append(server.request("POST", "/api/cancel?run=" + run_id[0], b"")[0])

            status, _, lines = stream(server, MANY_SMALL, "", on_line)
            self.assertEqual((status, run_id[1]), (200, 200))
            answer = lines[-1]
            self.assertEqual(answer["error"], "Der Lauf wurde beim PDF-Setzen abgebrochen: Alle Klauselmengen sind "
                                              "entschieden und das Dokument ist vollständig, nur das PDF fehlt.")
            self.assertEqual(answer["errorKind"], "cancelled")
            self.assertEqual(len([l for l in lines if "set" in l]), 10000)
            self.assert_whole_document_without_pdf(server, answer)
            self.assertEqual(server.runs(), [])


class TimeLimit(KeptDocument, unittest.TestCase):
    def test_typesetting_over_the_limit_keeps_the_document_and_every_verdict(self):
        with Server("--timeout", "4") as server:
            status, _, answer = server.run(MANY_SMALL)
            self.assertEqual(status, 200)
            self.assertEqual(answer["error"], "Das PDF-Setzen dauerte zu lange; ohne \u201aPDF setzen\u2018 erneut versuchen.")
            self.assertEqual(answer["errorKind"], "time_limit")
            self.assertEqual([(s["set"], s["verdict"], s["model"]) for s in answer["sets"]],
                             [(n, "erfüllbar", {"1": 0, "2": 0, "3": 1, "4": 0}) for n in range(1, 10001)])
            self.assert_whole_document_without_pdf(server, answer)
            self.assertEqual(server.runs(), [])


class Names(unittest.TestCase):
    CASES = [  # typed, file or None, part of the error
        ("bericht", "BERICHT.TEX", None),
        ("Übung1", "ÜBUNG1.TEX", None),
        ("straße.tex", "STRASSE.TEX", None),
        ("a" * 60, "A" * 60 + ".TEX", None),
        ("ä" * 64, "Ä" * 64 + ".TEX", None),
        ("a" * 64 + ".TEX", "A" * 64 + ".TEX", None),
        ("a" * 65, None, "65 Zeichen"),
        ("", None, "leer"),
        (".tex", None, "leer"),
        (".versteckt", None, "beginnen"),
        ("-o", None, "beginnen"),
        ("a/b", None, "„/“"),
        ("a\tb", None, "„U+0009“"),
        ("bericht\u202egpj", None, "„U+202E“"),  # would show the name reversed
        ("a€", None, "„€“"),
    ]

    def test_the_rule_and_the_runs_agree(self):
        with Server() as server:
            for typed, file, error in self.CASES:
                with self.subTest(name=typed):
                    status, _, raw = server.request("GET", "/api/name?" + urllib.parse.urlencode({"name": typed}))
                    self.assertEqual(status, 200)
                    checked = json.loads(raw)
                    self.assertEqual(checked["name"], typed)
                    self.assertEqual(checked["file"], file)
                    status, _, answer = server.run("{x1}\n", "?pdf=0&" + urllib.parse.urlencode({"name": typed}))
                    if file is None:
                        self.assertIn(error, checked["error"])
                        self.assertEqual((status, answer["error"]), (400, checked["error"]))
                        continue
                    self.assertIsNone(checked["error"])
                    self.assertEqual(status, 200)
                    self.assertEqual(urllib.parse.unquote(answer["tex"].rsplit("/", 1)[1]), file)
                    status, headers, _ = server.request("GET", answer["tex"])
                    self.assertEqual(status, 200)
                    self.assertIn("filename*=UTF-8''" + urllib.parse.quote(file), headers["content-disposition"])
            self.assertEqual(server.request("GET", "/api/name")[0], 400)


class Modes(unittest.TestCase):
    def test_dimacs_formulas_and_the_settings(self):
        with Server("--max-body", "5000", "--timeout", "7", "--keep", "2") as server:
            status, _, answer = server.run("c zwei\np cnf 3 2\n1 -2 0\n2 3 0\n", "?modus=dimacs&pdf=0")
            self.assertEqual(status, 200)
            self.assertEqual([(s["set"], s["verdict"]) for s in answer["sets"]], [(1, "erfüllbar")])
            _, _, tex = server.request("GET", answer["tex"])
            self.assertIn(b"$\\{\\{X_{1},\\:\\neg X_{2}\\},\\:\\{X_{2},\\:X_{3}\\}\\}$", tex)
            status, _, answer = server.run("{x1}\n", "?modus=dimacs&pdf=0")
            self.assertEqual(status, 200)
            self.assertIsNone(answer["tex"])
            self.assertIn("Zeile", answer["error"])
            status, _, raw = server.request("GET", "/api/einstellungen")
            settings = json.loads(raw)
            self.assertEqual(settings.pop("verdicts")[0], {"word": "erfüllbar", "key": "erfuellbar"})
            # The procedure's limits as the command line states them.
            self.assertEqual(settings, {"maxBody": 5000, "timeout": 7, "keep": 2, "stepSets": 200, "maxVariable": 99,
                                        "maxCount": 32767, "maxProofLines": 500, "maxPictureLines": 40,
                                        "exerciseVariables": {"fewest": 3, "most": 8, "default": 4},
                                        "modes": ["saetze", "dimacs", "formeln"]})
            status, _, answer = server.run("(x1 -> x2) & x1 & -x2\n", "?modus=formeln&pdf=0")
            self.assertEqual(status, 200)
            self.assertEqual([(s["verdict"], s["formula"]) for s in answer["sets"]],
                             [("unerfüllbar", "(X1 → X2) ∧ X1 ∧ ¬X2")])
            # A formula that cannot be read: the place, and the input named as the user knows it.
            status, _, answer = server.run("x1\n\nx2 & (ä | x3\n", "?modus=formeln&pdf=0")
            self.assertEqual(status, 200)
            self.assertEqual(answer["errorAt"], {"line": 3, "column": 7})
            self.assertTrue(answer["error"].startswith("Eingabe, Zeile 3, Spalte 7: "), answer["error"])
            self.assertEqual(answer["errorKind"], "input_invalid")
            self.assertEqual([(e["line"], e["column"]) for e in answer["errors"]], [(3, 7)])
            # Every line that cannot be read, beside the first one's place; a question's answer in its set.
            status, _, answer = server.run("{x1}\nx1 &\n", "?modus=formeln&pdf=0")
            self.assertEqual(answer["errorAt"], {"line": 1, "column": 1})
            self.assertEqual([(e["line"], e["column"]) for e in answer["errors"]], [(1, 1), (2, 5)])
            status, _, answer = server.run("A -> B; A |= B\n", "?modus=formeln&pdf=0")
            self.assertEqual([(s["question"], s["answer"], s["names"]) for s in answer["sets"]],
                             [("folgt", True, {"1": "A", "2": "B"})])
            status, _, answer = server.run("p cnf 1 1\n1 x 0\n", "?modus=dimacs&pdf=0")
            self.assertIn('"Eingabe", Zeile 2', answer["error"])
            self.assertEqual(answer["errorKind"], "input_invalid")
            self.assertNotIn("errorAt", answer)

    def test_the_settings_name_the_verdicts_the_command_line_writes(self):
        with Server() as server, tempfile.TemporaryDirectory() as folder:
            settings = json.loads(server.request("GET", "/api/einstellungen")[2])
            source = pathlib.Path(folder) / "mengen.txt"
            source.write_text(EVERY_VERDICT)
            done = subprocess.run([CLI, "--json", "-o", "bericht", str(source)], cwd=folder,
                                  capture_output=True, timeout=120)
            self.assertEqual(done.returncode, 0, done.stderr)
            written = [json.loads(line)["verdict"] for line in done.stdout.decode().splitlines()[:-1]]
            self.assertEqual(written, ["unentschieden", "abgebrochen", "unerfüllbar", "erfüllbar"])
            # In the order the page's summary counts them, each with the key of its look.
            self.assertEqual([(v["word"], v["key"]) for v in settings["verdicts"]],
                             [("erfüllbar", "erfuellbar"), ("unerfüllbar", "unerfuellbar"),
                              ("unentschieden", "unentschieden"), ("abgebrochen", "abgebrochen")])
            self.assertEqual(sorted(v["word"] for v in settings["verdicts"]), sorted(written))


class Expiry(unittest.TestCase):
    def test_expires_when_the_documents_go(self):
        with Server("--keep", "0.05") as server:  # 3 seconds
            before = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
            _, _, answer = server.run("{x1}\n", "?pdf=0")
            self.assertRegex(answer["expires"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
            expires = datetime.datetime.fromisoformat(answer["expires"].replace("Z", "+00:00"))
            self.assertLessEqual(before + datetime.timedelta(seconds=2), expires)
            self.assertLessEqual(expires, before + datetime.timedelta(seconds=5))
            while datetime.datetime.now(datetime.timezone.utc) < expires + datetime.timedelta(seconds=1):
                time.sleep(0.2)
            deadline = time.monotonic() + 30
            while server.request("GET", answer["tex"])[0] == 200 and time.monotonic() < deadline:
                time.sleep(0.2)
            self.assertEqual(server.request("GET", answer["tex"])[0], 404)
            _, _, failed = server.run("", "?modus=dimacs")
            self.assertIsNone(failed["expires"])


if __name__ == "__main__":
    unittest.main(verbosity=2)
