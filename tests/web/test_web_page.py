#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page in a real headless Chromium, driven by Selenium, against the real server.

With KALOTRAX_SCREENSHOT=FILE the page after the run is saved there (docs/web.png).
"""

import os
import shutil
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import WebDriverWait

from web_fixture import HEAVY, Server


def browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--window-size=1400,1000", "--lang=de-DE", "--user-data-dir=" + profile):
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to start as root without it
    driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(executable_path=driver), options=options)


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server("--timeout", "2")
        cls.profile = tempfile.TemporaryDirectory()
        cls.driver = browser(cls.profile.name)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.profile.cleanup()
        cls.server.stop()

    def open(self):
        self.driver.get("http://127.0.0.1:%d/" % self.server.port)
        return self.driver.find_element(By.ID, "saetze")

    def results(self, count):
        WebDriverWait(self.driver, 60).until(
            lambda d: len(d.find_elements(By.CSS_SELECTOR, "#ergebnisse li:not(.leer)")) == count
            and d.find_element(By.ID, "start").is_enabled())
        return self.driver.find_elements(By.CSS_SELECTOR, "#ergebnisse li")

    def tab_to_start(self, field):
        # From the field past the rules, the name and the PDF box to Start.
        for _ in range(4):
            self.driver.switch_to.active_element.send_keys(Keys.TAB)
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "start")
        self.driver.switch_to.active_element.send_keys(Keys.ENTER)

    def test_two_sets_by_click_and_by_keyboard(self):
        ways = {
            "click": lambda field: self.driver.find_element(By.ID, "start").click(),
            "Ctrl+Enter": lambda field: field.send_keys(Keys.CONTROL, Keys.ENTER),
            "Tab to Start, Enter": self.tab_to_start,
        }
        for way, start in ways.items():
            with self.subTest(way=way):
                field = self.open()
                field.clear()
                field.send_keys("{x1, -x2}, {x2}", Keys.ENTER, "{x1}, {-x1}")
                start(field)
                items = self.results(2)
                self.assertIn("Klauselmenge 1", items[0].text)
                self.assertIn("erfüllbar", items[0].text)
                self.assertIn("X1 = 1, X2 = 1", items[0].text)
                self.assertEqual(items[0].get_attribute("class"), "erfuellbar")
                self.assertIn("unerfüllbar", items[1].text)
                self.assertEqual(items[1].get_attribute("class"), "unerfuellbar")
                frame = self.driver.find_element(By.ID, "pdf")
                self.assertTrue(frame.get_attribute("src").endswith("/AUSGABE.PDF"))
                self.assertTrue(frame.is_displayed())
                self.assertTrue(self.driver.find_element(By.ID, "fehler").get_attribute("hidden"))

    def test_errors_shown_in_german(self):
        field = self.open()
        name = self.driver.find_element(By.ID, "name")
        name.clear()
        name.send_keys("../geheim")
        field.send_keys(Keys.CONTROL, Keys.ENTER)
        error = WebDriverWait(self.driver, 30).until(expected_conditions.visibility_of_element_located((By.ID, "fehler")))
        self.assertIn("kein einfacher Dateiname", error.text)
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#ergebnisse li:not(.leer)"), [])

    def test_a_run_going_and_the_time_limit(self):
        field = self.open()
        # Too long to type: set as a paste would.
        self.driver.execute_script("arguments[0].value = arguments[1]", field, HEAVY)
        self.driver.find_element(By.ID, "start").click()
        status = self.driver.find_element(By.ID, "status")
        self.assertIn("läuft", status.text)
        self.assertFalse(self.driver.find_element(By.ID, "start").is_enabled())
        error = WebDriverWait(self.driver, 60).until(expected_conditions.visibility_of_element_located((By.ID, "fehler")))
        self.assertIn("Zeitgrenze von 2 Sekunden", error.text)
        self.assertTrue(self.driver.find_element(By.ID, "start").is_enabled())
        self.assertFalse(self.driver.find_element(By.ID, "pdf").is_displayed())

    def test_screenshot_after_a_run(self):
        target = os.environ.get("KALOTRAX_SCREENSHOT")
        if not target:
            self.skipTest("KALOTRAX_SCREENSHOT not set")
        field = self.open()
        field.clear()
        field.send_keys("{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}", Keys.ENTER, "{x1, x2}, {-x1, x2}, {x1, -x2}, {-x1, -x2}")
        self.driver.find_element(By.ID, "start").click()
        self.results(2)
        self.driver.execute_script("document.activeElement.blur()")
        time.sleep(2)  # the PDF viewer draws after the frame has loaded
        self.driver.save_screenshot(target)


if __name__ == "__main__":
    unittest.main(verbosity=2)
