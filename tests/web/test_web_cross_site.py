#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""A page of another local origin, in a real headless Chromium, tries to start runs on the server.

Every way a foreign page can send a POST without asking first (a text/plain fetch, a no-cors
fetch, a form with enctype=text/plain) must be refused; the server's own page still runs.
"""

import http.server
import re
import tempfile
import threading
import time
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from test_web_page import browser
from web_fixture import Server

ATTACK = """<!DOCTYPE html><html><body>
<form id="f" method="POST" enctype="text/plain" target="sink" action="%(target)s">
<input name="{x1}, {-x1}" value=""></form><iframe name="sink"></iframe>
<script>
const target = "%(target)s";
fetch(target, {method: "POST", body: "{x1}\\n", headers: {"Content-Type": "text/plain"}}).catch(() => {});
fetch(target, {method: "POST", body: "{x2}\\n", mode: "no-cors"}).catch(() => {});
document.getElementById("f").submit();
</script></body></html>
"""


class Attacker(http.server.BaseHTTPRequestHandler):
    def do_GET(self):  # noqa: N802 (the library's name)
        body = (ATTACK % {"target": self.server.target}).encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def run_lines(server):
    return [line for line in server.log if " POST /api/run " in line]


class CrossSite(unittest.TestCase):
    def test_a_foreign_page_starts_nothing(self):
        with Server() as server, tempfile.TemporaryDirectory() as profile:
            attacker = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Attacker)
            attacker.target = "http://127.0.0.1:%d/api/run?pdf=0" % server.port
            threading.Thread(target=attacker.serve_forever, daemon=True).start()
            driver = browser(profile)
            try:
                # Another port of the same host (same-site), then another name (cross-site).
                for origin in ("http://127.0.0.1:%d/" % attacker.server_port,
                               "http://localhost:%d/" % attacker.server_port):
                    with self.subTest(origin=origin):
                        before = len(run_lines(server))
                        driver.get(origin)
                        deadline = time.monotonic() + 30
                        while len(run_lines(server)) < before + 3 and time.monotonic() < deadline:
                            time.sleep(0.2)
                        tried = run_lines(server)[before:]
                        self.assertEqual(len(tried), 3, tried)
                        for line in tried:
                            self.assertRegex(line, r" 403 POST /api/run ")
                # The server's own page still runs.
                driver.get("http://127.0.0.1:%d/" % server.port)
                driver.find_element(By.ID, "saetze").clear()
                driver.find_element(By.ID, "saetze").send_keys("{x1}, {-x1}")
                driver.find_element(By.ID, "start").click()
                WebDriverWait(driver, 60).until(lambda d: any(re.search(r" 200 POST /api/run ", line)
                                                              for line in server.log))
            finally:
                driver.quit()
                attacker.shutdown()
                attacker.server_close()


if __name__ == "__main__":
    unittest.main(verbosity=2)
