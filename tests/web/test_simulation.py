# SPDX-License-Identifier: GPL-3.0-or-later
"""The page's simulation worker (site/simulation.js) under Node.js, its
simulation core and nec2c in WebAssembly, against the desktop's: the native
simulation core through Debian's nec2c (VESK_SIMULATE). Each request must
give the page the same last message, every figure, sentence, plot and deck
of it, and a "running" message first exactly where a deck runs."""

import gzip
import json
import os
import pathlib
import subprocess
import unittest

SITE = os.environ["VESK_SITE"]
SIMULATE = os.environ["VESK_SIMULATE"]
NODE = os.environ["VESK_NODE"]
WORKER = pathlib.Path(__file__).with_name("simulation_worker.js")

# What is asked, and why: the frequency as "Calculer" read it, the diameter
# box's text, the feed.
REQUESTS = [
    ("the beam of the README", "144", "6", "dipole"),
    ("the folded dipole", "144", "6", "folded"),
    ("a decimal frequency, a decimal diameter", "432.25", "3.5", "dipole"),
    ("a lower band", "28", "6", "dipole"),
    ("thick elements, the sweep widened to 10 %", "144", "20", "dipole"),
    ("no antenna yet", "", "6", "dipole"),
    ("a comma in the diameter", "144", "6,5", "dipole"),
    ("a diameter beyond the model", "144", "600", "folded"),
]


def worker_messages(frequency, diameter, feed):
    request = {"frequency": frequency, "diameter": diameter, "feed": feed, "point": ".", "minus": "-"}
    run = subprocess.run([NODE, str(WORKER), SITE, json.dumps(request)], capture_output=True, text=True,
                         timeout=60, check=True)
    return [json.loads(line) for line in run.stdout.splitlines()]


def native_message(frequency, diameter, feed):
    run = subprocess.run([SIMULATE, frequency, diameter, feed], capture_output=True, text=True, timeout=60,
                         check=True)
    return json.loads(run.stdout)


class SameAsTheDesktopCore(unittest.TestCase):
    def test_each_request(self):
        for why, frequency, diameter, feed in REQUESTS:
            with self.subTest(why):
                expected = native_message(frequency, diameter, feed)
                messages = worker_messages(frequency, diameter, feed)
                self.assertIn(expected["type"], ("result", "message"))
                ran = expected["type"] == "result"
                self.assertEqual([message["type"] for message in messages[:-1]], ["running"] if ran else [])
                self.assertEqual(messages[-1], expected)

    def test_the_beam_of_the_readme(self):
        figures = {figure["id"]: figure["value"] for figure in worker_messages("144", "6", "dipole")[-1]["figures"]}
        self.assertEqual(figures["gainAvant"], "9,99 dBi")
        self.assertEqual(figures["impedance"], "17,9 + j1,7 \u03a9")


class PackedAsBuilt(unittest.TestCase):
    """The gzipped engine that a browser's worker fetches is the one built,
    and the same bytes from every build of it: no name, no time in it."""

    FILES = ["simulation-core.js", "simulation-core.wasm", "nec2c.js", "nec2c.wasm"]

    def test_each_file(self):
        for name in self.FILES:
            with self.subTest(name):
                plain = pathlib.Path(SITE, name).read_bytes()
                packed = pathlib.Path(SITE, name + ".gz").read_bytes()
                self.assertEqual(gzip.decompress(packed), plain, f"{name}.gz is not {name}")
                # The header: its flags (FNAME is 8) and its four bytes of time.
                self.assertEqual((packed[3] & 8, packed[4:8]), (0, bytes(4)), f"{name}.gz holds a name or a time")
                self.assertLess(len(packed), len(plain) / 2)


if __name__ == "__main__":
    unittest.main()
