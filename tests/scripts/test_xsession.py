#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How the tests' X server chooses its display number on a machine in use,
and what it removes after itself: both against a /tmp made here, holding
what a machine's /tmp holds (live servers' files, and those that killed
servers left behind)."""

import os
import signal
import socket
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import xsession  # noqa: E402

# Display numbers at the end of the range, which no test run takes while it
# has lower ones.
FIRST = xsession.NUMBERS[-8]
# The pids of the session's own server, and of another one.
OURS, OTHERS = 4242, 4343


class MachineTmp:
    """A /tmp with an .X11-unix folder, and sockets in it that are kept open
    (live: someone listens) or closed at once (dead: a killed server's)."""

    def __init__(self):
        self.folder = tempfile.TemporaryDirectory()
        self.path = self.folder.name
        os.mkdir(os.path.join(self.path, ".X11-unix"))
        self.open = []

    def socket(self, number, live):
        listening = socket.socket(socket.AF_UNIX)
        listening.bind(xsession.socket_path(number, self.path))
        if live:
            listening.listen()
            self.open.append(listening)
        else:
            listening.close()

    def lock(self, number, pid):
        with open(xsession.lock_path(number, self.path), "w") as text:
            text.write(f"{pid:>10}\n")  # as X servers write it

    def exists(self, path):
        return os.path.lexists(path)

    def close(self):
        for listening in self.open:
            listening.close()
        self.folder.cleanup()


def nobodys_numbers(count, exclude=()):
    """`count` display numbers that no server holds at this moment, from the
    top of the range down, where test runs take one last: a run beside this
    one may hold any number, and take one at any moment."""
    found = []
    for number in reversed(xsession.NUMBERS):
        if number not in exclude and not xsession.answers("\0" + xsession.socket_path(number)):
            found.append(number)
            if len(found) == count:
                return found
    raise AssertionError(f"fewer than {count} display numbers are free")


def hold_abstract(test, exclude):
    """A server in a /tmp of its own, seen only on its abstract socket: one
    bound here, on a number that nobody held when it was bound, none of
    `exclude`."""
    for number in nobodys_numbers(8, exclude):
        listening = socket.socket(socket.AF_UNIX)
        try:
            listening.bind("\0" + xsession.socket_path(number))
        except OSError:
            listening.close()
            continue  # taken between the look and the bind
        listening.listen()
        test.addCleanup(listening.close)
        return number
    test.fail("no abstract socket could be bound on eight numbers found free")


class NumberChoice(unittest.TestCase):
    def setUp(self):
        self.tmp = MachineTmp()
        self.addCleanup(self.tmp.close)

    def test_passes_over_every_number_that_has_a_file_or_a_server(self):
        # What makes a number someone else's, each alone on its number.
        kinds = {
            "socket file left by a killed server": lambda number: self.tmp.socket(number, live=False),
            "a desktop's live socket file": lambda number: self.tmp.socket(number, live=True),
            "a stale lock alone": lambda number: self.tmp.lock(number, 99999999),
        }
        planted = {}
        for (kind, plant), number in zip(kinds.items(), nobodys_numbers(len(kinds))):
            plant(number)
            planted[kind] = number
        planted["a server on its abstract socket alone"] = hold_abstract(self, planted.values())
        chosen = set(xsession.free_numbers(self.tmp.path))
        for kind, number in planted.items():
            with self.subTest(kind, number=number):
                self.assertTrue(xsession.taken(number, self.tmp.path))
                self.assertNotIn(number, chosen)

    def test_takes_a_number_with_no_file_and_no_server(self):
        # Nobody's, unless a run beside this one takes it in the meantime:
        # then it answers on its abstract socket, and another is tried.
        tried = []
        for number in nobodys_numbers(8):
            if not xsession.taken(number, self.tmp.path):
                return
            self.assertTrue(xsession.answers("\0" + xsession.socket_path(number)),
                            f":{number} is taken, and nobody holds it")
            tried.append(number)
        self.fail(f"each number tried was taken by the time it was looked at: {tried}")

    def test_runs_that_start_together_each_get_a_server(self):
        # As many runs as a busy machine starts at once (suites side by side,
        # each with its tests in parallel), released at the same moment,
        # beside one that started first and ends first.
        had_socket_folder = os.path.lexists(SOCKET_FOLDER)
        runs = []
        for _ in range(RUNS_TOGETHER + 1):
            run = subprocess.Popen([sys.executable, "-c", RUN, SCRIPTS], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, text=True)
            self.addCleanup(end_run, run)
            runs.append(run)
        for run in runs:
            self.assertEqual(run.stdout.readline(), "ready\n")
        first, together = runs[0], runs[1:]
        first_outcome = release([first])[0]
        self.assertTrue(first_outcome.startswith(":"), first_outcome)
        outcomes = release(together)
        failures = [outcome for outcome in outcomes if not outcome.startswith(":")]
        if failures:
            self.fail(f"{len(failures)} of {RUNS_TOGETHER} runs got no server; the first: {failures[0]}")
        self.assertEqual(len(set(outcomes + [first_outcome])), RUNS_TOGETHER + 1, outcomes)
        end_run(first)
        for run in together:
            run.stdin.close()  # all at once, as they started
        for run in together:
            end_run(run)
        # Where the servers made it in the machine's /tmp (as an ordinary
        # account does), it went with the last of them. Root's, where root
        # has no /tmp of its own (a plain chroot, a container), stays: it is
        # the system's folder, which a desktop's X server may have made
        # meanwhile.
        if os.geteuid() != 0 or xsession.private_tmp_works():
            self.assertEqual(os.path.lexists(SOCKET_FOLDER), had_socket_folder,
                             f"{SOCKET_FOLDER} there before the runs: {had_socket_folder}")


def release(runs):
    """What each run says once told to start its server, all at once."""
    for run in runs:
        run.stdin.write("go\n")
        run.stdin.flush()
    return [run.stdout.readline().strip() for run in runs]


# How many runs start together, and what each does: it waits for the word,
# starts its server, says which display it got (or why it got none), and
# keeps it until its input ends.
RUNS_TOGETHER = 40
SOCKET_FOLDER = xsession.MACHINE_TMP + "/.X11-unix"
SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
RUN = """
import sys
sys.dont_write_bytecode = True
sys.path.insert(0, sys.argv[1])
import xsession
print("ready", flush=True)
sys.stdin.readline()
try:
    session = xsession.XSession()
except xsession.XSessionError as error:
    print("FAIL:", error, flush=True)
    sys.exit(1)
with session:
    print(session.name, flush=True)
    sys.stdin.read()
"""


def end_run(run):
    """Ends the run as its input's end does; its server ends with it."""
    try:
        run.stdin.close()
    except OSError:
        pass  # it ended first
    try:
        run.wait(timeout=10)
    except subprocess.TimeoutExpired:
        run.kill()
        run.wait()
    run.stdout.close()


# An X program as the tests show and close one: a window titled TITLE,
# drawn white, which on the window manager's close does what its first
# argument says. It writes its pid, and that of any helper it starts, to the
# file its second argument names.
PROGRAM = """
import os, sys, time
from Xlib import X, display
conduct, pids = sys.argv[1:3]
with open(pids, "w") as text:
    text.write(f"{os.getpid()}\\n")
if "helper" in conduct and os.fork() == 0:
    # Like a session bus's daemon: it holds the program's output open.
    with open(pids, "a") as text:
        text.write(f"{os.getpid()}\\n")
    while True:
        time.sleep(60)
print("the program started", flush=True)
conn = display.Display()
screen = conn.screen()
window = screen.root.create_window(0, 0, 200, 100, 0, screen.root_depth, background_pixel=screen.white_pixel)
window.set_wm_name("TITLE")
delete = conn.intern_atom("WM_DELETE_WINDOW")
window.set_wm_protocols([delete])
window.map()
conn.sync()
while True:
    event = conn.next_event()
    if event.type == X.ClientMessage and event.data[1][0] == delete:
        break
print("the program was asked to close", flush=True)
if conduct == "hides":
    window.unmap()
    conn.sync()
if conduct.startswith("ends"):
    sys.exit(3 if "status" in conduct else 0)
while True:
    time.sleep(60)
"""


class ShowAndClose(unittest.TestCase):
    """A program shown and closed: whatever it does then, the answer comes
    within seconds and says what was seen, and nothing that the program
    started is left running."""

    def test_says_what_it_saw_and_leaves_nothing_running(self):
        # (what the program does once asked to close, the failure expected)
        cases = [
            ("ends", None),
            ("ends, leaving a helper", None),
            ("ends with status", "ended with status 3; it printed: the program started | "
                                 "the program was asked to close"),
            ("stays", "did not end within 1 s of its window being closed, and its window is still shown"),
            ("hides", "its window was hidden, not destroyed"),
            ("stays with a helper", "its window is still shown"),
        ]
        try:
            session = xsession.XSession()
        except xsession.XSessionError as error:
            self.fail(error)
        with session, tempfile.TemporaryDirectory() as folder:
            program = os.path.join(folder, "program.py")
            with open(program, "w", encoding="utf-8") as text:
                text.write(PROGRAM)
            for conduct, failure in cases:
                with self.subTest(conduct):
                    pids = os.path.join(folder, "pids")
                    got = xsession.show_and_close(session, [sys.executable, program, conduct, pids],
                                                  "TITLE", 20, close_timeout=1)
                    if failure is None:
                        self.assertIsNone(got)
                    else:
                        self.assertIsNotNone(got)
                        self.assertIn(failure, got)
                    with open(pids, encoding="ascii") as text:
                        started = [int(pid) for pid in text.read().split()]
                    self.addCleanup(end_left, started)
                    self.assertEqual(len(started), 2 if "helper" in conduct else 1)
                    left = [pid for pid in started if running(pid)]
                    self.assertFalse(left, f"left running: {left}")


def running(pid):
    """Whether the process runs, or is a zombie that nobody has reaped."""
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    return True


def end_left(pids):
    """What a failing show_and_close left running: it ends with the test."""
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


class Leftovers(unittest.TestCase):
    """After its server has ended, the session removes what that server left
    in the ordinary /tmp, and nothing of anyone else's on the same paths."""

    def test_removes_only_its_server_s_files(self):
        # (what is at the socket's path, whose pid the lock names,
        #  whether the socket stays, whether the lock stays, where planted)
        cases = [
            ("dead socket", OURS, False, False),
            ("live socket", OURS, True, False),      # a server listens there now
            ("dead socket", OTHERS, True, True),     # another server took the number
            ("live socket", OTHERS, True, True),
            ("dead socket", None, True, None),       # no lock: nothing says whose
            ("no socket", OURS, None, False),
        ]
        for number, (socket_kind, lock_pid, socket_stays, lock_stays) in enumerate(cases, FIRST):
            with self.subTest(socket=socket_kind, lock=lock_pid):
                tmp = MachineTmp()
                self.addCleanup(tmp.close)
                if socket_kind != "no socket":
                    tmp.socket(number, live=socket_kind == "live socket")
                if lock_pid is not None:
                    tmp.lock(number, lock_pid)
                xsession.remove_leftovers(number, OURS, tmp.path)
                if socket_stays is not None:
                    self.assertEqual(tmp.exists(xsession.socket_path(number, tmp.path)), socket_stays)
                if lock_stays is not None:
                    self.assertEqual(tmp.exists(xsession.lock_path(number, tmp.path)), lock_stays)


if __name__ == "__main__":
    unittest.main(verbosity=2)
