# SPDX-License-Identifier: GPL-3.0-or-later
"""The Orca screen reader, as a blind user runs it, in a session of its own:
a private Xvfb (scripts/xsession.py), a private D-Bus session bus from which
the accessibility bus starts, a home of its own, and Orca itself with its
debug log, which says every utterance ("SPEECH OUTPUT: '...'"). No speech
server: Orca logs what it would say, and says it nowhere.

Keys go to the X server as a keyboard's do (XTEST), so that Orca sees them
before the browser, as it does a user's. What Orca said after each key is
read from its log once the log has been quiet for a while: Orca writes as it
works, and has nothing more to say once it is still.

Everything it starts ends with it, and its files are in one folder of
TMPDIR, removed at the end."""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from Xlib import X, XK, display as xdisplay
from Xlib.ext import xtest

from browser import descendants, end_processes, private_environment, x_session

# How long Orca has to start, and each step to be told.
START_TIMEOUT = 60
# Orca has said all it will once its log has been still this long.
QUIET = 1.5
STEP_TIMEOUT = 20

# Runs the installed Orca with its own settings, but for four things that
# matter in a session of its own: it has no speech server (its speech goes to
# its log alone, and nothing starts a speech-dispatcher); its debug log is
# written line by line, to be read as it goes; it does not refuse to start
# where the user's own Orca runs elsewhere (it counts every "orca" process of
# the user, whatever its session), nor takes that name, so that neither stops
# the other.
LAUNCHER = r'''
import sys
script, log = sys.argv[1], sys.argv[2]
namespace = {"__name__": "vesk_orca", "__file__": script}
with open(script, encoding="utf-8") as source:
    exec(compile(source.read(), script, "exec"), namespace)
from orca import debug, speech
speech.init = lambda: None
debug.debugLevel = debug.LEVEL_INFO
debug.debugFile = open(log, "w", encoding="utf-8", buffering=1)
namespace["otherOrcas"] = lambda: []
namespace["setProcessName"] = lambda name: None
sys.argv = [script]
sys.exit(namespace["main"]())
'''

STAMP = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - ", re.M)


def utterances(log_text):
    """What Orca said, in order, in that part of its debug log."""
    said = []
    for entry in STAMP.split(log_text):
        if entry.startswith("SPEECH OUTPUT: '"):
            text = entry[len("SPEECH OUTPUT: '"):]
            # The voice that follows the closing quote, if any.
            text = re.sub(r"'( voice=\S+)?\s*(ACSS.*|\{.*\}|\[.*\]|None)?\s*$", "", text, flags=re.S)
            # Continuation lines are indented under the stamp.
            text = re.sub(r"\n {18}", "\n", text).strip()
            if text:
                said.append(text)
    return said


def set_child_subreaper():
    """This process adopts what its children leave behind (the services the
    buses start), so that it can end them."""
    PR_SET_CHILD_SUBREAPER = 36
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


class ScreenReaderError(Exception):
    pass


class Orca:
    """Orca in a session of its own; `environment()` is for the program it
    reads. A context manager: everything ends with it."""

    def __init__(self, language="fr_FR.UTF-8"):
        set_child_subreaper()
        self.folder = tempfile.mkdtemp(prefix="vesk-orca-")
        self.started = []
        self.server = set()
        self.xsession = None
        try:
            self._start(language)
        except BaseException:
            self.close()
            raise

    def _start(self, language):
        before = descendants(os.getpid())
        self.xsession = x_session()
        # The X server, which ends last, when the session does.
        self.server = descendants(os.getpid()) - before
        env = private_environment(os.path.join(self.folder, "home"), self.xsession.environment())
        env.update(LANG=language, LANGUAGE="", NO_AT_BRIDGE="0", GTK_MODULES="gail:atk-bridge")
        env.pop("LC_ALL", None)
        bus = os.path.join(env["XDG_RUNTIME_DIR"], "bus")
        self.dbus = self._spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                 f"--address=unix:path={bus}"], env, "dbus.log")
        self._wait(lambda: os.path.exists(bus), self.dbus, "dbus-daemon to listen")
        env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={bus}"
        self.env = env

        self.log_path = os.path.join(self.folder, "orca-debug.log")
        launcher = os.path.join(self.folder, "orca-launcher.py")
        with open(launcher, "w", encoding="utf-8") as script:
            script.write(LAUNCHER)
        orca = shutil.which("orca", path="/usr/bin:/bin") or "/usr/bin/orca"
        self.orca = self._spawn(["/usr/bin/python3", launcher, orca, self.log_path], env, "orca.log")
        self._wait(lambda: "ORCA: Starting registry" in self._log_text(), self.orca, "Orca to start")
        self.read_from = 0
        self.settle()

        self.x = xdisplay.Display(self.xsession.name)

    def _spawn(self, command, env, log):
        with open(os.path.join(self.folder, log), "ab") as out:
            process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=out)
        self.started.append(process)
        return process

    def _wait(self, condition, process, what, timeout=START_TIMEOUT):
        deadline = time.monotonic() + timeout
        while not condition():
            if process.poll() is not None:
                raise ScreenReaderError(f"waiting for {what}: {process.args[0]} ended with status"
                                        f" {process.returncode}: {self._tail(process)}")
            if time.monotonic() > deadline:
                raise ScreenReaderError(f"waiting for {what}: not within {timeout} s")
            time.sleep(0.05)

    def _tail(self, process):
        for name in ("orca.log", "dbus.log"):
            path = os.path.join(self.folder, name)
            if os.path.exists(path):
                with open(path, encoding="utf-8", errors="replace") as log:
                    lines = log.read().strip().splitlines()
                if lines:
                    return lines[-1]
        return "it printed nothing"

    def _log_text(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                return log.read()
        except OSError:
            return ""

    def environment(self):
        """For the program Orca reads: this display and buses, this home."""
        return dict(self.env)

    def settle(self, first=None, timeout=STEP_TIMEOUT):
        """What Orca said since the last call, once it has been quiet for
        QUIET seconds; where `first` is given, waits for an utterance that
        contains it first (up to the timeout), then for the quiet."""
        start = time.monotonic()
        size, still_since = -1, start
        while True:
            if self.orca.poll() is not None:
                raise ScreenReaderError(f"Orca ended with status {self.orca.returncode}")
            now = time.monotonic()
            current = os.path.getsize(self.log_path)
            if current != size:
                size, still_since = current, now
            heard = first is None or any(first in u for u in utterances(self._log_text()[self.read_from:]))
            if heard and now - still_since >= QUIET:
                break
            if now - start > timeout:
                break
            time.sleep(0.05)
        text = self._log_text()
        said = utterances(text[self.read_from:])
        self.read_from = len(text)
        return said

    def press(self, *chord):
        """Presses the keys of a chord, by their X names ("Return",
        "Control_L", "KP_Add"), and lets them go; then what Orca said."""
        codes = []
        for name in chord:
            code = self.x.keysym_to_keycode(XK.string_to_keysym(name))
            if not code:
                raise ScreenReaderError(f"no key {name!r} on the X server's keyboard")
            codes.append(code)
        for code in codes:
            xtest.fake_input(self.x, X.KeyPress, code)
            self.x.sync()
            time.sleep(0.03)
        for code in reversed(codes):
            xtest.fake_input(self.x, X.KeyRelease, code)
            self.x.sync()
            time.sleep(0.03)

    def focus_window(self, title_part):
        """Gives the keyboard focus to the top-level window whose title has
        that in it, as a window manager does on a click."""
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
            for window in self._windows(self.x.screen().root):
                name = window.get_full_property(self.x.intern_atom("_NET_WM_NAME"), 0)
                title = name.value.decode(errors="replace") if name else (window.get_wm_name() or "")
                if title_part in title:
                    window.set_input_focus(X.RevertToParent, X.CurrentTime)
                    self.x.sync()
                    return
            time.sleep(0.1)
        raise ScreenReaderError(f"no window whose title has {title_part!r} in it")

    def _windows(self, window):
        for child in window.query_tree().children:
            try:
                if child.get_attributes().map_state == X.IsViewable:
                    yield child
                    yield from self._windows(child)
            except Exception:  # a window gone meanwhile
                continue

    def close(self):
        if getattr(self, "x", None):
            self.x.close()
            self.x = None
        # Orca ignores SIGTERM; what the buses started, this process adopted.
        for process in reversed(self.started):
            if process.poll() is None:
                process.send_signal(signal.SIGKILL if process is getattr(self, "orca", None) else signal.SIGTERM)
        end_processes([process.pid for process in self.started], grace=5)
        for process in self.started:
            process.wait()
        # What the buses started (the accessibility bus and its registry),
        # adopted by this process when they outlived their parents.
        adopted = descendants(os.getpid()) - self.server
        end_processes(adopted, grace=5)
        for pid in adopted:
            try:
                os.waitpid(pid, os.WNOHANG)
            except ChildProcessError:
                pass
        if self.xsession:
            self.xsession.__exit__(None, None, None)
            self.xsession = None
        shutil.rmtree(self.folder, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
