#!/usr/bin/python3
"""Start-up time, peak memory and binary size of the calculator against a
minimal Qt Widgets window, each started many times, alternating, under an
Xvfb of its own.

Start-up is timed from just before the process is started until its window
is mapped and its first frame is on the screen: the window is watched
through X events, then its middle row is read every millisecond until the
program has drawn it (an unpainted window shows the black root beneath it).

usage: bench/startup.py BUILD_DIR [RUNS]
"""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay
from Xlib.protocol import event as xevent

TITLE = "Calcul antenne VESK - Orsendil"
TIMEOUT = 10.0


def start_xvfb():
    read, write = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-br", "-noreset", "-nolisten", "tcp"],
        pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as pipe:
        number = pipe.readline().strip()
    return server, ":" + number


def wait_for_map(conn, deadline):
    while time.monotonic() < deadline:
        while conn.pending_events():
            ev = conn.next_event()
            if ev.type == X.MapNotify:
                return ev.window
        time.sleep(0.0005)
    raise TimeoutError("no window was mapped")


def wait_for_frame(window, deadline):
    geometry = window.get_geometry()
    while time.monotonic() < deadline:
        row = window.get_image(0, geometry.height // 2, geometry.width, 1, X.ZPixmap, 0xFFFFFFFF).data
        if any(row):
            return
        time.sleep(0.001)
    raise TimeoutError("the window was never drawn")


def close(conn, window):
    protocols = conn.intern_atom("WM_PROTOCOLS")
    delete = conn.intern_atom("WM_DELETE_WINDOW")
    message = xevent.ClientMessage(window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(message)
    conn.flush()


def run_once(binary, conn, display_name):
    """Seconds to the first frame, and peak resident memory in KiB."""
    with tempfile.NamedTemporaryFile("r") as memory:
        env = dict(os.environ, DISPLAY=display_name)
        env.pop("QT_QPA_PLATFORM", None)
        while conn.pending_events():  # what the previous run left
            conn.next_event()
        start = time.monotonic()
        process = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", memory.name, binary], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = start + TIMEOUT
        window = wait_for_map(conn, deadline)
        wait_for_frame(window, deadline)
        elapsed = time.monotonic() - start
        close(conn, window)
        if process.wait(timeout=TIMEOUT) != 0:
            raise RuntimeError(f"{binary} did not exit cleanly")
        peak = int(memory.read().split()[-1])
    return elapsed, peak


def stripped_size(binary):
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, "stripped")
        subprocess.run(["strip", "-o", copy, binary], check=True)
        return os.path.getsize(copy)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    programs = {
        "calculator": os.path.join(build, "app", "vesk"),
        "reference": os.path.join(build, "bench", "reference_window"),
    }
    server, display_name = start_xvfb()
    try:
        conn = xdisplay.Display(display_name)
        conn.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        conn.sync()
        results = {name: [] for name in programs}
        for name, binary in programs.items():  # one untimed start each, to warm the disk cache
            run_once(binary, conn, display_name)
        for _ in range(runs):
            for name, binary in programs.items():
                results[name].append(run_once(binary, conn, display_name))
        conn.close()
    finally:
        server.terminate()
        server.wait()

    medians = {}
    print(f"{runs} starts each, medians:")
    for name, samples in results.items():
        times = statistics.median(t for t, _ in samples)
        memory = statistics.median(m for _, m in samples)
        size = stripped_size(programs[name])
        medians[name] = (times, memory, size)
        print(f"  {name:10}  start {times * 1000:6.1f} ms   peak memory {memory / 1024:6.1f} MiB"
              f"   stripped binary {size / 1024:7.1f} KiB")
    calc, ref = medians["calculator"], medians["reference"]
    print(f"  calculator/reference: start {calc[0] / ref[0]:.3f}, peak memory {calc[1] / ref[1]:.3f},"
          f" binary {calc[2] / ref[2]:.2f}")


if __name__ == "__main__":
    main()
