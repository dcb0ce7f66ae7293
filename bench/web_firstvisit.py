#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A first visit of the web page, cold, under a phone's conditions: a slow
mobile link (1.6 Mbit/s down, 750 kbit/s up, 150 ms round trip) and a CPU
four times slower, in headless Chromium with a fresh profile each time.

Measures what the visit transfers (every byte the server sends, the service
worker's copies included) and the time from the start of the navigation to
the first right answer: the page types 144 in the box and submits it as soon
as the box exists, and the clock stops when the first field shows 83.33.

Then, in the same conditions, the simulation's first use: from a click on
"Simuler l'antenne" (at 144 MHz, 6 mm) to the first figure shown, the
download of its worker and engine included, and the bytes that it fetches.
Chromium slows neither a worker's requests nor its CPU: the server sends
the worker's files at the link's pace itself, all of them sharing the one
link, and the engine computes at the machine's own speed. So a second run
in the same worker (the engine downloaded) is timed in the worker, from its
"running" to its result, and the first use on a phone estimated as the
total plus three times that run: the worker's computing four times slower.

    bench/web_firstvisit.py SITE-FOLDER [VISITS]
"""

import os
import statistics
import sys
import tempfile
import threading
import shutil
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import browser  # noqa: E402

# A user who types as soon as the box is there, and the moment the answer shows.
FIRST_ANSWER = """
document.addEventListener("DOMContentLoaded", () => {
  const box = document.getElementById("Freq");
  const value = document.querySelector("#EL1 .value");
  new MutationObserver(() => {
    if (value.textContent === "83.33" && !window.firstAnswer) window.firstAnswer = performance.now();
  }).observe(value, { childList: true, characterData: true, subtree: true });
  box.value = "144";
  document.getElementById("Vesk").requestSubmit();
});
"""


# From "Simuler l'antenne" to the first figure; a sentence instead of the
# figures ends the measure with it.
SIMULATED = """
const done = arguments[arguments.length - 1];
const start = performance.now();
// The part itself comes with the simulation.
new MutationObserver((records, observer) => {
  if (document.getElementById("gainAvant")?.textContent) { observer.disconnect(); done(performance.now() - start); }
}).observe(document.body, { childList: true, subtree: true, characterData: true });
document.getElementById("simulerAntenne").click();
setTimeout(() => done(document.getElementById("etat")?.textContent ?? "no part"), 55000);
"""

# The moments each worker of the page posts its messages, as window.workerTimes.
WORKER_TIMES = """(() => {
  const Real = Worker;
  window.workerTimes = [];
  window.Worker = class extends Real {
    constructor(...args) {
      super(...args);
      this.addEventListener("message", (event) => window.workerTimes.push([event.data.type, performance.now()]));
    }
  };
})();"""

# "Simuler" again, the engine in place: the worker's time from "running"
# to its result.
RUN_AGAIN = """
const done = arguments[arguments.length - 1];
const before = window.workerTimes.length;
const wait = () => {
  const times = window.workerTimes.slice(before);
  const running = times.find(([type]) => type === "running"), result = times.find(([type]) => type === "result");
  if (running && result) done(result[1] - running[1]); else setTimeout(wait, 5);
};
document.getElementById("simuler").click();
wait();
"""


# The phone's link, for what Chromium's emulation leaves out.
ROUND_TRIP, DOWNLOAD = 0.150, 1.6e6 / 8
# What the simulation's worker fetches: Chromium's emulation of the link
# slows the page's own requests alone, so the server sends these at the
# phone's pace itself.
WORKER_FILES = {"/simulation.js", *(f"/{name}{packed}" for name in ["simulation-core.js", "simulation-core.wasm",
                                                                     "nec2c.js", "nec2c.wasm"]
                                    for packed in ["", ".gz"])}
# The one link that the worker's requests share.
LINK = threading.Lock()


class CountingWriter:
    def __init__(self, stream, counter):
        self._stream, self._counter = stream, counter
        self.slow = False

    def write(self, data):
        self._counter[0] += len(data)
        if self.slow:
            with LINK:
                time.sleep(len(data) / DOWNLOAD)
        return self._stream.write(data)

    def __getattr__(self, name):
        return getattr(self._stream, name)


def visit(site):
    sent = [0]
    files = {}

    class Counting(browser.QuietHandler):
        def setup(self):
            super().setup()
            self.wfile = CountingWriter(self.wfile, sent)

        def send_response(self, code, message=None):
            files[self.path] = files.get(self.path, []) + [code]
            self.wfile.slow = self.path in WORKER_FILES
            if self.wfile.slow:
                time.sleep(ROUND_TRIP)
            super().send_response(code, message)

    server = browser.Server(site, handler=Counting)
    profile = tempfile.mkdtemp(prefix="vesk-bench-")
    chromium = browser.chromium("en-US", profile)
    try:
        cdp = chromium.execute_cdp_cmd
        cdp("Network.enable", {})
        cdp("Network.emulateNetworkConditions", {"offline": False, "latency": ROUND_TRIP * 1000,
                                                 "downloadThroughput": DOWNLOAD, "uploadThroughput": 750e3 / 8})
        cdp("Emulation.setCPUThrottlingRate", {"rate": 4})
        cdp("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_ANSWER})
        cdp("Page.addScriptToEvaluateOnNewDocument", {"source": WORKER_TIMES})
        chromium.set_script_timeout(60)
        chromium.get(server.url)
        answer = chromium.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "const wait = () => window.firstAnswer ? done(window.firstAnswer) : setTimeout(wait, 5); wait();")
        # Then until the service worker has kept the whole site.
        chromium.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "navigator.serviceWorker.ready.then(() => caches.keys()).then((names) => caches.open(names[0]))"
            ".then(function wait(cache) { cache.keys().then((kept) => kept.length >= 6 ? done()"
            " : setTimeout(() => wait(cache), 20)); })")
        first_visit = sent[0]
        simulated = chromium.execute_async_script(SIMULATED)
        if not isinstance(simulated, (int, float)):
            raise SystemExit(f"The simulation showed no figures: {simulated}")
        fetched = sent[0] - first_visit
        run = chromium.execute_async_script(RUN_AGAIN)
        return answer, first_visit, files, simulated, fetched, run
    finally:
        chromium.quit()
        server.stop()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    site = sys.argv[1]
    visits = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    sizes = {name: os.path.getsize(os.path.join(site, name)) for name in sorted(os.listdir(site))}
    print("Files of the site (bytes, uncompressed):")
    for name, size in sizes.items():
        print(f"  {name:22} {size:7}")
    print(f"  {'all':22} {sum(sizes.values()):7}")
    times, transfers, simulations, simulation_bytes, runs = [], [], [], [], []
    for _ in range(visits):
        answer, sent, files, simulated, fetched, run = visit(site)
        times.append(answer)
        transfers.append(sent)
        simulations.append(simulated)
        simulation_bytes.append(fetched)
        runs.append(run)
    print("Requests of the last visit:", ", ".join(f"{path} {codes}" for path, codes in sorted(files.items())))
    print(f"Bytes sent by the server in a first visit, headers included: median {statistics.median(transfers):.0f}"
          f" (goal: at most 100 KB)")
    print(f"Time to the first right answer, cold, phone conditions: median {statistics.median(times):.0f} ms,"
          f" from {min(times):.0f} to {max(times):.0f} ms over {visits} visits (goal: at most 1500 ms)")
    print(f"Bytes sent by the server for the simulation's first use: median {statistics.median(simulation_bytes):.0f}")
    print(f"Time from Simuler l'antenne to the figures, first use, phone conditions: median"
          f" {statistics.median(simulations):.0f} ms, from {min(simulations):.0f} to {max(simulations):.0f} ms"
          f" over {visits} visits (goal: at most 2000 ms)")
    print("Chromium's CPU emulation does not slow the worker: its run, at this machine's speed, median"
          f" {statistics.median(runs):.0f} ms (from {min(runs):.0f} to {max(runs):.0f} ms; a second run, the engine"
          " downloaded)")
    estimates = [simulated + 3 * run for simulated, run in zip(simulations, runs)]
    print(f"First use on a phone, the worker's run four times slower: estimated median"
          f" {statistics.median(estimates):.0f} ms (goal: at most 2000 ms)")


if __name__ == "__main__":
    main()
