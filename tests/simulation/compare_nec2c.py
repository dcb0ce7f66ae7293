#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Another build of nec2c against Debian's own: the Windows nec2c.exe, run
under Wine, or the page's nec2c.wasm, run under Node.js.

compare_nec2c.py NATIVE DECKS WORK -- COMMAND...
Runs each deck of the table below, from the folder DECKS, through Debian's
nec2c (NATIVE) and through COMMAND (the other build, with the emulator or
runtime that runs it), each in a folder of its own under WORK, and checks that both
end with the same status and print, line for line, the same output file.
Only what measures the run's own time may differ, and the ends of lines
(the Windows program writes CR LF). Prints one FAIL line per difference.
"""

import pathlib
import re
import shutil
import subprocess
import sys

# Each deck, and what it makes nec2c print.
DECKS = [
    # The beam at 144 MHz with 6 mm elements, as the deck writer writes it:
    # impedances across a sweep and the two pattern cuts.
    "beam144-6mm",
    # A dipole with no pattern cards: the last block runs into EN's echo.
    "impedance-only",
    # A source on a wire that is not there: an error message, status 255.
    "failed-run",
    # A pattern heading with no direction under it.
    "empty-pattern",
]

# The run's own times: "FILL: 10 msec  FACTOR: 0 msec", "TOTAL RUN TIME: 60 msec".
TIME = re.compile(r"\b\d+ msec\b")


def run(command, deck, folder):
    """Runs COMMAND on DECK in FOLDER, made afresh, with the short relative
    names that nec2c's 75-character limit on paths allows: its status and
    the lines of its output file."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    shutil.copyfile(deck, folder / "deck.nec")
    status = subprocess.run(command + ["-i", "deck.nec", "-o", "deck.out"], cwd=folder,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL).returncode
    output = folder / "deck.out"
    text = output.read_bytes().decode("ascii") if output.exists() else None
    return status, None if text is None else [TIME.sub("N msec", line) for line in text.splitlines()]


def main():
    if len(sys.argv) < 6 or sys.argv[4] != "--":
        sys.exit(__doc__)
    native, decks, work = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    other = sys.argv[5:]
    failures = 0
    for name in DECKS:
        deck = decks / f"{name}.nec"
        expected_status, expected = run([native], deck, work / name / "debian")
        status, got = run(other, deck, work / name / "other")
        if expected is None or len(expected) < 10:
            print(f"FAIL: {name}: Debian's nec2c wrote no output (status {expected_status})")
            failures += 1
            continue
        if status != expected_status:
            print(f"FAIL: {name}: the other nec2c ended with status {status}, Debian's with {expected_status}")
            failures += 1
        if got is None:
            print(f"FAIL: {name}: the other nec2c wrote no output")
            failures += 1
            continue
        differing = [number for number in range(max(len(got), len(expected)))
                     if number >= len(got) or number >= len(expected) or got[number] != expected[number]]
        if differing:
            first = differing[0]
            print(f"FAIL: {name}: {len(differing)} lines differ, first line {first + 1}: "
                  f"{got[first] if first < len(got) else '(none)'!r} "
                  f"against Debian's {expected[first] if first < len(expected) else '(none)'!r}")
            failures += 1
            continue
        print(f"PASS: {name}: {len(got)} lines, status {status}, as Debian's nec2c")
    if failures:
        print(f"The runs are kept in {work}.")
        sys.exit(1)
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
