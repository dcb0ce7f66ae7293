# SPDX-License-Identifier: GPL-3.0-or-later
"""The page's part "Simulation de l'antenne" in headless Chromium: nothing of
it fetched before it is asked for, then the figures of the desktop's core,
the sentences where nothing is simulated, a new "Calculer" cancelling a run,
the deck's download and the plots' names and text alternatives."""

import os
import re
import shutil
import tempfile
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from browser import SITE, PageTest, QuietHandler, Server

# A run of nec2c in WebAssembly, its download included, takes seconds; many
# times that before a test gives up.
RUN_WAIT = 90

# Every worker that the page makes, what it is told, what it answers and
# whether it was ended, as window.workers.
SPY = """(() => {
  const Real = Worker;
  window.workers = [];
  window.Worker = class extends Real {
    constructor(...args) {
      super(...args);
      const spy = { script: String(args[0]), sent: [], answers: [], terminated: false };
      window.workers.push(spy);
      this.spy = spy;
      this.addEventListener("message", (event) => spy.answers.push(event.data));
    }
    postMessage(message) { this.spy.sent.push(message); super.postMessage(message); }
    terminate() { this.spy.terminated = true; super.terminate(); }
  };
})();"""

# The desktop's figures at 144 MHz (tests/window/tst_simulationwindow.cpp
# and tests/simulation/tst_plots.cpp, the README's): the plain dipole on
# 50 Ω, and the folded one on 200 Ω, four times its impedance.
DIPOLE_6MM = [
    ("Gain avant", "9,99 dBi"),
    ("Rapport avant/arrière", "25,1 dB"),
    ("Impédance", "17,9 + j1,7 Ω"),
    ("ROS sur 50 Ω à 144 MHz", "2,80"),
    ("ROS à 142,56 MHz (\u22121 %)", "2,52"),
    ("ROS à 145,44 MHz (+1 %)", "3,44"),
    ("ROS le plus bas", "2,47 à 141,48 MHz"),
    ("Ouverture à \u22123 dB, plan E", "55°"),
    ("Ouverture à \u22123 dB, plan H", "75°"),
]
FOLDED_6MM = [*DIPOLE_6MM[:2], ("Impédance", "71,6 + j6,7 Ω"), ("ROS sur 200 Ω à 144 MHz", "2,80"),
              *DIPOLE_6MM[4:]]
FIGURE_IDS = ["gainAvant", "avantArriere", "impedance", "rosFrequence", "rosDessous", "rosDessus", "rosMinimal",
              "ouvertureE", "ouvertureH"]
# What a screen reader is given for them: the units and minus signs in
# words, as the window gives them (simulation::SpokenText).
SPOKEN_6MM = [
    "Gain avant 9,99 décibels isotropes",
    "Rapport avant/arrière 25,1 décibels",
    "Impédance 17,9 + j1,7 ohms",
    "ROS sur 50 ohms à 144 MHz 2,80",
    "ROS à 142,56 MHz (moins 1 %) 2,52",
    "ROS à 145,44 MHz (+1 %) 3,44",
    "ROS le plus bas 2,47 à 141,48 MHz",
    "Ouverture à moins 3 décibels, plan E 55°",
    "Ouverture à moins 3 décibels, plan H 75°",
]
# What espeak says wrongly: "oméga", the English "minus", the letters D, B.
SHOWN_FORMS = re.compile("\u03a9|\u2212|\\bdBi?\\b")
POLAR_NAME = "Diagramme de rayonnement dans les plans E et H"
SWR_NAME = "Courbe du ROS"


class SimulationTest(PageTest):
    def setUp(self):
        super().setUp()
        self.cdp("Page.addScriptToEvaluateOnNewDocument", source=SPY)

    def open_calculated(self, frequency="144"):
        self.open(self.server.url)
        if frequency is not None:
            self.calculate(frequency)

    FINAL = "window.workers.flatMap((w) => w.answers).filter((a) => a.type === 'message' || a.type === 'result')"

    def answered(self):
        """How many final answers the page's workers have given."""
        return self.browser.execute_script(f"return {self.FINAL}.length")

    def wait_for_answer(self, before):
        """Until a worker has given a final answer after the `before` first
        ones and the page shows it; that answer."""
        WebDriverWait(self.browser, RUN_WAIT).until(
            lambda browser: browser.execute_script(f"return {self.FINAL}.length") > before,
            f"no answer from the simulation's worker within {RUN_WAIT} s")
        answer = self.browser.execute_script(f"return {self.FINAL}.at(-1)")
        shown = answer.get("status", answer.get("text"))
        WebDriverWait(self.browser, 5).until(
            lambda browser: self.shown("etat") == shown,
            f"the page does not show the worker's {shown!r}")
        return answer

    def simulate_antenna(self):
        before = self.answered()
        self.element("simulerAntenne").click()
        return self.wait_for_answer(before)

    def type_diameter(self, text):
        """Types the diameter and Enter; the answer."""
        before = self.answered()
        box = self.element("diametre")
        box.clear()
        box.send_keys(text, Keys.ENTER)
        return self.wait_for_answer(before)

    # An element's text as the eye reads it: without what is there for a
    # screen reader alone.
    SHOWN = ("(id) => [...document.getElementById(id).childNodes]"
             ".filter((node) => !node.classList?.contains('spoken')).map((node) => node.textContent).join('')")

    def shown(self, id):
        return self.browser.execute_script(f"return ({self.SHOWN})(arguments[0])", id)

    def figures(self):
        return self.browser.execute_script(f"return arguments[0].map({self.SHOWN})", FIGURE_IDS)

    def heard(self, selector):
        """What Chromium's accessibility tree gives a screen reader for the
        element: its name, or else the text of what it holds that is not
        hidden from it, and its description."""
        self.cdp("Accessibility.enable")
        document = self.cdp("DOM.getDocument", depth=0)["root"]["nodeId"]
        found = self.cdp("DOM.querySelector", nodeId=document, selector=selector)["nodeId"]
        self.assertNotEqual(found, 0, f"no {selector}")
        node = self.cdp("Accessibility.getPartialAXTree", nodeId=found, fetchRelatives=False)["nodes"][0]
        description = node.get("description", {}).get("value", "")
        if node.get("name", {}).get("value"):
            return node["name"]["value"], description
        texts = []
        seen = set()

        # Chromium may give a node again among its children's children.
        def read(node):
            if node["nodeId"] in seen:
                return
            seen.add(node["nodeId"])
            if node["role"]["value"] == "StaticText" and not node.get("ignored"):
                texts.append(node["name"]["value"])
                return
            for child in self.cdp("Accessibility.getChildAXNodes", id=node["nodeId"])["nodes"]:
                read(child)
        read(node)
        # Its texts one after the other, as a screen reader's lines.
        return " ".join(" ".join(texts).split()), description


class SimulationOnFirstUse(SimulationTest):
    def test_nothing_of_it_is_fetched_before_it_is_asked_for(self):
        requested = []

        class Recording(QuietHandler):
            def send_response(self, code, message=None):
                requested.append(self.path)
                super().send_response(code, message)

        server = Server(SITE, handler=Recording)
        self.addCleanup(server.stop)
        self.browser.get(server.url)
        self.wait_until_kept()
        self.calculate("144")
        self.assertTrue(requested)
        before = [path for path in requested if "simulation" in path or "nec2c" in path]
        self.assertEqual(before, [], "fetched before Simuler l'antenne")
        self.assertEqual(self.browser.execute_script("return window.workers.length"), 0)
        self.assertEqual(self.browser.find_elements(By.ID, "diametre"), [], "the part before it is asked for")
        self.simulate_antenna()
        self.assertIn("/simulation.js", requested)
        self.assertEqual(self.element("simulerAntenne").get_attribute("aria-expanded"), "true")
        self.assertEqual(self.browser.execute_script("return document.activeElement.id"), "simulationTitre")

    def test_a_server_that_sends_the_gz_files_as_gzip_encoded(self):
        # As a server does that gives .gz files their Content-Encoding: the
        # browser decompresses them before the worker sees them.
        class Encoding(QuietHandler):
            def end_headers(self):
                if self.path.endswith(".gz"):
                    self.send_header("Content-Encoding", "gzip")
                super().end_headers()

        server = Server(SITE, handler=Encoding)
        self.addCleanup(server.stop)
        self.browser.get(server.url + "?f=144")
        self.told()
        answer = self.simulate_antenna()
        self.assertEqual(answer["type"], "result", answer)
        self.assertEqual(self.figures()[0], "Gain avant 9,99 dBi")


class SimulationFigures(SimulationTest):
    # The diameter typed (None: the default) and how the simulation is
    # asked for; the feed; the figures, by name and value with unit.
    ROWS = [
        ("6 mm, the default, Simuler l'antenne", None, "dipole50", DIPOLE_6MM),
        ("6 mm typed, Enter in the box", "6", "dipole50", DIPOLE_6MM),
        ("6 mm, the folded dipole on 200 ohms", None, "dipoleReplie200", FOLDED_6MM),
        ("4 mm typed", "4", "dipole50", [("Gain avant", "9,84 dBi"), ("Rapport avant/arrière", "32,8 dB"),
                                         ("Impédance", "21,1 \u2212 j4,7 Ω")]),
    ]

    def test_the_figures_are_the_desktops(self):
        for why, diameter, feed, expected in self.ROWS:
            with self.subTest(why):
                self.open_calculated()
                answer = self.simulate_antenna()
                self.assertEqual(self.element("diametre").get_attribute("value"), "6")
                if diameter is not None:
                    answer = self.type_diameter(diameter)
                if feed != "dipole50":
                    before = self.answered()
                    self.element(feed).click()
                    answer = self.wait_for_answer(before)
                self.assertEqual(answer["type"], "result", answer)
                shown = self.figures()
                self.assertEqual(shown[:len(expected)], [f"{name} {value}" for name, value in expected])
                self.assertTrue(all(shown), "all nine figures shown")
                self.assertEqual([figure["id"] for figure in answer["figures"]], FIGURE_IDS)

    def test_the_result_is_announced_with_its_first_figure(self):
        self.open_calculated()
        answer = self.simulate_antenna()
        self.assertEqual(answer["type"], "result", answer)
        told = self.browser.execute_script(f"return {self.TOLD}.textContent").rstrip("\u00a0")
        self.assertEqual(told, f"{answer['statusSpoken']} {SPOKEN_6MM[0]}")
        self.assertNotRegex(told, SHOWN_FORMS)


class SimulationRefusals(SimulationTest):
    # What is typed or missing, and the one sentence that the page shows
    # where nothing is simulated: the window's own, or the page's where the
    # worker itself cannot be fetched.
    ROWS = [
        ("no Calculer yet", None, "6", "Aucune antenne n'est encore calculée"),
        ("a decimal comma", "144", "6,5", "Le diamètre s'écrit avec un point, en millimètres (par exemple 6.5) : "
                                          "corrigez-le pour simuler l'antenne."),
    ]

    def test_nothing_is_simulated_and_one_sentence_says_why(self):
        for why, frequency, diameter, sentence in self.ROWS:
            with self.subTest(why):
                self.open_calculated(frequency)
                # The part comes on first use, and its first run's answer
                # before what is typed: not taken for the typed one's.
                self.simulate_antenna()
                answer = self.type_diameter(diameter)
                self.assertEqual(answer["type"], "message", answer)
                self.assertTrue(answer["text"].startswith(sentence), answer["text"])
                self.assertEqual(self.figures(), [""] * 9)
                self.assertFalse(self.element("exporter").is_displayed())

    def test_a_part_that_cannot_be_fetched_is_said(self):
        # The file missing from the site, and where the page says so.
        for missing, shown in [("simulation-part.html", "simulationNonChargee"),
                               ("simulation.css", "simulationNonChargee"),
                               ("simulation-page.js", "simulationNonChargee"), ("simulation.js", "etat")]:
            with self.subTest(missing):
                copy = tempfile.mkdtemp(prefix="vesk-nosimulation-")
                self.addCleanup(shutil.rmtree, copy, ignore_errors=True)
                shutil.copytree(SITE, copy, dirs_exist_ok=True)
                os.remove(os.path.join(copy, missing))
                server = Server(copy)
                self.addCleanup(server.stop)
                self.browser.get(server.url + "?f=144")
                self.told()
                self.element("simulerAntenne").click()
                said = f"return document.getElementById({shown!r})?.textContent ?? ''"
                WebDriverWait(self.browser, 20).until(
                    lambda browser: "n'a pas pu être chargée" in browser.execute_script(said),
                    f"no sentence in #{shown} for a site without {missing}")
                told = self.browser.execute_script(f"return {self.TOLD}.textContent").rstrip("\u00a0")
                self.assertEqual(told, self.browser.execute_script(said))

    # A file of the engine that arrives damaged, as its first half or with a
    # byte of its compressed data changed, and the one sentence said then.
    NO_CORE = "La simulation n'a pas pu être téléchargée : vérifiez la connexion, puis simulez à nouveau."
    NO_ENGINE = "Le moteur de simulation nec2c n'a pas pu être téléchargé : vérifiez la connexion, puis simulez à nouveau."
    DAMAGED = [
        ("simulation-core.js.gz", "halved", NO_CORE),
        ("simulation-core.wasm.gz", "a byte changed", NO_CORE),
        ("nec2c.js.gz", "a byte changed", NO_ENGINE),
        ("nec2c.wasm.gz", "halved", NO_ENGINE),
    ]

    def test_a_damaged_engine_is_said_in_one_sentence(self):
        for name, damage, sentence in self.DAMAGED:
            with self.subTest(f"{name}, {damage}"):
                copy = tempfile.mkdtemp(prefix="vesk-damaged-")
                self.addCleanup(shutil.rmtree, copy, ignore_errors=True)
                shutil.copytree(SITE, copy, dirs_exist_ok=True)
                path = os.path.join(copy, name)
                with open(path, "rb") as packed:
                    data = bytearray(packed.read())
                if damage == "halved":
                    del data[len(data) // 2:]
                else:
                    data[len(data) // 2] ^= 0xff
                with open(path, "wb") as packed:
                    packed.write(data)
                server = Server(copy)
                self.addCleanup(server.stop)
                self.browser.get(server.url + "?f=144")
                self.told()
                answer = self.simulate_antenna()
                # Heard as shown: the sentences hold no unit or sign. The
                # worker says the first itself, with no core to give its
                # spoken form.
                self.assertEqual(answer, {"type": "message", "text": sentence}
                                 | ({} if sentence == self.NO_CORE else {"textSpoken": sentence}))
                self.assertEqual(self.figures(), [""] * 9)


class SimulationCancelled(SimulationTest):
    def test_a_new_calculer_ends_the_run_and_simulates_the_new_antenna(self):
        self.open_calculated("144")
        self.element("simulerAntenne").click()
        before = self.answered()
        self.calculate("432")
        answer = self.wait_for_answer(before)
        workers = self.browser.execute_script("return window.workers")
        self.assertEqual(len(workers), 2)
        self.assertTrue(workers[0]["terminated"], "the first run's worker ended")
        self.assertEqual([w["sent"][-1]["frequency"] for w in workers], ["144", "432"])
        self.assertEqual(answer["type"], "result", answer)
        self.assertTrue(answer["status"].startswith("Antenne de 432 MHz"), answer["status"])
        # A worker that has finished its run is kept for the next.
        before = self.answered()
        self.element("simuler").click()
        self.wait_for_answer(before)
        self.assertEqual(self.browser.execute_script("return window.workers.length"), 2)


class SimulationShown(SimulationTest):
    def test_the_download_is_the_deck_simulated(self):
        self.open_calculated()
        answer = self.simulate_antenna()
        link = self.element("exporter")
        self.assertTrue(link.is_displayed())
        self.assertEqual((link.text, link.get_attribute("download")),
                         ("Exporter le modèle NEC-2…", "antenne-144-MHz.nec"))
        self.browser.set_script_timeout(10)
        downloaded = self.browser.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "fetch(document.getElementById('exporter').href).then((r) => r.text()).then(done)")
        self.assertEqual(downloaded, answer["deck"])
        self.assertTrue(downloaded.startswith("CM Frequency 144 MHz"), downloaded[:40])
        self.assertIn("\nEN", downloaded)

    def test_the_plots_are_images_named_with_their_figures(self):
        self.open_calculated()
        answer = self.simulate_antenna()
        self.cdp("Accessibility.enable")
        document = self.cdp("DOM.getDocument", depth=0)["root"]["nodeId"]
        for plot, name, figure in [("diagrammePolaire", POLAR_NAME, "Plan E : 0,0 décibels à 0°"),
                                   ("courbeRos", SWR_NAME, "2,80")]:
            with self.subTest(plot):
                found = self.cdp("DOM.querySelector", nodeId=document, selector=f"#{plot} svg")["nodeId"]
                self.assertNotEqual(found, 0, f"no SVG in #{plot}")
                node = self.cdp("Accessibility.getPartialAXTree", nodeId=found,
                                fetchRelatives=False)["nodes"][0]
                key = "polar" if plot == "diagrammePolaire" else "swr"
                self.assertEqual((node["role"]["value"], node["name"]["value"]),
                                 ("image", answer[key]["spokenName"]))
                self.assertTrue(answer[key]["spokenName"].startswith(name), answer[key]["spokenName"])
                description = node.get("description", {}).get("value", "")
                self.assertEqual(description, answer[key]["spokenSummary"])
                self.assertIn(figure, description)
                # One image: none of its labels read apart from it.
                self.assertEqual(self.browser.execute_script(
                    "return [...document.querySelectorAll(`#${arguments[0]} svg text`)]"
                    ".filter((t) => !t.closest('[aria-hidden=true]')).map((t) => t.textContent)", plot), [])

    def test_a_screen_reader_hears_units_and_signs_in_words(self):
        self.open_calculated()
        answer = self.simulate_antenna()
        self.assertEqual(answer["type"], "result", answer)
        self.assertEqual(self.figures(), [f"{name} {value}" for name, value in DIPOLE_6MM], "shown as before")
        self.assertTrue(answer["advice"], "a sentence at 144 MHz with 6 mm")
        # Each thing a listener reaches, and what it should hear there.
        rows = [*((f"#{id}", spoken) for id, spoken in zip(FIGURE_IDS, SPOKEN_6MM)),
                ("#etat", answer["statusSpoken"]), ("#conseils", " ".join(answer["adviceSpoken"])),
                ("#dipole50", "Dipôle sur 50 ohms"), ("#dipoleReplie200", "Dipôle replié sur 200 ohms"),
                ("#diagrammePolaire svg", answer["polar"]["spokenName"]), ("#courbeRos svg", answer["swr"]["spokenName"])]
        for selector, expected in rows:
            with self.subTest(selector):
                name, description = self.heard(selector)
                self.assertEqual(name, " ".join(expected.split()))
                self.assertNotRegex(name, SHOWN_FORMS)
                self.assertNotRegex(description, SHOWN_FORMS)
        self.assertIn("ohms", answer["statusSpoken"])

    def test_every_figure_and_plot_fits_a_phone_a_laptop_and_200_percent_zoom(self):
        # The screen in CSS pixels: 200 % zoom of a 1280 x 800 laptop is
        # 640 x 400 at twice the density.
        for why, width, height, scale, mobile in [("phone", 360, 740, 3, True), ("phone", 390, 844, 3, True),
                                                  ("laptop", 1280, 800, 1, False),
                                                  ("laptop at 200 %", 640, 400, 2, False)]:
            with self.subTest(f"{why}, {width}x{height}"):
                self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                         deviceScaleFactor=scale, mobile=mobile)
                self.open_calculated()
                self.simulate_antenna()
                shown = self.browser.execute_script(
                    "const right = (e) => e.getBoundingClientRect().right;"
                    "return {scroll: document.documentElement.scrollWidth, width: innerWidth,"
                    " widest: Math.max(...[...document.querySelectorAll('#simulationPartie *')].map(right)),"
                    " text: parseFloat(getComputedStyle(document.getElementById('gainAvant')).fontSize),"
                    " plots: [...document.querySelectorAll('.plot svg')]"
                    ".map((svg) => svg.getBoundingClientRect().width)}")
                # A phone's browser widens its page to what it holds: the
                # screen's width is the measure.
                self.assertLessEqual(shown["width"], width, "the page no wider than the screen")
                self.assertLessEqual(shown["scroll"], width, "nothing sideways")
                self.assertLessEqual(shown["widest"], width + 0.5)
                self.assertGreaterEqual(shown["text"], 16)
                self.assertEqual(len(shown["plots"]), 2)
                self.assertTrue(all(w >= min(300, width - 20) / 2 for w in shown["plots"]), shown["plots"])


if __name__ == "__main__":
    unittest.main()
