# SPDX-License-Identifier: GPL-3.0-or-later
"""A private Xvfb and what the scripts need of it: to see a program's window
appear, to see it drawn, and to close it as a window manager's close box does."""

import os
import subprocess
import time

from Xlib import X, display as xdisplay
from Xlib.protocol import event as xevent


class XSession:
    def __init__(self):
        read, write = os.pipe()
        # -noreset: the server stays up between the programs started on it.
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-br", "-noreset",
             "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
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
        """The environment for a program to show its windows here."""
        env = dict(os.environ, DISPLAY=self.name)
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def forget_events(self):
        while self.conn.pending_events():
            self.conn.next_event()

    def wait_for_map(self, deadline):
        """The next top-level window to be mapped."""
        while time.monotonic() < deadline:
            while self.conn.pending_events():
                ev = self.conn.next_event()
                if ev.type == X.MapNotify:
                    return ev.window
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
