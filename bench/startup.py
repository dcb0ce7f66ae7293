#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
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
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from xsession import XSession  # noqa: E402

TIMEOUT = 10.0


def run_once(binary, session):
    """Seconds to the first frame, and peak resident memory in KiB."""
    with tempfile.NamedTemporaryFile("r") as memory:
        session.forget_events()
        start = time.monotonic()
        process = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", memory.name, binary],
                                   env=session.environment(), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        deadline = start + TIMEOUT
        window = session.wait_for_map(deadline, process)
        session.wait_for_frame(window, deadline)
        elapsed = time.monotonic() - start
        session.close(window)
        if process.wait(timeout=TIMEOUT) != 0:
            raise RuntimeError(f"{binary} did not exit cleanly")
        return elapsed, int(memory.read().split()[-1])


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
    results = {name: [] for name in programs}
    with XSession() as session:
        for binary in programs.values():  # one untimed start each, to warm the disk cache
            run_once(binary, session)
        for _ in range(runs):
            for name, binary in programs.items():
                results[name].append(run_once(binary, session))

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
