#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page in a real headless Chromium, driven by Selenium, against the real server, at a
desktop's and a phone's width.

With KALOTRAX_SCREENSHOT=FILE the desktop page after a run is saved there (docs/web.png), with
KALOTRAX_SCREENSHOT_PHONE=FILE the phone's (docs/web-phone.png).
"""

import gzip
import json
import lzma
import os
import pathlib
import re
import shutil
import tempfile
import time
import unicodedata
import unittest
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

from web_fixture import EVERY_VERDICT, MANY_SMALL, ROOMY, SLOW, Server

# A clause of 59 literals, and one of 16, after which the document breaks its formula line
# between two clauses.
LONG_CLAUSES = ("{" + ", ".join("-x%d" % i for i in range(1, 60)) + "}, {x1}\n" +
                "{" + ", ".join("-x%d" % i for i in range(1, 17)) + "}, {x1}")

# What of the cards, their typeset sets and their sets as read is wider than its box.
OVERFLOW = """
return [...document.querySelectorAll('#ergebnisse > li, #ergebnisse .formel, #ergebnisse .satz, .gelesen')]
  .filter((box) => box.scrollWidth > box.clientWidth + 1).map((box) => box.className);
"""

# The literals of the sets as read that a line break splits.
SPLIT_LITERALS = """
const split = [];
for (const line of document.querySelectorAll('.gelesen')) {
  const walker = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
  while (walker.nextNode()) {
    const node = walker.currentNode;
    for (const literal of node.data.matchAll(/-?x\\d+/g)) {
      const range = document.createRange();
      range.setStart(node, literal.index);
      range.setEnd(node, literal.index + literal[0].length);
      if (new Set([...range.getClientRects()].map((r) => Math.round(r.top))).size > 1) split.push(literal[0]);
    }
  }
}
return split;
"""

# An unsatisfiable set whose first resolution makes a tautology, a satisfiable one with a pure
# literal, a resolution and a free variable, a set whose resolution makes many resolvents, and
# four pigeons in three holes, whose proof is too long to be drawn.
PIGEONS = ", ".join(["{x%d, x%d, x%d}" % (3 * p + 1, 3 * p + 2, 3 * p + 3) for p in range(4)] +
                    ["{-x%d, -x%d}" % (3 * a + h, 3 * b + h) for h in range(1, 4) for a in range(4) for b in range(a + 1, 4)])
WORKED = ("{x1, x2}, {-x1, -x2}, {x1, -x2}, {-x1, x2}\n{x1, -x2}, {-x1, x3}, {x2}, {x4, -x4}\n"
          "{x1, x2}, {x1, x3}, {x1, x4}, {-x1, x5}, {-x1, x6}, {-x1, x7}\n" + PIGEONS)

# Per line of the proof in the first card: its number, the TeX of its clause, its origin in
# words with its formula between dollars.
PAGE_PROOF = """
const words = (node) => [...node.childNodes].map((part) => part.nodeType === Node.TEXT_NODE ? part.textContent
  : '$' + part.querySelector('annotation').textContent + '$').join('');
return [...document.querySelectorAll('#ergebnisse > li:first-child .beweis-zeile')].map((line) => [
  line.value, line.querySelector('.klausel annotation').textContent, words(line.querySelector('.herkunft'))]);
"""

# Whether a box lies inside another, within half a pixel.
INSIDE = """
const [inner, outer] = [arguments[0].getBoundingClientRect(), arguments[1].getBoundingClientRect()];
return inner.width > 0 && inner.left >= outer.left - 0.5 && inner.right <= outer.right + 0.5;
"""


# The page's texts that name a limit of the procedure: the footer, the rules of the mode shown,
# and of the first card (an undecided set) its reason and closing step, of the second (a proof too
# long to be drawn) the sentences of its proof.
LIMIT_TEXTS = """
const text = (node) => node ? node.textContent.replace(/\\s+/g, ' ').trim() : null;
const cards = document.querySelectorAll('#ergebnisse > li');
return {footer: text(document.querySelector('.fuss')),
        rules: [...document.querySelectorAll('#regeln-liste li')].map(text).join('\\n'),
        reason: text(cards[0]?.querySelector(':scope > .grund')),
        closing: text(cards[0]?.querySelector('.absatz.schritt:last-child .satz')),
        proof: [...(cards[1]?.querySelectorAll('.beweis > p') ?? [])].map(text).join(' '),
        proofLines: cards[1]?.querySelectorAll('.beweis-zeile').length ?? 0};
"""

# The settings as the server sends them, with some of their values replaced before the page reads them.
REPLACED_SETTINGS = """
const fetchOfPage = window.fetch;
window.fetch = async (...request) => {
  const response = await fetchOfPage(...request);
  if (!String(request[0]).includes('api/einstellungen')) return response;
  const settings = Object.assign(await response.json(), %s);
  return new Response(JSON.stringify(settings), {headers: {'Content-Type': 'application/json'}});
};
"""


def clause_of_tex(tex):
    """The literals of a clause the page typeset, "\\{\\neg X_{1},\\:X_{2}\\}", in order."""
    return [-int(v) if neg else int(v) for neg, v in re.findall(r"(\\neg )?X_\{(\d+)\}", tex)]


def proof_fault(proof, given):
    """What is wrong with a proof of the JSON as a resolution proof of the empty clause from the
    set as read, by the rule of resolution alone; None when nothing is."""
    lines = []
    for number, line in enumerate(proof, 1):
        clause = set(line["clause"])
        if line["line"] != number:
            return "line %d numbered %d" % (number, line["line"])
        if line["from"] is None:
            if clause not in [set(c) for c in given] or any(-l in clause for l in clause):
                return "line %d is not given" % number
        else:
            a, b = line["from"]
            k = line["variable"]
            if not (0 < a < number and 0 < b < number):
                return "line %d comes from later lines" % number
            first, second = lines[a - 1], lines[b - 1]
            if not ((k in first and -k in second) or (-k in first and k in second)):
                return "line %d: no X%d to resolve on" % (number, k)
            if clause != (first | second) - {k, -k}:
                return "line %d is not the resolvent" % number
        lines.append(clause)
    if lines[-1]:
        return "the last line is not empty"
    used = {len(proof)}
    for number in range(len(proof), 0, -1):
        if number in used and proof[number - 1]["from"]:
            used.update(proof[number - 1]["from"])
    return None if used == set(range(1, len(proof) + 1)) else "lines unused: %s" % (set(range(1, len(proof) + 1)) - used)


UMLAUTS = {'"a': "ä", '"o': "ö", '"u': "ü", '"A': "Ä", '"O': "Ö", '"U': "Ü", '"s': "ß"}


def browser(profile, width=1366, height=900, script=True):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--window-size=%d,%d" % (width, height), "--lang=de-DE", "--user-data-dir=" + profile):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to start as root without it
    if not script:
        options.add_experimental_option("prefs", {"profile.managed_default_content_settings.javascript": 2})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    chrome = webdriver.Chrome(service=Service(executable_path=driver), options=options)
    chrome.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 600})
    media(chrome, "light")
    return chrome


def media(chrome, scheme):
    """The colour scheme the page sees; without motion, so that nothing scrolls under a click."""
    chrome.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": [
        {"name": "prefers-color-scheme", "value": scheme}, {"name": "prefers-reduced-motion", "value": "reduce"}]})


def document_steps(tex):
    """Per set, its paragraphs as the document has them: the introduction, then each step; babel's
    umlaut shorthand as letters, line ends and the document's spacing commands as spaces."""
    body = tex.split("\\begin{document}\r\n", 1)[1].split("\\end{document}", 1)[0]
    body = body.replace("\\vspace{1cm}\r\n", "")
    parts = re.split(r"\\par\\setcounter\{countschritt\}\{0\}\r\n\\textbf\{\d+\. Klauselmenge\}\\par\\nopagebreak\r\n",
                     body)
    sets = parts[1:] if len(parts) > 1 else parts
    result = []
    for part in sets:
        for code, letter in UMLAUTS.items():
            part = part.replace(code, letter)
        result.append([" ".join(p.split()) for p in part.split("\\schritt\r\n")])
    return result


# The steps of each card as the page shows them: text as text, each formula as the TeX source
# that KaTeX typeset (its annotation), between dollars.
PAGE_STEPS = """
return [...document.querySelectorAll('#ergebnisse > li')].map((card) =>
  [...card.querySelectorAll('.absatz')].map((paragraph) => {
    const title = paragraph.querySelector('.schritt-titel');
    const parts = [];
    for (const block of paragraph.querySelectorAll('.satz, .formel')) {
      for (const node of block.childNodes) {
        if (node.nodeType === Node.TEXT_NODE) { parts.push(node.textContent); continue; }
        const source = node.querySelector('annotation');
        parts.push('$' + (source ? source.textContent.replace(/\\\\allowbreak ?/g, '') : '?') + '$');
      }
      parts.push(' ');
    }
    return [title ? title.textContent : null, parts.join('').replace(/\\s+/g, ' ').trim()];
  }));
"""


def luminance(rgb):
    def channel(c):
        c = c / 255
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def rgb(css):
    return tuple(int(float(v)) for v in re.findall(r"[\d.]+", css)[:3])


class PageTests:
    """The tests, run at each width by the classes below."""

    WIDTH, HEIGHT = 1366, 900

    @classmethod
    def setUpClass(cls):
        cls.server = Server("--timeout", "60", *ROOMY)
        cls.profile = tempfile.TemporaryDirectory()
        cls.driver = browser(cls.profile.name, cls.WIDTH, cls.HEIGHT)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.profile.cleanup()
        cls.server.stop()

    def setUp(self):
        self.browsers = []

    def tearDown(self):
        for extra in [self.driver] + self.browsers:
            errors = [e for e in extra.get_log("browser") if e["level"] == "SEVERE"]
            self.assertEqual(errors, [], "errors in the browser's console")
        for extra in self.browsers:
            extra.quit()

    def open(self, server=None, fragment=""):
        self.driver.get("http://127.0.0.1:%d/%s" % ((server or self.server).port, fragment))
        WebDriverWait(self.driver, 30).until(
            lambda d: d.execute_script("return !document.documentElement.classList.contains('ohne-js')"))
        return self.driver.find_element(By.ID, "saetze")

    def by_id(self, name):
        return self.driver.find_element(By.ID, name)

    def wait_done(self, timeout=120):
        WebDriverWait(self.driver, timeout).until(
            lambda d: d.find_element(By.ID, "start").is_enabled() and not d.find_element(By.ID, "abbrechen").is_displayed())

    def cards(self):
        return self.driver.find_elements(By.CSS_SELECTOR, "#ergebnisse > li")

    def set_input(self, text):
        field = self.by_id("saetze")
        self.driver.execute_script(
            "arguments[0].value = arguments[1]; arguments[0].dispatchEvent(new Event('input'))", field, text)

    def set_solution(self, on):
        """The checkbox „Lösungsweg“, on by default."""
        box = self.by_id("loesungsweg")
        if box.is_selected() != on:
            self.click(box)

    def set_name(self, name):
        field = self.by_id("name")
        field.clear()
        field.send_keys(name)

    def name_hint(self, expected_part):
        WebDriverWait(self.driver, 30).until(lambda d: expected_part in d.find_element(By.ID, "name-hinweis").text)
        return self.by_id("name-hinweis").text

    def click(self, element):
        # A phone's viewport scrolls under Selenium's own scrolling: the element is put in view first.
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", element)
        element.click()

    def assert_nothing_wider(self):
        width = self.driver.execute_script("return [document.documentElement.scrollWidth, window.innerWidth]")
        self.assertLessEqual(width[0], width[1], "the page is wider than the screen")

    def fetch(self, href):
        path = urllib.parse.urlparse(href).path
        return self.server.request("GET", path)

    # -- the tests ---------------------------------------------------------

    def test_run_from_an_example_and_the_steps_against_the_document(self):
        self.open()
        self.set_solution(False)  # the document's plain paragraphs
        example = [b for b in self.driver.find_elements(By.CSS_SELECTOR, "#beispiele button")
                   if b.text == "Mehrere Mengen"][0]
        self.click(example)
        self.wait_done()
        self.assertEqual(len(self.cards()), 3)
        self.assertEqual(self.by_id("zusammenfassung").text, "3 Klauselmengen: 2 erfüllbar, 1 unerfüllbar")
        self.assertIn("Fertig: 3 Klauselmengen geprüft.", self.by_id("status").text)
        self.assertIn("{x1}, {-x1}", self.by_id("saetze").get_attribute("value"))
        # The results are in view.
        top = self.driver.execute_script("return document.getElementById('ergebnis-bereich').getBoundingClientRect().top")
        self.assertLess(top, self.HEIGHT * 0.6)

        link = self.driver.find_element(By.CSS_SELECTOR, "#links a[download]")
        status, _, tex = self.fetch(link.get_attribute("href"))
        self.assertEqual(status, 200)
        expected = document_steps(tex.decode("ascii"))
        WebDriverWait(self.driver, 30).until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "details.schritte")) == 3)
        # Every set's steps, opened.
        for summary in self.driver.find_elements(By.CSS_SELECTOR, "details.schritte:not([open]) > summary"):
            self.click(summary)
        shown = self.driver.execute_script(PAGE_STEPS)
        self.assertEqual(len(shown), len(expected))
        for number, (paragraphs, document) in enumerate(zip(shown, expected), 1):
            with self.subTest(set=number):
                self.assertEqual([text for _, text in paragraphs], document)
                self.assertEqual([title for title, _ in paragraphs],
                                 [None] + ["%d. Schritt" % i for i in range(1, len(document))])
        self.assertIn("Erfüllbarkeit getestet", shown[0][0][1])
        # Typeset by KaTeX, not shown as source.
        self.assertGreater(len(self.driver.find_elements(By.CSS_SELECTOR, ".formel .katex-html")), 5)
        self.assert_nothing_wider()
        # No card's text breaks inside a word.
        for card in self.cards():
            head = card.find_element(By.CSS_SELECTOR, ".karten-kopf")
            for part in head.find_elements(By.CSS_SELECTOR, ".nummer, .urteil"):
                self.assertEqual(self.driver.execute_script("return arguments[0].getClientRects().length", part), 1)
        frame = self.by_id("pdf")
        if self.WIDTH > 900:
            self.assertTrue(frame.is_displayed())
            # Without the viewer's thumbnails, fitted to the width.
            self.assertTrue(frame.get_attribute("src").endswith("/AUSGABE.PDF#navpanes=0&view=FitH"))
        else:
            self.assertFalse(frame.is_displayed())
            self.assertTrue(self.driver.find_element(By.LINK_TEXT, "PDF öffnen").is_displayed())
        # The PDF opens in a window of its own once the page has seen that it is still there.
        handles = self.driver.window_handles
        self.click(self.driver.find_element(By.LINK_TEXT, "PDF öffnen"))
        WebDriverWait(self.driver, 30).until(lambda d: len(d.window_handles) == len(handles) + 1)
        self.driver.switch_to.window([h for h in self.driver.window_handles if h not in handles][0])
        self.driver.close()
        self.driver.switch_to.window(handles[0])
        self.assertNotIn("Sekunden", self.by_id("ablauf").text)
        self.assertRegex(self.by_id("ablauf").text, r"bis (heute|morgen) um \d\d:\d\d Uhr")

    def test_the_link_keeps_the_input_and_back_shows_former_runs(self):
        field = self.open()
        Select(self.by_id("modus")).select_by_value("saetze")
        self.set_input("{x1}, {-x1}\n{x2}")
        self.set_name("blatt_ä")
        self.click(self.by_id("mit-pdf"))
        field.send_keys(Keys.CONTROL, Keys.ENTER)
        self.wait_done()
        self.assertEqual(len(self.cards()), 2)
        link = self.driver.current_url
        self.assertIn("#", link)
        # The fragment never reaches the server.
        runs = len([line for line in self.server.log if " POST /api/run" in line])

        other = tempfile.TemporaryDirectory()
        self.addCleanup(other.cleanup)
        second = browser(other.name, self.WIDTH, self.HEIGHT)
        self.browsers.append(second)
        second.get(link)
        WebDriverWait(second, 30).until(lambda d: d.find_element(By.ID, "saetze").get_attribute("value") == "{x1}, {-x1}\n{x2}")
        self.assertEqual(second.find_element(By.ID, "name").get_attribute("value"), "blatt_ä")
        self.assertFalse(second.find_element(By.ID, "mit-pdf").is_selected())
        self.assertTrue(all("#" not in line for line in self.server.log))

        # A second run, then Back and Forward: the former answers, not run again.
        self.set_input("{x3}, {-x3}, {x4}")
        self.click(self.by_id("start"))
        self.wait_done()
        self.assertEqual(len(self.cards()), 1)
        self.driver.back()
        WebDriverWait(self.driver, 30).until(lambda d: d.find_element(By.ID, "saetze").get_attribute("value") == "{x1}, {-x1}\n{x2}")
        WebDriverWait(self.driver, 30).until(lambda d: len(self.cards()) == 2)
        self.assertIn("nicht neu ausgeführt", self.by_id("status").text)
        self.driver.forward()
        WebDriverWait(self.driver, 30).until(lambda d: d.find_element(By.ID, "saetze").get_attribute("value") == "{x3}, {-x3}, {x4}")
        WebDriverWait(self.driver, 30).until(lambda d: len(self.cards()) == 1)
        # A reload keeps input and answer.
        self.driver.refresh()
        WebDriverWait(self.driver, 30).until(lambda d: len(self.cards()) == 1)
        self.assertEqual(self.by_id("saetze").get_attribute("value"), "{x3}, {-x3}, {x4}")
        time.sleep(0.5)
        self.assertEqual(len([line for line in self.server.log if " POST /api/run" in line]), runs + 1)

        # Too long for the address: kept across a reload, and the page says so.
        long_input = "{x1, x2}, {-x1}\n" * 800
        self.set_input(long_input)
        WebDriverWait(self.driver, 30).until(lambda d: d.find_element(By.ID, "adresse-hinweis").is_displayed())
        self.assertIn("zu lang für die Adresse", self.by_id("adresse-hinweis").text)
        self.assertLess(len(self.driver.current_url), 9000)
        self.driver.refresh()
        WebDriverWait(self.driver, 30).until(lambda d: d.find_element(By.ID, "saetze").get_attribute("value") == long_input)

    def test_history_holds_one_entry_per_run_each_with_its_own_pdf(self):
        self.open()
        entries = self.driver.execute_script("return history.length")
        shown = []
        for example, pdf in (("Unerfüllbar", True), ("Mehrere Mengen", True), ("Erfüllbar", False)):
            if not pdf:
                self.click(self.by_id("mit-pdf"))
            self.click([b for b in self.driver.find_elements(By.CSS_SELECTOR, "#beispiele button") if b.text == example][0])
            self.wait_done()
            frame = self.by_id("pdf")
            shown.append((len(self.cards()), frame.get_attribute("src") if pdf else None))
            self.assertEqual(bool(shown[-1][1]), pdf)
            time.sleep(1)  # the PDF viewer has loaded in its frame
        self.assertNotEqual(shown[0][1], shown[1][1])
        # The first run takes the entry of the page as it was opened.
        self.assertEqual(self.driver.execute_script("return history.length"), entries + 2)
        for step, expected in ((self.driver.back, shown[1]), (self.driver.back, shown[0]),
                               (self.driver.forward, shown[1]), (self.driver.forward, shown[2])):
            step()
            WebDriverWait(self.driver, 30).until(
                lambda d: (len(self.cards()), d.find_element(By.ID, "pdf").get_attribute("src") or None) == expected)
            self.assertIn("nicht neu ausgeführt", self.by_id("status").text)
            self.assertEqual(self.by_id("pdf").is_displayed(), bool(expected[1]) and self.WIDTH > 900)

    def test_long_clauses_stay_inside_their_card(self):
        self.open()
        self.set_input(LONG_CLAUSES)
        self.click(self.by_id("mit-pdf"))  # no PDF: faster
        self.set_solution(False)
        self.click(self.by_id("start"))
        self.wait_done()
        WebDriverWait(self.driver, 30).until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "details.schritte")) == 2)
        for summary in self.driver.find_elements(By.CSS_SELECTOR, "details.schritte:not([open]) > summary"):
            self.click(summary)
        # The two formulas of a long set stand apart, as in the document.
        status, _, tex = self.fetch(self.driver.find_element(By.CSS_SELECTOR, "#links a[download]").get_attribute("href"))
        introduction = document_steps(tex.decode("ascii"))[1][0]
        self.assertIn("$\\par $", introduction)
        self.assertEqual(self.driver.execute_script(PAGE_STEPS)[1][0][1], introduction.replace("$\\par $", "$ $"))
        try:
            for width in (self.WIDTH, 800) if self.WIDTH > 800 else (self.WIDTH,):
                with self.subTest(width=width):
                    self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                        "width": width, "height": self.HEIGHT, "deviceScaleFactor": 1, "mobile": width < 600})
                    self.assertEqual(self.driver.execute_script(OVERFLOW), [])
                    self.assertEqual(self.driver.execute_script(SPLIT_LITERALS), [])
                    self.assert_nothing_wider()
        finally:
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": self.WIDTH, "height": self.HEIGHT, "deviceScaleFactor": 1, "mobile": self.WIDTH < 600})

    def test_each_step_copies_its_latex(self):
        self.open()
        self.click(self.by_id("mit-pdf"))  # no PDF: faster
        self.set_solution(False)
        self.click([b for b in self.driver.find_elements(By.CSS_SELECTOR, "#beispiele button") if b.text == "Tautologie"][0])
        self.wait_done()
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": "http://127.0.0.1:%d" % self.server.port, "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        status, _, tex = self.fetch(self.driver.find_element(By.CSS_SELECTOR, "#links a[download]").get_attribute("href"))
        document = document_steps(tex.decode("ascii"))[0]
        WebDriverWait(self.driver, 30).until(lambda d: d.find_elements(By.CSS_SELECTOR, ".schritt .kopieren"))
        buttons = self.driver.find_elements(By.CSS_SELECTOR, "#ergebnisse > li:first-child .schritt .kopieren")
        self.assertEqual(len(buttons), len(document) - 1)
        for number, button in enumerate(buttons, 1):
            with self.subTest(step=number):
                self.click(button)
                WebDriverWait(self.driver, 30).until(lambda d: "%d. Schritt" % number in d.find_element(By.ID, "status").text)
                copied = self.driver.execute_async_script(
                    "navigator.clipboard.readText().then(arguments[0], (e) => arguments[0]('FEHLER ' + e))")
                self.assertEqual(" ".join(copied.split()), document[number])
        # Umlauts as letters, the formulas as their source.
        self.assertIn("erfüllt", " ".join(document[1:]))
        self.assertIn("$\\{", document[1])

    def test_cancel_during_a_long_run(self):
        self.open()
        self.set_input(SLOW)
        before = set(self.server.run_folders())
        self.click(self.by_id("start"))
        cancel = self.by_id("abbrechen")
        WebDriverWait(self.driver, 30).until(lambda d: cancel.is_displayed())
        self.assertFalse(self.by_id("start").is_enabled())
        WebDriverWait(self.driver, 30).until(lambda d: d.find_element(By.ID, "abbrechen").get_attribute("data-lauf"))
        self.click(cancel)
        self.wait_done()
        self.assertEqual(self.by_id("fehler").text, "Der Lauf wurde abgebrochen.")
        self.assertIn("Abgebrochen nach", self.by_id("status").text)
        self.assertEqual(set(self.server.run_folders()), before)
        self.assertEqual(self.server.runs(), [])
        self.assertTrue(self.by_id("dokumente").get_attribute("hidden"))

    def test_time_limit_while_typesetting_keeps_the_document(self):
        with Server("--timeout", "5") as server:
            self.open(server)
            self.set_input(MANY_SMALL)
            # While it goes: the sets decided, then the pages typeset.
            self.driver.execute_script("""
                window.progressSeen = [];
                new MutationObserver(() => window.progressSeen.push(document.getElementById('fortschritt').textContent))
                    .observe(document.getElementById('fortschritt'), {childList: true, characterData: true, subtree: true});""")
            self.click(self.by_id("start"))
            self.wait_done()
            seen = self.driver.execute_script("return window.progressSeen")
            self.assertTrue(any("Klauselmengen entschieden" in text for text in seen), seen[:5])
            self.assertTrue(any("das PDF wird gesetzt, Seite" in text for text in seen), seen[-5:])
            self.assertEqual(self.by_id("fehler").text,
                             "Das PDF-Setzen dauerte zu lange; ohne \u201aPDF setzen\u2018 erneut versuchen.")
            self.assertEqual(self.by_id("zusammenfassung").text, "10.000 Klauselmengen: 10.000 erfüllbar")
            self.assertEqual(len(self.cards()), 10000)
            link = self.driver.find_element(By.CSS_SELECTOR, "#links a[download]")
            path = urllib.parse.urlparse(link.get_attribute("href")).path
            status, _, tex = server.request("GET", path)
            self.assertEqual(status, 200)
            self.assertTrue(tex.rstrip().endswith(b"\\end{document}"))
            # The steps of the sets whose steps the server sends, and where the others are.
            shown = json.loads(server.request("GET", "/api/einstellungen")[2])["stepSets"]
            WebDriverWait(self.driver, 60).until(lambda d: d.find_element(By.ID, "schritte-hinweis").is_displayed())
            self.assertEqual(self.by_id("schritte-hinweis").text,
                             "Die Schritte stehen hier für die ersten %d Klauselmengen; alle stehen im LaTeX-Quelltext "
                             "(Links oben)." % shown)
            self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "details.schritte")), shown)
            self.assertEqual(len(self.driver.find_elements(By.CSS_SELECTOR, "details.schritte[open]")), 3)

    def test_cancel_while_typesetting_keeps_the_work(self):
        self.open()
        self.set_input(MANY_SMALL)
        self.click(self.by_id("start"))
        WebDriverWait(self.driver, 60).until(lambda d: "das PDF wird gesetzt" in d.find_element(By.ID, "fortschritt").text)
        self.click(self.by_id("abbrechen"))
        self.wait_done()
        self.assertEqual(self.by_id("fehler").text, "Der Lauf wurde beim PDF-Setzen abgebrochen: Alle Klauselmengen "
                                                    "sind entschieden und das Dokument ist vollständig, nur das PDF fehlt.")
        self.assertEqual(self.by_id("zusammenfassung").text, "10.000 Klauselmengen: 10.000 erfüllbar")
        self.assertEqual(self.by_id("status").text, "Abgebrochen nach 10.000 Klauselmengen.")
        self.assertEqual(self.driver.find_elements(By.LINK_TEXT, "PDF öffnen"), [])
        link = self.driver.find_element(By.CSS_SELECTOR, "#links a[download]")
        status, _, tex = self.fetch(link.get_attribute("href"))
        self.assertEqual(status, 200)
        self.assertTrue(tex.rstrip().endswith(b"\\end{document}"))
        WebDriverWait(self.driver, 60).until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "details.schritte")) == 200)
        self.assertIn("kein PDF", self.by_id("pdf-hinweis").get_attribute("textContent"))

    def test_names_checked_while_typing(self):
        self.open()
        self.set_input("{x1}")
        self.click(self.by_id("mit-pdf"))  # no PDF: faster
        for name in ["a" * 60, "b" * 61, "c" * 63, "ä" * 64, "Übung1"]:
            with self.subTest(name=name):
                self.set_name(name)
                expected = unicodedata.normalize("NFC", name.upper()) + ".TEX"
                self.name_hint("wird zu " + expected)
                field = self.by_id("name").rect
                card = self.driver.find_element(By.CSS_SELECTOR, "section.eingabe").rect
                self.assertLessEqual(field["x"] + field["width"], card["x"] + card["width"])
                hint = self.by_id("name-hinweis").rect
                self.assertLessEqual(hint["x"] + hint["width"], card["x"] + card["width"] + 1)
                self.click(self.by_id("start"))
                self.wait_done()
                link = self.driver.find_element(By.CSS_SELECTOR, "#links a[download]")
                self.assertEqual(link.get_attribute("download"), expected)
                self.assert_nothing_wider()
                self.assertEqual(self.fetch(link.get_attribute("href"))[0], 200)
                self.assertTrue(self.by_id("fehler").get_attribute("hidden"))
        for name, message in [("d" * 65, "65 Zeichen"), ("../geheim", "„/“"), (".tex", "leer")]:
            with self.subTest(name=name):
                runs = len([line for line in self.server.log if " POST /api/run" in line])
                self.set_name(name)
                self.name_hint(message)
                self.assertEqual(self.by_id("name").get_attribute("aria-invalid"), "true")
                self.click(self.by_id("start"))
                self.assertIn(message, self.by_id("fehler").text)
                time.sleep(0.3)
                self.assertEqual(len([line for line in self.server.log if " POST /api/run" in line]), runs)

    def test_dark_mode_and_contrast(self):
        for scheme in ("light", "dark"):
            with self.subTest(scheme=scheme):
                media(self.driver, scheme)
                self.open()
                colours = self.driver.execute_script("""
                    const style = (id) => getComputedStyle(document.getElementById(id));
                    const card = getComputedStyle(document.querySelector('section.eingabe'));
                    document.getElementById('saetze').focus();
                    return {body: getComputedStyle(document.body).backgroundColor, card: card.backgroundColor,
                            text: style('saetze').color, field: style('saetze').backgroundColor,
                            border: style('saetze').borderTopColor, ring: style('saetze').outlineColor,
                            name: style('name').borderTopColor};""")
                dark = luminance(rgb(colours["body"])) < 0.05
                self.assertEqual(dark, scheme == "dark")
                self.assertGreaterEqual(contrast(rgb(colours["border"]), rgb(colours["field"])), 3)
                self.assertGreaterEqual(contrast(rgb(colours["border"]), rgb(colours["card"])), 3)
                self.assertGreaterEqual(contrast(rgb(colours["name"]), rgb(colours["card"])), 3)
                self.assertGreaterEqual(contrast(rgb(colours["ring"]), rgb(colours["card"])), 3)
                self.assertGreaterEqual(contrast(rgb(colours["text"]), rgb(colours["field"])), 4.5)
                self.click([b for b in self.driver.find_elements(By.CSS_SELECTOR, "#beispiele button") if b.text == "Unerfüllbar"][0])
                self.wait_done()
                badge = self.driver.find_element(By.CSS_SELECTOR, "#ergebnisse .urteil")
                self.assertGreaterEqual(contrast(rgb(badge.value_of_css_property("color")),
                                                 rgb(badge.value_of_css_property("background-color"))), 4.5)
                # The proof's picture: its clauses on their boxes, its edges and labels on the card.
                WebDriverWait(self.driver, 30).until(lambda d: d.find_elements(By.CSS_SELECTOR, ".beweis-bild svg"))
                picture = self.driver.execute_script("""
                    const style = (selector) => getComputedStyle(document.querySelector(selector));
                    return {text: style('.beweis-bild .knoten text').fill, box: style('.beweis-bild rect').fill,
                            edge: style('.beweis-bild line').stroke, label: style('.beweis-bild .kante').fill,
                            card: style('.loesung.beweis').backgroundColor};""")
                self.assertGreaterEqual(contrast(rgb(picture["text"]), rgb(picture["box"])), 4.5)
                self.assertGreaterEqual(contrast(rgb(picture["label"]), rgb(picture["card"])), 4.5)
                self.assertGreaterEqual(contrast(rgb(picture["edge"]), rgb(picture["card"])), 3)
        media(self.driver, "light")

    def test_worked_solution_from_the_runs_values(self):
        self.open()
        self.set_input(WORKED)
        self.click(self.by_id("mit-pdf"))  # no PDF: faster
        self.assertTrue(self.by_id("loesungsweg").is_selected())
        self.click(self.by_id("start"))
        self.wait_done()
        # The same run through the API gives the values the page shows.
        _, _, answer = self.server.run(WORKED, "?pdf=0&loesungsweg=1")
        unsatisfiable, satisfiable, many, pigeons = answer["sets"]
        WebDriverWait(self.driver, 30).until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "details.schritte[open]")) == 3)
        cards = self.cards()

        # The proof: right by the rule of resolution, and the page's lines are the JSON's.
        self.assertIsNone(proof_fault(unsatisfiable["proof"], unsatisfiable["given"]))
        shown = self.driver.execute_script(PAGE_PROOF)
        self.assertEqual([number for number, _, _ in shown], [line["line"] for line in unsatisfiable["proof"]])
        self.assertEqual([clause_of_tex(tex) for _, tex, _ in shown], [line["clause"] for line in unsatisfiable["proof"]])
        self.assertEqual(shown[-1][1], "\\Box")
        self.assertEqual([" ".join(origin.split()) for _, _, origin in shown],
                         ["gegeben" if line["from"] is None else "aus (%d) und (%d) nach $X_{%d}$" % (
                             line["from"][0], line["from"][1], line["variable"]) for line in unsatisfiable["proof"]])
        # Its picture: a box per node of the layout, an edge from each parent, inside its card.
        picture = cards[0].find_element(By.CSS_SELECTOR, ".beweis-bild")
        self.assertEqual(len(picture.find_elements(By.CSS_SELECTOR, ".knoten-box")), len(unsatisfiable["layout"]["nodes"]))
        self.assertEqual(len(picture.find_elements(By.CSS_SELECTOR, "line")),
                         2 * len([line for line in unsatisfiable["proof"] if line["from"]]))
        self.assertTrue(self.driver.execute_script(INSIDE, picture, cards[0]))
        self.assertTrue(self.driver.execute_script(INSIDE, picture.find_element(By.TAG_NAME, "svg"), cards[0]) or
                        self.driver.execute_script("return arguments[0].scrollWidth > arguments[0].clientWidth", picture))

        # The resolvents under each resolution step, a tautological one marked, many of them folded.
        first = unsatisfiable["steps"][0]
        items = cards[0].find_elements(By.CSS_SELECTOR, ".absatz.schritt")[0].find_elements(By.CSS_SELECTOR, ".resolvente")
        self.assertEqual(len(items), len(first["resolvents"]))
        for item, resolvent in zip(items, first["resolvents"]):
            clauses = [clause_of_tex(m.get_attribute("textContent"))
                       for m in item.find_elements(By.CSS_SELECTOR, "annotation")]
            self.assertEqual(clauses, [resolvent["clause"]] + resolvent["from"])
            self.assertEqual("(tautologisch)" in item.text, resolvent["tautology"])
        self.assertTrue(any(r["tautology"] for r in first["resolvents"]))
        folded = cards[2].find_element(By.CSS_SELECTOR, "details.resolventen-box")
        self.assertFalse(folded.get_attribute("open"))
        self.assertEqual(len(folded.find_elements(By.CSS_SELECTOR, ".resolvente")), len(many["steps"][0]["resolvents"]))

        # The assignment with its reasons, in the document's words.
        reasons = [" ".join(r.text.split()) for r in cards[1].find_elements(By.CSS_SELECTOR, ".belegung-gruende li")]
        self.assertEqual(len(reasons), len(satisfiable["assignment"]))
        words = {"rein": "reines Literal im %d. Schritt", "resolution": "im %d. Schritt durch Resolution entfernte",
                 "frei": "frei wählbar"}
        for reason, value in zip(reasons, satisfiable["assignment"]):
            self.assertIn(words[value["reason"]] % value["step"] if value["step"] else words["frei"], reason)
        self.assertEqual({r["reason"] for r in satisfiable["assignment"]}, {"rein", "resolution", "frei"})
        self.assertIn("das wurde nachgeprüft", cards[1].text)

        # A proof of more than 40 lines keeps its lines and says why it has no picture.
        self.assertGreater(pigeons["proofLength"], 40)
        self.assertNotIn("layout", pigeons)
        self.assertIsNone(proof_fault(pigeons["proof"], pigeons["given"]))
        self.click(cards[3].find_element(By.CSS_SELECTOR, "details.schritte > summary"))
        WebDriverWait(self.driver, 30).until(lambda d: cards[3].find_elements(By.CSS_SELECTOR, ".beweis"))
        self.assertEqual(len(cards[3].find_elements(By.CSS_SELECTOR, ".beweis-zeile")), pigeons["proofLength"])
        self.assertEqual(cards[3].find_elements(By.CSS_SELECTOR, ".beweis-bild"), [])
        self.assertIn("Ein Bild des Beweises wird nur bis zu 40 Zeilen gezeichnet; dieser hat %d." % pigeons["proofLength"],
                      cards[3].find_element(By.CSS_SELECTOR, ".beweis").text)
        self.assert_nothing_wider()

        # Without the checkbox: the steps, and none of the worked solution.
        self.set_solution(False)
        self.click(self.by_id("start"))
        self.wait_done()
        WebDriverWait(self.driver, 30).until(lambda d: len(d.find_elements(By.CSS_SELECTOR, "details.schritte[open]")) == 3)
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, ".loesung, .resolventen, .beweis-bild"), [])
        self.assertIn("loesungsweg=0", self.driver.current_url)

    def test_keyboard_and_the_one_live_region(self):
        field = self.open()
        # Only the short status line speaks.
        live = self.driver.execute_script(
            "return [...document.querySelectorAll('[aria-live], [role=alert], [role=status], [role=log]')].map(e => e.id)")
        self.assertEqual(live, ["status"])
        field.clear()
        field.send_keys("{x1, -x2}, {x2}", Keys.ENTER, "{x1}, {-x1}")
        # From the field past the name, the PDF box and the box „Lösungsweg“ to Start.
        for _ in range(4):
            self.driver.switch_to.active_element.send_keys(Keys.TAB)
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "start")
        self.driver.switch_to.active_element.send_keys(Keys.ENTER)
        self.wait_done()
        items = self.cards()
        self.assertEqual(len(items), 2)
        self.assertIn("X1 = 1, X2 = 1", items[0].text)
        self.assertEqual(items[0].get_attribute("class"), "karte erfuellbar")
        self.assertEqual(items[1].get_attribute("class"), "karte unerfuellbar")
        # The steps open and close from the keyboard.
        summary = items[1].find_element(By.CSS_SELECTOR, "details.schritte > summary")
        self.driver.execute_script("arguments[0].focus()", summary)
        self.assertTrue(items[1].find_element(By.CSS_SELECTOR, "details.schritte").get_attribute("open"))
        summary.send_keys(Keys.ENTER)
        self.assertFalse(items[1].find_element(By.CSS_SELECTOR, "details.schritte").get_attribute("open"))
        # A long run: Escape cancels it.
        self.set_input(SLOW)
        field.send_keys(Keys.CONTROL, Keys.ENTER)
        WebDriverWait(self.driver, 30).until(lambda d: d.find_element(By.ID, "abbrechen").get_attribute("data-lauf"))
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "saetze")
        self.driver.switch_to.active_element.send_keys(Keys.ESCAPE)
        self.wait_done()
        self.assertEqual(self.by_id("fehler").text, "Der Lauf wurde abgebrochen.")

    def test_set_as_read_warnings_and_reasons(self):
        self.open()
        self.set_input("{x1 / x2}, {-x1}\n{x100}")
        self.click(self.by_id("start"))
        self.wait_done()
        cards = self.cards()
        self.assertIn("Gelesen: {x1}, {-x1}", cards[0].text)
        warning = cards[0].find_element(By.CSS_SELECTOR, "button.warnung")
        self.assertEqual(warning.text, "Zeile 1, Spalte 5: Das Zeichen „/“ wird überlesen, "
                                       "mit dem Rest des Literals („/X2“); "
                                       "Literale einer Klausel werden mit „,“ getrennt.")
        # A click selects the character it names in the input.
        self.click(warning)
        start, end, active = self.driver.execute_script(
            "const f = document.getElementById('saetze');"
            "return [f.selectionStart, f.selectionEnd, document.activeElement === f];")
        self.assertEqual((start, end, active), (4, 5, True))
        self.assertIn("Gelesen: {x100}", cards[1].text)
        self.assertIn("Kalotrax eliminiert nur X1 bis X99, daher bleibt die Menge unentschieden.", cards[1].text)
        self.assertIn("Zeile 2, Spalte 3: X100 liegt nicht zwischen X1 und X99", cards[1].text)

    def test_every_verdict_with_its_look_and_without_the_settings(self):
        looks = """return [...document.querySelectorAll('#ergebnisse > li')].map((card) =>
          [card.className, card.querySelector('.urteil').textContent])"""
        known = [["karte unentschieden", "? unentschieden"], ["karte abgebrochen", "! abgebrochen"],
                 ["karte unerfuellbar", "✗ unerfüllbar"], ["karte erfuellbar", "✓ erfüllbar"]]
        neutral = [["karte", "unentschieden"], ["karte", "abgebrochen"], ["karte", "unerfüllbar"], ["karte", "erfüllbar"]]
        self.open()
        self.set_input(EVERY_VERDICT)
        self.click(self.by_id("mit-pdf"))  # no PDF: faster
        self.click(self.by_id("start"))
        self.wait_done()
        cases = [
            # (what happens, the cards' looks, the summary)
            # ({x100} is warned of.)
            ("run", known, "4 Klauselmengen: 1 erfüllbar, 1 unerfüllbar, 1 unentschieden, 1 abgebrochen, "
                           "davon 1 mit Warnungen zur Eingabe"),
            # The answer is shown again before the settings come.
            ("reload", known, "4 Klauselmengen: 1 erfüllbar, 1 unerfüllbar, 1 unentschieden, 1 abgebrochen, "
                              "davon 1 mit Warnungen zur Eingabe"),
            ("reload without the settings", neutral,
             "4 Klauselmengen: 1 unentschieden, 1 abgebrochen, 1 unerfüllbar, 1 erfüllbar, "
             "davon 1 mit Warnungen zur Eingabe"),
        ]
        # The reasons in plain words, from the kind of stop and its numbers.
        self.assertIn("Die Resolution nach X1 bräuchte mehr als 32767 Klauseln, daher wurde der Test abgebrochen.",
                      self.cards()[1].text)
        self.driver.execute_cdp_cmd("Network.enable", {})
        try:
            for case, cards, summary in cases:
                with self.subTest(case=case):
                    if case != "run":
                        blocked = ["*/api/einstellungen*"] if "without" in case else []
                        self.driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": blocked})
                        self.driver.refresh()
                        WebDriverWait(self.driver, 30).until(lambda d: d.execute_script(looks) == cards)
                    self.assertEqual(self.driver.execute_script(looks), cards)
                    self.assertEqual(self.by_id("zusammenfassung").text, summary)
        finally:
            self.driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": []})
            self.driver.execute_cdp_cmd("Network.disable", {})

    def test_the_limits_in_the_texts_are_the_servers(self):
        settings = json.loads(self.server.request("GET", "/api/einstellungen")[2])
        cases = [
            # (what the page gets, the settings replaced or None for none at all, the highest
            # variable and the proof lines drawn it names, None for none)
            ("the server's", {}, settings["maxVariable"], settings["maxPictureLines"]),
            ("other values", {"maxVariable": 42, "maxPictureLines": 7,
                              "exerciseVariables": {"fewest": 3, "most": 5, "default": 5}}, 42, 7),
            ("none", None, None, None),
        ]
        exercises = settings["exerciseVariables"]
        choice = """return [[...arguments[0].options].map((o) => o.value), arguments[0].value]"""
        self.driver.execute_cdp_cmd("Network.enable", {})
        for case, replaced, variables, drawn in cases:
            with self.subTest(case=case):
                if replaced is None:
                    self.driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": ["*/api/einstellungen*"]})
                script = self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                                     {"source": REPLACED_SETTINGS % json.dumps(replaced or {})})
                try:
                    self.open()
                    if replaced is not None:
                        WebDriverWait(self.driver, 30).until(lambda d: d.find_element(By.ID, "variablen").text != "die Variablen")
                    # The practice's numbers of variables, none of the page's own.
                    range_ = None if replaced is None else replaced.get("exerciseVariables", exercises)
                    self.assertEqual(self.driver.execute_script(choice, self.by_id("uebung-variablen")),
                                     [[str(n) for n in range(range_["fewest"], range_["most"] + 1)], str(range_["default"])]
                                     if range_ else [[], ""])
                    rules = {}
                    for mode in ("dimacs", "formeln", "saetze"):
                        Select(self.by_id("modus")).select_by_value(mode)
                        rules[mode] = self.driver.execute_script(LIMIT_TEXTS)["rules"]
                    self.set_input("{x100}\n" + PIGEONS)
                    self.click(self.by_id("mit-pdf"))  # no PDF: faster
                    self.click(self.by_id("start"))
                    self.wait_done()
                    WebDriverWait(self.driver, 30).until(
                        lambda d: d.execute_script(LIMIT_TEXTS)["closing"] and d.execute_script(LIMIT_TEXTS)["proof"])
                    texts = self.driver.execute_script(LIMIT_TEXTS)
                    if replaced is None:
                        # An exercise without the settings has the server's default number of variables.
                        Select(self.by_id("modus")).select_by_value("ueben")
                        WebDriverWait(self.driver, 30).until(lambda d: "Vor Schritt 1" in d.find_element(By.ID, "uebung-menge").text)
                        self.assertEqual(self.driver.execute_script(choice, self.by_id("uebung-variablen")),
                                         [[str(exercises["default"])], str(exercises["default"])])
                finally:
                    self.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", script)
                    self.driver.execute_cdp_cmd("Network.setBlockedURLs", {"urls": []})
                v = variables
                expected = [
                    ("footer", "eliminiert dann X1 bis X%d der Reihe nach" % v if v else "eliminiert dann die Variablen der Reihe nach"),
                    ("saetze", "Variablen X1 bis X%d; das X darf fehlen" % v if v else "Variablen X1, X2, …; das X darf fehlen"),
                    ("dimacs", "Die Formel wird eine Klauselmenge; Variablen über %d werden nie eliminiert." % v if v
                     else "\nDie Formel wird eine Klauselmenge.\n"),
                    ("formeln", "Variablen x1 bis x%d (das x muss stehen)" % v if v else "Variablen x1, x2, … (das x muss stehen)"),
                    ("reason", "Übrig sind nur Literale, deren Nummer nicht zwischen 1 und %d liegt (etwa X0 oder X%d). "
                               "Kalotrax eliminiert nur X1 bis X%d, daher bleibt die Menge unentschieden." % (v, v + 1, v) if v
                     else "Übrig sind nur Literale, die Kalotrax nicht eliminiert (etwa X0), daher bleibt die Menge unentschieden."),
                    ("closing", "Die Klauselmenge enthält nur noch Literale, deren Nummer nicht zwischen 1 und %d liegt. "
                                "Daher bleibt ihre Erfüllbarkeit unentschieden." % v if v
                     else "Die Klauselmenge enthält nur noch Literale, die nicht eliminiert werden. "
                          "Daher bleibt ihre Erfüllbarkeit unentschieden."),
                    ("proof", "Ein Bild des Beweises wird nur bis zu %d Zeilen gezeichnet; dieser hat %d." % (drawn, texts["proofLines"])
                     if drawn else "Das Bild des Beweises steht hier nicht; das Protokoll zeichnet es, wenn der Beweis kurz genug ist."),
                ]
                got = dict(texts, **rules)
                for name, part in expected:
                    self.assertIn(part, got[name], name)
                # No text names a number of its own.
                if v != 99:
                    self.assertEqual([name for name, _ in expected if name != "proof" and "99" in got[name]], [])
        self.driver.execute_cdp_cmd("Network.disable", {})

    def test_dimacs_mode_and_a_file(self):
        self.open()
        # The server's input modes, then the page's own „Üben“.
        self.assertEqual([o.get_attribute("value") for o in Select(self.by_id("modus")).options],
                         ["saetze", "dimacs", "formeln", "ueben"])
        with tempfile.TemporaryDirectory() as folder:
            path = pathlib.Path(folder) / "formel.cnf"
            path.write_text("c aus einer Datei\np cnf 2 3\n1 2 0\n-1 0\n-2 0\n")
            self.driver.find_element(By.ID, "datei").send_keys(str(path))
            WebDriverWait(self.driver, 30).until(lambda d: "p cnf 2 3" in d.find_element(By.ID, "saetze").get_attribute("value"))
        self.assertEqual(Select(self.by_id("modus")).first_selected_option.get_attribute("value"), "dimacs")
        self.assertIn("DIMACS", self.by_id("saetze-titel").text)
        self.assertIn("p cnf", self.by_id("regeln").text)
        self.click(self.by_id("start"))
        self.wait_done()
        self.assertEqual(self.by_id("zusammenfassung").text, "1 Klauselmenge: 1 unerfüllbar")
        self.assertIn("modus=dimacs", self.driver.current_url)

    def test_compressed_files_are_sent_as_their_bytes(self):
        dimacs = b"c gepackt\np cnf 2 3\n1 2 0\n-1 0\n-2 0\n"
        typed = "{x1}, {-x1}\n{x2, -x3}, {x3}\n".encode()
        cases = [
            # (file, its bytes, the mode it selects, the summary)
            ("formel.cnf.gz", gzip.compress(dimacs), "dimacs", "1 Klauselmenge: 1 unerfüllbar"),
            ("formel.cnf.xz", lzma.compress(dimacs), "dimacs", "1 Klauselmenge: 1 unerfüllbar"),
            ("mengen.txt.gz", gzip.compress(typed), "saetze", "2 Klauselmengen: 1 erfüllbar, 1 unerfüllbar"),
        ]
        self.open()
        self.click(self.by_id("mit-pdf"))  # no PDF: faster
        with tempfile.TemporaryDirectory() as folder:
            for name, data, mode, summary in cases:
                with self.subTest(file=name):
                    Select(self.by_id("modus")).select_by_value("saetze")
                    path = pathlib.Path(folder) / name
                    path.write_bytes(data)
                    self.by_id("datei").send_keys(str(path))
                    WebDriverWait(self.driver, 30).until(lambda d: d.find_element(By.ID, "datei-hinweis").is_displayed())
                    self.assertIn(name, self.by_id("datei-hinweis").text)
                    self.assertEqual(self.by_id("saetze").get_attribute("value"), "")
                    self.assertEqual(Select(self.by_id("modus")).first_selected_option.get_attribute("value"), mode)
                    self.click(self.by_id("start"))
                    self.wait_done()
                    self.assertEqual(self.by_id("zusammenfassung").text, summary)
                    self.assertFalse(self.by_id("fehler").is_displayed())
        # Typing again drops the file.
        self.click(self.driver.find_element(By.CSS_SELECTOR, "#datei-hinweis button"))
        self.assertFalse(self.by_id("datei-hinweis").is_displayed())
        self.by_id("saetze").send_keys("{x1}")
        self.click(self.by_id("start"))
        self.wait_done()
        self.assertEqual(self.by_id("zusammenfassung").text, "1 Klauselmenge: 1 erfüllbar")

    def test_a_formula_and_its_conversion_in_the_steps(self):
        self.open()
        self.click([b for b in self.driver.find_elements(By.CSS_SELECTOR, "#beispiele button") if b.text == "Formel"][0])
        self.wait_done()
        self.assertEqual(Select(self.by_id("modus")).first_selected_option.get_attribute("value"), "formeln")
        self.assertEqual(self.by_id("zusammenfassung").text, "1 Klauselmenge: 1 unerfüllbar")
        self.assertIn("Formel: (X1 → X2) ∧ (X2 → X3) ∧ X1 ∧ ¬X3", self.cards()[0].text)
        WebDriverWait(self.driver, 30).until(lambda d: d.find_elements(By.CSS_SELECTOR, ".schritt-titel"))
        steps = self.driver.execute_script(PAGE_STEPS)[0]
        titles = [title for title, _ in steps]
        self.assertEqual(titles[:2], ["1. Umformung", "2. Umformung"])
        self.assertIn("1. Schritt", titles)
        for _, text in steps:
            self.assertNotRegex(re.sub(r"\$[^$]*\$", "", text), r"[\\{}]", text)
        self.assertIn("Jede Implikation $A \\rightarrow B$ wird durch $\\neg A \\vee B$ ersetzt:", steps[1][1])
        # The summary counts the conversion and the test's steps apart.
        conversions = len([title for title in titles if title and title.endswith("Umformung")])
        tests = len([title for title in titles if title and title.endswith("Schritt")])
        self.assertGreater(conversions, 0)
        self.assertEqual(self.driver.find_element(By.CSS_SELECTOR, "details.schritte > summary").text,
                         "Schritte im Protokoll (%d Umformungen, %d Schritte des Tests)" % (conversions, tests))

    def test_textbook_input_names_hints_and_questions(self):
        self.open()
        self.set_input("{x1 & x2}\n% Namen\n{A, -B}, {B}")
        self.click(self.by_id("start"))
        self.wait_done()
        self.assertEqual(self.by_id("zusammenfassung").text,
                         "2 Klauselmengen: 2 erfüllbar, davon 1 mit Warnungen zur Eingabe")
        self.assertIn("Belegung: A = 1, B = 1", self.cards()[1].text)
        # The line that looks like a formula is read again as one: every line
        # that then cannot be read is listed, each with its place.
        self.click([b for b in self.cards()[0].find_elements(By.TAG_NAME, "button") if b.text == "Als Formel lesen"][0])
        self.wait_done()
        self.assertEqual(Select(self.by_id("modus")).first_selected_option.get_attribute("value"), "formeln")
        errors = self.driver.find_elements(By.CSS_SELECTOR, "#fehler .fehlerliste button")
        self.assertEqual([e.text.split(":")[0] for e in errors], ["Zeile 1, Spalte 1", "Zeile 3, Spalte 1"])
        self.assertIn("Die Zeile sieht aus wie eine Klauselmenge", errors[0].text)
        self.click(errors[1])
        self.assertEqual(self.driver.execute_script(
            "const f = document.getElementById('saetze'); return f.selectionStart"), len("{x1 & x2}\n% Namen\n"))
        # A question's answer stands in its card's heading.
        self.set_input("A -> B; A |= B\n|= p -> q")
        self.click(self.by_id("start"))
        self.wait_done()
        heads = [c.find_element(By.CSS_SELECTOR, ".karten-kopf").text for c in self.cards()]
        self.assertTrue(heads[0].endswith("folgt"), heads[0])
        self.assertTrue(heads[1].endswith("nicht allgemeingültig"), heads[1])

    def test_the_place_of_a_formula_that_cannot_be_read(self):
        self.open()
        Select(self.by_id("modus")).select_by_value("formeln")
        self.set_input("x1\n\nx2 & (ä | x3")
        self.click(self.by_id("start"))
        self.wait_done()
        self.assertIn("Spalte 7", self.by_id("fehler").text)
        # The line and the mark under its place stand on lines of their own, in a fixed-width font.
        self.assertIn("\n  x2 & (ä | x3\n        ^", self.by_id("fehler").text)
        self.assertEqual(self.driver.execute_script(
            "return getComputedStyle(document.getElementById('fehler')).whiteSpace"), "pre-wrap")
        self.click(self.driver.find_element(By.CSS_SELECTOR, "#fehler button"))
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "saetze")
        self.assertEqual(self.driver.execute_script(
            "const f = document.getElementById('saetze'); return f.value.slice(f.selectionStart, f.selectionEnd)"), "ä")

    def test_expired_documents_offer_to_run_again(self):
        with Server("--keep", "0.05") as server:  # 3 seconds
            self.open(server)
            self.set_input("{x1}")
            self.click(self.by_id("start"))
            self.wait_done()
            self.assertRegex(self.by_id("ablauf").text, r"bleiben höchstens bis (heute|morgen) um \d\d:\d\d Uhr")
            WebDriverWait(self.driver, 30).until(
                lambda d: "nicht mehr auf dem Server" in d.find_element(By.ID, "ablauf").text)
            again = self.driver.find_element(By.CSS_SELECTOR, "#ablauf button")
            self.assertEqual(again.text, "Noch einmal ausführen")
            self.click(again)
            self.wait_done()
            self.assertRegex(self.by_id("ablauf").text, r"bleiben höchstens bis (heute|morgen) um \d\d:\d\d Uhr")

    def test_documents_deleted_early_are_said_to_be_gone(self):
        # The smallest budget: a few later runs push the first one's documents out.
        with Server("--max-document", "65536", "--store-max", str(1 << 20)) as server:
            self.open(server)
            self.set_input("{x1}")
            self.click(self.by_id("mit-pdf"))
            self.click(self.by_id("start"))
            self.wait_done()
            link = self.driver.find_element(By.CSS_SELECTOR, "#links a[download]")
            first = urllib.parse.urlparse(link.get_attribute("href")).path
            for _ in range(40):
                server.run("{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\n" * 40, "?pdf=0")  # about 50 KB of document
                if server.request("HEAD", first)[0] == 404:
                    break
            self.assertEqual(server.request("HEAD", first)[0], 404)
            self.click(link)
            WebDriverWait(self.driver, 30).until(
                lambda d: "nicht mehr auf dem Server" in d.find_element(By.ID, "ablauf").text)
            self.driver.find_element(By.CSS_SELECTOR, "#ablauf button")
            # The one 404 is the page's own check.
            errors = [e for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
            self.assertEqual([e for e in errors if "404" not in e["message"] or first not in e["message"]], [])

    def test_without_script(self):
        profile = tempfile.TemporaryDirectory()
        self.addCleanup(profile.cleanup)
        plain = browser(profile.name, self.WIDTH, self.HEIGHT, script=False)
        self.browsers.append(plain)
        plain.get("http://127.0.0.1:%d/" % self.server.port)
        self.assertIn("braucht JavaScript", plain.find_element(By.CSS_SELECTOR, ".ohne-skript").text)
        self.assertFalse(plain.find_element(By.ID, "start").is_displayed())

    def test_screenshot_after_a_run(self):
        target = os.environ.get("KALOTRAX_SCREENSHOT_PHONE" if self.WIDTH < 600 else "KALOTRAX_SCREENSHOT")
        if not target:
            self.skipTest("no screenshot asked for")
        media(self.driver, "light")
        self.open()
        self.set_input("{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}\n{x1, x2}, {-x1, x2}, {x1, -x2}, {-x1, -x2}")
        self.click(self.by_id("start"))
        self.wait_done()
        WebDriverWait(self.driver, 30).until(lambda d: len(d.find_elements(By.CSS_SELECTOR, ".formel .katex")) > 3)
        self.driver.execute_script("document.activeElement.blur()")
        if self.WIDTH < 600:
            self.driver.execute_script("document.getElementById('ergebnis-bereich').scrollIntoView()")
        time.sleep(2)  # the PDF viewer draws after the frame has loaded
        self.driver.save_screenshot(target)


class Desktop(PageTests, unittest.TestCase):
    WIDTH, HEIGHT = 1366, 900


class Phone(PageTests, unittest.TestCase):
    WIDTH, HEIGHT = 390, 844


if __name__ == "__main__":
    unittest.main(verbosity=2)
