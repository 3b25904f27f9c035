#!/usr/bin/python3
# SPDX-FileCopyrightText: 2027 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The practice API (GET /api/aufgabe, POST /api/pruefen) of the real server, and the page's
mode „Üben“ in a real headless Chromium."""

import json
import pathlib
import subprocess
import tempfile
import unittest
import urllib.parse

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

from test_web_page import browser, media
from web_fixture import CLI, Server

# X1 by resolution, X2 by resolution, X3 by resolution, X4 pure: satisfiable.
A = "{x1, x2}, {-x1, x3}, {-x2}, {-x3, x4}"
JSON = {"Content-Type": "application/json"}


def notation(clauses):
    """The input notation of a set, as the page writes a step shown."""
    if not clauses:
        return "leer"
    return ", ".join("{" + ", ".join(("-x%d" % -l) if l < 0 else ("x%d" % l) for l in c) + "}" for c in clauses)


def check(server, before, attempt=None, headers=JSON):
    body = {"before": before} if attempt is None else {"before": before, "attempt": attempt}
    status, _, raw = server.request("POST", "/api/pruefen", json.dumps(body).encode(), headers)
    return status, json.loads(raw)


class Api(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_exercise_is_the_command_lines(self):
        path = "/api/aufgabe?variablen=5&art=unerfuellbar&seed=7"
        status, _, raw = self.server.request("GET", path)
        self.assertEqual(status, 200)
        made = json.loads(raw)
        self.assertEqual((made["variables"], made["art"], made["seed"]), (5, "unerfuellbar", 7))
        self.assertEqual(json.loads(self.server.request("GET", path)[2])["set"], made["set"])
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run([CLI, "--aufgaben", "1", "--variablen", "5", "--art", "unerfuellbar", "--seed", "7",
                            "-o", "a"], cwd=folder, check=True, capture_output=True, timeout=60)
            self.assertEqual((pathlib.Path(folder) / "A.TXT").read_text(), made["set"] + "\n")
        self.assertNotIn("verdict", made)
        # Without a seed, a fresh one, given back.
        fresh = json.loads(self.server.request("GET", "/api/aufgabe")[2])
        self.assertEqual((fresh["variables"], fresh["art"]), (4, "gemischt"))
        self.assertIsInstance(fresh["seed"], int)

    def test_checks(self):
        status, answer = check(self.server, A, "{-x2}, {-x3, x4}")
        self.assertEqual(status, 200)
        step = answer["steps"][0]
        self.assertFalse(step["right"])
        self.assertEqual(step["due"]["kind"], "resolution")
        self.assertEqual([f["kind"] for f in step["feedback"]], ["due_step", "missing_resolvent"])
        self.assertEqual(step["feedback"][1]["from"], [[1, 2], [-1, 3]])
        step = check(self.server, A, "{x3, x2}, {-x2}, {x4, -x3}")[1]["steps"][0]
        self.assertTrue(step["right"])
        self.assertEqual(step["text"], "Schritt 1: richtig")
        # Without an attempt: the step due, with its set.
        due = check(self.server, A)[1]["steps"][0]["due"]
        self.assertEqual(due, {"kind": "resolution", "variable": 1, "clauses": [[-2], [-3, 4], [2, 3]]})
        self.assertEqual(check(self.server, "leer", "erfüllbar")[1]["steps"][0]["right"], True)
        self.assertEqual(self.server.run_folders(), [])

    def test_refusals(self):
        cases = [
            ("GET", "/api/aufgabe?variablen=9", None, {}, 400),
            ("GET", "/api/aufgabe?art=leicht", None, {}, 400),
            ("GET", "/api/aufgabe?seed=-1", None, {}, 400),
            ("POST", "/api/pruefen", b"{x1}", JSON, 400),
            ("POST", "/api/pruefen", b"before=x", {"Content-Type": "application/x-www-form-urlencoded"}, 415),
            ("POST", "/api/pruefen", json.dumps({"before": A}).encode(),
             dict(JSON, Origin="http://elsewhere.example"), 403),
            ("GET", "/api/aufgabe", None, {"Sec-Fetch-Site": "cross-site"}, 403),
            ("GET", "/api/aufgabe", None, {"Host": "elsewhere.example"}, 403),
            ("POST", "/api/pruefen", json.dumps({"before": "{x1}, " * 400000}).encode(), JSON, 413),
        ]
        for method, path, body, headers, expected in cases:
            with self.subTest(path=path, headers=headers, body=(body or b"")[:20]):
                status, _, raw = self.server.request(method, path, body, headers)
                self.assertEqual(status, expected)
                self.assertTrue(json.loads(raw)["error"])


class Page(unittest.TestCase):
    """A whole exercise with one mistake, the tip, a step shown, the summary, the link reopened."""

    def test_whole_exercise(self):
        with Server() as server, tempfile.TemporaryDirectory() as profile:
            chrome = browser(profile)
            try:
                self.exercise(server, chrome)
            finally:
                chrome.quit()

    def test_phone_in_the_dark(self):
        with Server() as server, tempfile.TemporaryDirectory() as profile:
            chrome = browser(profile, width=390, height=844)
            try:
                media(chrome, "dark")
                chrome.get("http://127.0.0.1:%d/#ueben=menge&menge=%s" % (server.port, urllib.parse.quote(A)))
                find = lambda id: chrome.find_element(By.ID, id)
                WebDriverWait(chrome, 30).until(lambda c: "Vor Schritt 1" in find("uebung-menge").text)
                self.assertEqual(find("uebung-eigene").get_attribute("value"), A)
                # An own set is typeset too, from the set the server read.
                self.assertTrue(find("uebung-menge").find_elements(By.CSS_SELECTOR, ".katex"))
                find("uebung-eingabe").send_keys("{-x2}, {-x3, x4}", Keys.CONTROL, Keys.ENTER)
                WebDriverWait(chrome, 30).until(lambda c: "Schritt 1: falsch" in find("uebung-antwort").text)
                self.assertLessEqual(chrome.execute_script("return document.documentElement.scrollWidth"), 390)
                # Spoken by the page's one status line, not shown twice.
                self.assertLessEqual(chrome.execute_script(
                    "return document.getElementById('status').getBoundingClientRect().width"), 1)
                self.assertEqual(chrome.execute_script("return document.getElementById('status').textContent"),
                                 "Schritt 1: falsch")
            finally:
                chrome.quit()

    def exercise(self, server, chrome):
        wait = WebDriverWait(chrome, 30)
        link = "http://127.0.0.1:%d/#ueben=aufgabe&variablen=4&art=erfuellbar&seed=11" % server.port
        chrome.get(link)
        find = lambda id: chrome.find_element(By.ID, id)
        wait.until(lambda c: "Vor Schritt 1" in find("uebung-menge").text)
        self.assertEqual(Select(find("modus")).first_selected_option.get_attribute("value"), "ueben")
        self.assertTrue(find("uebung-menge").find_elements(By.CSS_SELECTOR, ".katex"))
        before = json.loads(server.request("GET", "/api/aufgabe?variablen=4&art=erfuellbar&seed=11")[2])["set"]
        shown_set = find("uebung-menge").text

        # A mistake first: the answer says what is wrong, typeset.
        find("uebung-eingabe").send_keys("{x9}")
        find("uebung-pruefen").click()
        wait.until(lambda c: "Schritt 1: falsch" in find("uebung-antwort").text)
        self.assertTrue(find("uebung-antwort").find_elements(By.CSS_SELECTOR, "li .katex"))
        # The tip names the rule and the variable, nothing more.
        find("uebung-tipp").click()
        due = check(server, before)[1]["steps"][0]["due"]
        wait.until(lambda c: "Tipp:" in find("uebung-antwort").text)
        self.assertNotIn("{", find("uebung-antwort").text)
        steps = 0
        first = None
        # Then each step right (typed with Ctrl+Enter), the second one shown.
        while due["kind"] != "ende":
            steps += 1
            if steps == 2:
                find("uebung-zeigen").click()
                wait.until(lambda c: "Gezeigt:" in find("uebung-antwort").text)
                before = notation(due["clauses"])
            else:
                typed = notation(due["clauses"])
                box = find("uebung-eingabe")
                box.clear()
                box.send_keys(typed)
                box.send_keys(Keys.CONTROL, Keys.ENTER)
                wait.until(lambda c: "richtig" in find("uebung-antwort").text)
                before = typed
            first = first or steps
            wait.until(lambda c: ("Vor Schritt %d" % (steps + 1)) in find("uebung-menge").text or
                       "entschieden" in find("uebung-frage").text)
            due = check(server, before)[1]["steps"][0]["due"]
        wait.until(lambda c: "entschieden" in find("uebung-frage").text)
        find("uebung-eingabe").send_keys("erfüllbar")
        find("uebung-pruefen").click()
        steps += 1
        wait.until(lambda c: find("uebung-zusammenfassung").text)
        self.assertEqual(find("uebung-zusammenfassung").text,
                         "%d Schritte, %d beim ersten Versuch richtig, 1 gezeigt" % (steps, steps - 2))
        # The shared link opens the same exercise again.
        chrome.get("about:blank")
        chrome.get(link)
        wait.until(lambda c: "Vor Schritt 1" in find("uebung-menge").text)
        self.assertEqual(find("uebung-menge").text, shown_set)


if __name__ == "__main__":
    unittest.main(verbosity=2)
