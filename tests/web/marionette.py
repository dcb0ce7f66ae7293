# SPDX-License-Identifier: GPL-3.0-or-later
"""Firefox driven through its own remote protocol, Marionette, with no
geckodriver: Debian has none. Firefox listens on a port of the system's
choosing, which it writes into its profile, and answers commands sent as
JSON, each prefixed by its length: [0, id, name, parameters] going in,
[1, id, error, result] coming back.

Firefox answers the same commands as every WebDriver; this client takes the
few that the page's tests use, under the names Selenium gives them, so that
the same test drives either."""

import json
import os
import shutil
import socket
import subprocess
import time

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"
# How long Firefox has to start and to say on which port it listens.
START_TIMEOUT = 60


class MarionetteError(Exception):
    pass


def profile_preferences(folder, preferences):
    """A fresh profile in the folder, with those preferences."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "user.js"), "w", encoding="utf-8") as prefs:
        for name, value in preferences.items():
            prefs.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")


class Element:
    def __init__(self, browser, reference):
        self.browser = browser
        self.id = reference[ELEMENT]

    def _command(self, name, **parameters):
        return self.browser.command(name, id=self.id, **parameters)

    def click(self):
        self._command("WebDriver:ElementClick")

    def clear(self):
        self._command("WebDriver:ElementClear")

    def send_keys(self, *keys):
        self._command("WebDriver:ElementSendKeys", text="".join(keys))

    @property
    def rect(self):
        return self._command("WebDriver:GetElementRect")


class SwitchTo:
    def __init__(self, browser):
        self.browser = browser

    @property
    def active_element(self):
        return Element(self.browser, self.browser.command("WebDriver:GetActiveElement"))


class Firefox:
    """A Firefox of its own profile, with Marionette on; quit() ends it."""

    def __init__(self, profile, preferences, arguments=(), env=None, log=None):
        binary = shutil.which("firefox-esr") or shutil.which("firefox") or "/usr/bin/firefox-esr"
        profile_preferences(profile, {"marionette.port": 0, **preferences})
        port_file = os.path.join(profile, "MarionetteActivePort")
        self.process = subprocess.Popen([binary, "--marionette", "--no-remote", "--profile", profile, *arguments],
                                        env=env, stdin=subprocess.DEVNULL, stdout=log or subprocess.DEVNULL,
                                        stderr=subprocess.STDOUT)
        self.socket = None
        self.next_id = 0
        self.switch_to = SwitchTo(self)
        try:
            deadline = time.monotonic() + START_TIMEOUT
            while not self.socket:
                if self.process.poll() is not None:
                    raise MarionetteError(f"{binary} ended with status {self.process.returncode} before it listened")
                if time.monotonic() > deadline:
                    raise MarionetteError(f"{binary} did not listen within {START_TIMEOUT} s")
                try:
                    with open(port_file, encoding="ascii") as text:
                        port = int(text.read())
                    self.socket = socket.create_connection(("127.0.0.1", port), timeout=START_TIMEOUT)
                except (OSError, ValueError):
                    time.sleep(0.1)
            self.stream = self.socket.makefile("rb")
            self._receive()  # Firefox's greeting
            self.command("WebDriver:NewSession", capabilities={"pageLoadStrategy": "normal"})
        except BaseException:
            self.quit()
            raise

    def _receive(self):
        length = b""
        while not length.endswith(b":"):
            byte = self.stream.read(1)
            if not byte:
                raise MarionetteError("Firefox closed Marionette's connection")
            length += byte
        return json.loads(self.stream.read(int(length[:-1])))

    def command(self, name, **parameters):
        self.next_id += 1
        data = json.dumps([0, self.next_id, name, parameters]).encode()
        self.socket.sendall(str(len(data)).encode() + b":" + data)
        while True:
            kind, number, error, result = self._receive()
            if kind == 1 and number == self.next_id:
                break
        if error:
            raise MarionetteError(f"{name}: {error.get('error')}: {error.get('message')}")
        # Commands that return a single value wrap it.
        if isinstance(result, dict) and set(result) == {"value"}:
            return result["value"]
        return result

    def _arguments(self, arguments):
        return [{ELEMENT: a.id} if isinstance(a, Element) else a for a in arguments]

    def _value(self, value):
        if isinstance(value, dict) and ELEMENT in value:
            return Element(self, value)
        if isinstance(value, list):
            return [self._value(v) for v in value]
        return value

    def get(self, url):
        self.command("WebDriver:Navigate", url=url)

    def execute_script(self, script, *arguments):
        return self._value(self.command("WebDriver:ExecuteScript", script=script,
                                        args=self._arguments(arguments)))

    def execute_async_script(self, script, *arguments):
        return self._value(self.command("WebDriver:ExecuteAsyncScript", script=script,
                                        args=self._arguments(arguments)))

    def set_script_timeout(self, seconds):
        self.command("WebDriver:SetTimeouts", script=int(seconds * 1000))

    def find_element(self, by, value):
        if by == "id":  # Selenium's By.ID
            by, value = "css selector", f'[id="{value}"]'
        return Element(self, self.command("WebDriver:FindElement", using=by, value=value))

    def refresh(self):
        self.command("WebDriver:Refresh")

    @property
    def title(self):
        return self.command("WebDriver:GetTitle")

    def quit(self):
        if self.socket:
            try:
                self.command("Marionette:Quit")
            except (OSError, MarionetteError):
                pass
            self.socket.close()
            self.socket = None
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
