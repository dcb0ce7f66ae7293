# SPDX-License-Identifier: GPL-3.0-or-later
"""What the web page's tests share: the site served on this machine, a
browser that opens it in a language (a headless Chromium, Firefox ESR or
WebKitGTK's MiniBrowser, as VESK_ENGINE says), and what the tests ask of
Chromium itself (its accessibility tree, its network, axe-core in the page).

The tests take their paths from the environment that ctest gives them:
VESK_SITE (the site's folder), VESK_PLACES (the controls' places on the page,
which the page's generator writes beside it), VESK_TEXTS (the native texts
program), VESK_AXE (axe.min.js), VESK_FREQUENCY_TEXTS (the table both editions
share), VESK_XSESSION (the folder of xsession.py, the X server WebKitGTK is
shown on) and LOCPATH (the C locales WebKitGTK takes its language from).
"""

import functools
import http.server
import json
import os
import shutil
import signal
import sys
import tempfile
import threading
import time
import unittest

from selenium import webdriver
from selenium.common.exceptions import NoSuchElementException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait
from selenium.webdriver.webkitgtk.service import Service as WebKitService

import marionette

# The X server's script, which also finds the processes that a process started.
sys.path.insert(0, os.environ["VESK_XSESSION"])
from xsession import XSession, descendants  # noqa: E402  pylint: disable=wrong-import-position

SITE = os.environ.get("VESK_SITE", "")
ENGINE = os.environ.get("VESK_ENGINE", "Chromium")
FIELDS = ["EL1", "EL2", "EL3", "EL4", "Dipole", "Reflect", "EA", "EB", "EC", "ED", "EE", "Longueur"]


def frequency_texts():
    """The rows of the table of frequency texts that the window's tests read too."""
    with open(os.environ["VESK_FREQUENCY_TEXTS"], encoding="utf-8") as table:
        return json.load(table)["rows"]


def places():
    """The window's box and every control's on the page, in the window's pixels."""
    with open(os.environ["VESK_PLACES"], encoding="utf-8") as table:
        return json.load(table)


def x_session():
    """A private X server, as the scripts start one."""
    return XSession()


# A script's function from a result field's name to the value it shows; it
# throws, naming the field, where the page has no such field, so that the
# test fails at once saying what it looked for.
FIELD_VALUE = ("(name) => { const value = document.querySelector(`[id=\"${name}\"] .value`);"
               " if (!value) throw new Error(`no value of a result field of id \"${name}\" on the page`);"
               " return value.textContent; }")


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


def chromium(language, profile, flags=("--headless",), env=None):
    """A Chromium whose language is `language`, with a profile of its own;
    headless unless told otherwise."""
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    flags = [*flags, "--disable-gpu", "--no-first-run", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}",
             f"--lang={language}", "--window-size=1280,900"]
    # Chromium's sandbox cannot start as root.
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    for flag in flags:
        options.add_argument(flag)
    options.add_experimental_option("prefs", {"intl.accept_languages": language})
    driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(driver, env=env), options=options)


def private_environment(folder, base=None):
    """An environment whose home, settings, caches and runtime files are in
    the folder, for a browser that would otherwise keep some in the home
    folder; GLib's settings in memory, Mesa's shaders nowhere."""
    env = dict(base or os.environ, HOME=folder, XDG_CACHE_HOME=os.path.join(folder, "cache"),
               XDG_DATA_HOME=os.path.join(folder, "data"), XDG_CONFIG_HOME=os.path.join(folder, "config"),
               XDG_STATE_HOME=os.path.join(folder, "state"), XDG_RUNTIME_DIR=os.path.join(folder, "run"),
               GSETTINGS_BACKEND="memory", MESA_SHADER_CACHE_DISABLE="true")
    os.makedirs(env["XDG_RUNTIME_DIR"], 0o700, exist_ok=True)
    return env


def firefox(language, folder, arguments=("--headless",), env=None):
    """A Firefox ESR whose language is `language`, with a fresh profile and
    every other file of its own in the folder; headless unless told
    otherwise."""
    env = private_environment(os.path.join(folder, "home"), env)
    return marionette.Firefox(os.path.join(folder, "profile"), {
        "intl.accept_languages": language,
        # Nothing of its own on the network, nothing before the page.
        "browser.shell.checkDefaultBrowser": False,
        "browser.startup.homepage_override.mstone": "ignore",
        "browser.aboutwelcome.enabled": False,
        "datareporting.policy.dataSubmissionEnabled": False,
        "toolkit.telemetry.reportingpolicy.firstRun": False,
        "app.update.disabledForTesting": True,
        "browser.safebrowsing.update.enabled": False,
        "network.captive-portal-service.enabled": False,
    }, arguments, env)


class WebKit(webdriver.Remote):
    """WebKitGTK's MiniBrowser, driven by WebKitWebDriver, shown on an X
    server, in the language of the C locale `language` (fr_FR for fr-FR)."""

    MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

    def __init__(self, language, display_environment, profile):
        options = webdriver.WebKitGTKOptions()
        options.binary_location = next(
            (path for path in [self.MINIBROWSER, self.MINIBROWSER.replace("x86_64", "aarch64")]
             if os.path.exists(path)), self.MINIBROWSER)
        options.add_argument("--automation")
        env = private_environment(profile, display_environment)
        env["LANG"] = language.replace("-", "_") + ".UTF-8"
        env.pop("LC_ALL", None)
        self.webkit_service = WebKitService(executable_path=shutil.which("WebKitWebDriver")
                                            or "/usr/bin/WebKitWebDriver", env=env)
        self.webkit_service.start()
        try:
            super().__init__(command_executor=self.webkit_service.service_url, options=options)
        except BaseException:
            self.webkit_service.stop()
            raise

    def quit(self):
        # The browser's own processes end a moment after the driver: they
        # are waited for, so that nothing writes into the profile after it.
        started = descendants(self.webkit_service.process.pid)
        try:
            super().quit()
        finally:
            self.webkit_service.stop()
            end_processes(started)


def running(pid):
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8", errors="replace") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except (OSError, IndexError):
        return False


def end_processes(pids, grace=10):
    """Waits for those processes, which this test started, to end; after
    `grace` seconds, ends them."""
    deadline = time.monotonic() + grace
    while any(running(pid) for pid in pids) and time.monotonic() < deadline:
        time.sleep(0.05)
    for pid in pids:
        if running(pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass


class PageTest(unittest.TestCase):
    """A test with the site served and a browser in LANGUAGE, fresh for each test."""

    LANGUAGE = "fr-FR"

    def setUp(self):
        self.assertTrue(os.path.isfile(os.path.join(SITE, "index.html")), f"no site in {SITE!r}")
        self.server = Server(SITE)
        self.addCleanup(self.server.stop)
        self.profile = tempfile.mkdtemp(prefix=f"vesk-{ENGINE.lower()}-")
        self.addCleanup(shutil.rmtree, self.profile, ignore_errors=True)
        if ENGINE == "Chromium":
            self.browser = chromium(self.LANGUAGE, self.profile)
        elif ENGINE == "Firefox":
            self.browser = firefox(self.LANGUAGE, self.profile)
        elif ENGINE == "WebKit":
            session = self.enterContext(x_session())
            self.browser = WebKit(self.LANGUAGE, session.environment(), self.profile)
        else:
            self.fail(f"no browser engine called {ENGINE!r}: Chromium, Firefox or WebKit")
        self.addCleanup(self.browser.quit)

    def open(self, url=None):
        self.browser.get(url or self.server.url)
        self.assertEqual(self.browser.execute_script("return navigator.language"), self.LANGUAGE)

    def wait_until_kept(self):
        """Until the service worker has kept the site and serves this page."""
        self.browser.set_script_timeout(30)
        self.browser.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.serviceWorker.ready.then(() => navigator.serviceWorker.controller ? done()"
            " : navigator.serviceWorker.addEventListener('controllerchange', () => done()))")

    def element(self, name):
        """The element of that id; the test fails at once where there is none."""
        try:
            return self.browser.find_element(By.ID, name)
        except (NoSuchElementException, marionette.MarionetteError) as error:
            if isinstance(error, marionette.MarionetteError) and "no such element" not in str(error):
                raise
        self.fail(f"no element of id {name!r} on the page")

    def results(self):
        """The twelve values the result fields show."""
        return self.browser.execute_script(
            f"return arguments[0].map({FIELD_VALUE})", FIELDS)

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
