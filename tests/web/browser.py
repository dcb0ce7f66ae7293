# SPDX-License-Identifier: GPL-3.0-or-later
"""What the web page's tests share: the site served on this machine, a
headless Chromium that opens it in a language, and what the tests ask of
Chromium itself (its accessibility tree, its network, axe-core in the page).

The tests take their paths from the environment that ctest gives them:
VESK_SITE (the site's folder), VESK_TEXTS (the native texts program),
VESK_AXE (axe.min.js) and VESK_FREQUENCY_TEXTS (the table both editions share).
"""

import functools
import http.server
import json
import os
import shutil
import tempfile
import threading
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

SITE = os.environ.get("VESK_SITE", "")
FIELDS = ["EL1", "EL2", "EL3", "EL4", "Dipole", "Reflect", "EA", "EB", "EC", "ED", "EE", "Longueur"]


def frequency_texts():
    """The rows of the table of frequency texts that the window's tests read too."""
    with open(os.environ["VESK_FREQUENCY_TEXTS"], encoding="utf-8") as table:
        return json.load(table)["rows"]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class Server:
    """A folder served on 127.0.0.1, on a port of its own, until stopped."""

    def __init__(self, folder, port=0, handler=None):
        handler = functools.partial(handler or QuietHandler, directory=folder)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
        self.port = self._server.server_address[1]
        self.url = f"http://127.0.0.1:{self.port}/"
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def stop(self):
        if self._thread.is_alive():
            self._server.shutdown()
            self._server.server_close()
            self._thread.join()


def chromium(language, profile):
    """A headless Chromium whose language is `language`, with a profile of its own."""
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    flags = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}",
             f"--lang={language}", "--window-size=1280,900"]
    # Chromium's sandbox cannot start as root.
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    for flag in flags:
        options.add_argument(flag)
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(driver), options=options)


class PageTest(unittest.TestCase):
    """A test with the site served and a browser in LANGUAGE, fresh for each test."""

    LANGUAGE = "fr-FR"

    def setUp(self):
        self.assertTrue(os.path.isfile(os.path.join(SITE, "index.html")), f"no site in {SITE!r}")
        self.server = Server(SITE)
        self.addCleanup(self.server.stop)
        self.profile = tempfile.mkdtemp(prefix="vesk-chromium-")
        self.addCleanup(shutil.rmtree, self.profile, ignore_errors=True)
        self.browser = chromium(self.LANGUAGE, self.profile)
        self.addCleanup(self.browser.quit)

    def open(self, url=None):
        self.browser.get(url or self.server.url)
        self.assertEqual(self.browser.execute_script("return navigator.language"), self.LANGUAGE)

    def element(self, name):
        return self.browser.find_element(By.ID, name)

    def results(self):
        """The twelve values the result fields show."""
        return self.browser.execute_script(
            "return arguments[0].map((name) => document.querySelector(`#${name} .value`).textContent)",
            FIELDS)

    def calculate(self, text):
        """What a user does: types the text in the emptied box and clicks "Calculer"."""
        box = self.element("Freq")
        box.clear()
        if text:
            box.send_keys(text)
        self.expect_calculation()
        self.element("Command1").click()
        self.wait_for_calculation()

    # The text the page tells a screen reader, in whichever of its live
    # regions holds it.
    TOLD = "[...document.querySelectorAll('.announcement')].map((r) => r.firstChild).find(Boolean)"

    def expect_calculation(self):
        self.browser.execute_script(f"window.toldBefore = {self.TOLD}")

    def wait_for_calculation(self):
        # Each calculation tells the total anew, in a new text node.
        WebDriverWait(self.browser, 10).until(lambda browser: browser.execute_script(
            f"const told = {self.TOLD}; return Boolean(told) && told !== window.toldBefore"),
            "no new announcement of the total after Calculer: the page did not calculate")

    def told(self):
        """Until the page has told a calculation, such as a link's."""
        WebDriverWait(self.browser, 10).until(lambda browser: browser.execute_script(f"return {self.TOLD}"),
                                              "no announcement of the total: the page did not calculate")

    def cdp(self, command, **parameters):
        return self.browser.execute_cdp_cmd(command, parameters)

    def accessibility_tree(self):
        """Chromium's accessibility tree: the nodes that are not ignored."""
        self.cdp("Accessibility.enable")
        nodes = self.cdp("Accessibility.getFullAXTree")["nodes"]
        return [node for node in nodes if not node.get("ignored")]
