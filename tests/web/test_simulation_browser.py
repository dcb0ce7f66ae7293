# SPDX-License-Identifier: GPL-3.0-or-later
"""The page's simulation worker in a browser (VESK_ENGINE), from the served
site: a first visit keeps none of its files; its first run gives the
desktop's result (VESK_SIMULATE) and leaves every file of it in the service
worker's cache; with the server gone, it runs again from there."""

import json
import os
import subprocess

from browser import PageTest

SIMULATE = os.environ["VESK_SIMULATE"]
# The worker, and its engine as a browser with DecompressionStream fetches
# it: gzipped, the plain files never.
ENGINE = ["simulation-core.js", "simulation-core.wasm", "nec2c.js", "nec2c.wasm"]
FILES = ["simulation.js", *(f"{name}.gz" for name in ENGINE)]
REQUEST = {"frequency": "144", "diameter": "6", "feed": "dipole", "point": ".", "minus": "-"}


class SimulationWorker(PageTest):
    def kept(self):
        """The names of the files in the service worker's caches."""
        return self.browser.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "caches.keys().then((names) => Promise.all(names.map((name) => caches.open(name)"
            ".then((cache) => cache.keys()))))"
            ".then((lists) => done(lists.flat().map((request) => new URL(request.url).pathname.slice(1))))")

    def simulate(self):
        """The worker's messages for the request, until its last."""
        return self.browser.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "const worker = new Worker('simulation.js');"
            "const messages = [];"
            "worker.onerror = (event) => done([{ type: 'error', text: String(event.message) }]);"
            "worker.onmessage = (event) => {"
            "  messages.push(event.data);"
            "  if (event.data.type !== 'running') { worker.terminate(); done(messages); }"
            "};"
            "worker.postMessage(arguments[0]);", REQUEST)

    def test_loaded_on_first_use_and_kept_for_offline(self):
        native = subprocess.run([SIMULATE, REQUEST["frequency"], REQUEST["diameter"], REQUEST["feed"]],
                                capture_output=True, text=True, timeout=60, check=True)
        expected = json.loads(native.stdout)
        self.open()
        self.wait_until_kept()
        self.assertEqual([name for name in self.kept() if name in FILES + ENGINE], [])
        self.assertEqual(self.simulate(), [{"type": "running", "status": "Simulation de l'antenne de 144 MHz…",
                                            "statusSpoken": "Simulation de l'antenne de 144 MHz…"},
                                           expected])
        self.assertEqual(sorted(name for name in self.kept() if name in FILES + ENGINE), sorted(FILES))
        self.server.stop()  # nothing answers at the site's address any more
        self.browser.refresh()
        self.wait_until_kept()
        self.assertEqual(self.simulate()[-1], expected)
