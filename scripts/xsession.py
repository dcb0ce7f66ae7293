#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A private Xvfb and what the scripts need of it: to see a program's window
appear, to see it drawn, and to close it as a window manager's close box does.

Run as a script, it starts a command on its own Xvfb, waits for the command's
window to be drawn, checks its title, closes it, and exits 0 only when the
command then ends with status 0:

    xsession.py [--title TITLE] [--timeout SECONDS] -- COMMAND [ARGUMENT...]
"""

import argparse
import os
import subprocess
import sys
import time

from Xlib import X, display as xdisplay
from Xlib.protocol import event as xevent


class XSession:
    def __init__(self):
        read, write = os.pipe()
        # -noreset: the server stays up between the programs started on it.
        server = ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-br", "-noreset",
                  "-nolisten", "tcp"]
        if os.geteuid() == 0:
            # As root (in CI), in a /tmp of its own, which goes with it: the lock
            # and socket files it makes there never stay behind on the machine,
            # however it ends. Clients reach it through its abstract socket.
            server = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
                      'mount -t tmpfs xsession /tmp && exec "$@"', "sh"] + server
        self.server = subprocess.Popen(server, pass_fds=[write], stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            self.name = ":" + pipe.readline().strip()
        self.conn = xdisplay.Display(self.name)
        self.conn.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.conn.sync()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.conn.close()
        self.server.terminate()
        self.server.wait()

    def environment(self):
        """The environment for a program to show its windows here, with no
        session bus: the caller starts one where it wants one."""
        env = dict(os.environ, DISPLAY=self.name)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(name, None)
        return env

    def forget_events(self):
        while self.conn.pending_events():
            self.conn.next_event()

    def wait_for_map(self, deadline, process):
        """The next top-level window to be mapped, while the process runs."""
        while time.monotonic() < deadline:
            while self.conn.pending_events():
                ev = self.conn.next_event()
                if ev.type == X.MapNotify:
                    return ev.window
            if process.poll() is not None:
                raise EndedError(f"ended with status {process.returncode} before it showed a window")
            time.sleep(0.0005)
        raise TimeoutError("no window was mapped")

    def wait_for_frame(self, window, deadline):
        """Until the window's middle row is drawn: unpainted, it shows the
        black root beneath it."""
        geometry = window.get_geometry()
        while time.monotonic() < deadline:
            row = window.get_image(0, geometry.height // 2, geometry.width, 1, X.ZPixmap, 0xFFFFFFFF).data
            if any(row):
                return
            time.sleep(0.001)
        raise TimeoutError("the window was never drawn")

    def title(self, window):
        name = window.get_full_property(self.conn.intern_atom("_NET_WM_NAME"), 0)
        return name.value.decode() if name else window.get_wm_name()

    def close(self, window):
        """What a window manager sends when the close box is clicked."""
        protocols = self.conn.intern_atom("WM_PROTOCOLS")
        delete = self.conn.intern_atom("WM_DELETE_WINDOW")
        message = xevent.ClientMessage(window=window, client_type=protocols,
                                       data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message)
        self.conn.flush()


class EndedError(Exception):
    """The command ended before it showed its window."""


def show_and_close(session, command, title, timeout):
    """Starts the command here, waits for its window to be drawn, checks its
    title and closes it; returns a failure message, or None when the command
    then ended with status 0."""
    process = subprocess.Popen(command, env=session.environment())
    try:
        deadline = time.monotonic() + timeout
        window = session.wait_for_map(deadline, process)
        session.wait_for_frame(window, deadline)
        shown = session.title(window)
        if title is not None and shown != title:
            return f"the window is titled {shown!r}"
        session.close(window)
        status = process.wait(timeout=10)
    except (TimeoutError, EndedError, subprocess.TimeoutExpired) as error:
        return f"{' '.join(command)}: {error or 'did not end when its window was closed'}"
    finally:
        if process.poll() is None:
            process.kill()
            process.wait()
    if status != 0:
        return f"{' '.join(command)} ended with status {status}"
    return None


def main():
    parser = argparse.ArgumentParser(description="Shows a command's window on a private Xvfb, then closes it.")
    parser.add_argument("--title")
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    with XSession() as session:
        failure = show_and_close(session, args.command, args.title, args.timeout)
    if failure:
        print("FAIL:", failure)
        sys.exit(1)
    print(f"{' '.join(args.command)}: shown, closed, ended with status 0")


if __name__ == "__main__":
    main()
