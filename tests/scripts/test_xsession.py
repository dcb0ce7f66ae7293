#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""How the tests' X server chooses its display number on a machine in use,
and what it removes after itself: both against a /tmp made here, holding
what a machine's /tmp holds (live servers' files, and those that killed
servers left behind)."""

import os
import socket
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


class NumberChoice(unittest.TestCase):
    def setUp(self):
        self.tmp = MachineTmp()
        self.addCleanup(self.tmp.close)

    def test_passes_over_every_number_that_has_a_file_or_a_server(self):
        self.tmp.socket(FIRST, live=False)      # left by a killed server
        self.tmp.socket(FIRST + 1, live=True)   # a desktop's
        self.tmp.lock(FIRST + 2, 99999999)      # a stale lock alone
        # A server in a /tmp of its own, seen only on its abstract socket.
        abstract = socket.socket(socket.AF_UNIX)
        self.addCleanup(abstract.close)
        try:
            abstract.bind("\0" + xsession.socket_path(FIRST + 3))
        except OSError as error:
            self.fail(f"the abstract socket of :{FIRST + 3} is taken here already: {error}")
        abstract.listen()
        taken = range(FIRST, FIRST + 4)
        for number in taken:
            self.assertTrue(xsession.taken(number, self.tmp.path), f":{number}")
        chosen = [number for number in xsession.free_numbers(self.tmp.path) if number >= FIRST]
        self.assertFalse(set(taken) & set(chosen), chosen)
        self.assertTrue(chosen and chosen[0] >= FIRST + 4, chosen)

    def test_takes_a_number_with_no_file_and_no_server(self):
        # Nobody's, where the run beside this one does not hold it now.
        free = next(number for number in range(FIRST, FIRST + 8)
                    if not xsession.answers("\0" + xsession.socket_path(number)))
        self.assertFalse(xsession.taken(free, self.tmp.path))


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
