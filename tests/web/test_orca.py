# SPDX-License-Identifier: GPL-3.0-or-later
"""The page as Orca says it, in Chromium or Firefox ESR (VESK_ENGINE), each
shown on Orca's own X server: what a blind user hears when a result comes,
and reading the page from the top in browse mode. The transcript is printed
whatever the outcome."""

import os
import re
import unittest

import browser
from browser import ENGINE, SITE, Server, frequency_texts, places
from screenreader import Orca

FRENCH_144 = next(row["texts"] for row in frequency_texts() if row["why"] == "144")
TOTAL = f"Longeur de l'antenne {FRENCH_144[-1]} centimètres"
# The letters and digits drawn in the picture, which belong to its image.
PICTURE_TEXTS = re.compile(r"[1-6A-E]\.?")
ROLE_WORDS = ["terme décrit", "valeur"]


class HeardByOrca(unittest.TestCase):
    def setUp(self):
        self.assertTrue(os.path.isfile(os.path.join(SITE, "index.html")), f"no site in {SITE!r}")
        self.server = Server(SITE)
        self.addCleanup(self.server.stop)
        self.orca = self.enterContext(Orca("fr_FR.UTF-8"))
        folder = os.path.join(self.orca.folder, "browser")
        os.mkdir(folder)
        env = self.orca.environment()
        if ENGINE == "Chromium":
            # As an application window, the page all of it, with the focus.
            flags = ["--force-renderer-accessibility", f"--app={self.server.url}", "--window-position=0,0"]
            if os.geteuid() == 0:
                flags.append("--no-sandbox")
            self.browser = browser.chromium("fr-FR", folder, flags, env)
        elif ENGINE == "Firefox":
            env["GNOME_ACCESSIBILITY"] = "1"
            self.browser = browser.firefox("fr-FR", folder, [], env)
        else:
            self.fail(f"Orca reads the page in Chromium or Firefox, not in {ENGINE!r}")
        self.addCleanup(self.browser.quit)
        self.transcript = []
        self.addCleanup(lambda: print("\n".join(self.transcript)))

    def step(self, title, *keys, first=None):
        """Presses the keys (each a chord, a tuple of X key names), and what
        Orca then says, into the transcript too."""
        for chord in keys:
            self.orca.press(*chord)
        said = self.orca.settle(first=first, timeout=8 if first else 20)
        self.transcript.append(f"### {title}")
        self.transcript.extend(f"    {utterance}" for utterance in said)
        return said

    def test_each_result_once_and_the_total_after_every_calculer(self):
        if ENGINE == "Firefox":
            self.browser.get(self.server.url)
        self.assertEqual(self.browser.execute_script("return navigator.language"), "fr-FR")
        self.orca.focus_window("Calcul antenne VESK")
        self.step("the page opens")
        # To the box as a user goes there: Calculer, then back (Orca takes
        # its keys in focus mode there, whatever the mode before).
        self.step("Tab, Shift+Tab: the box", ("Tab",), ("Shift_L", "Tab"))
        self.step("type 144", ("1",), ("4",), ("4",))
        told = []
        for time in ["first", "second"]:
            said = self.step(f"Return, the {time} time", ("Return",), first="Longeur de l'antenne")
            told.append([u for u in said if "Longeur de l'antenne" in u])
        # Browse mode (Orca+A), the top of the page (Control+Home), and Orca
        # reads it all (say all, on the keypad's plus).
        self.step("browse mode, the top of the page", ("Insert", "a"), ("Control_L", "Home"))
        read = self.step("say all", ("KP_Add",))

        # In browse mode the page's live region is read in its place too,
        # with the last announcement in it.
        live = self.browser.execute_script(
            "return [...document.querySelectorAll('[aria-live]')].map((r) => r.textContent.trim())")
        read = [u for u in read if u.strip() not in live]
        with self.subTest("browse mode from the top"):
            text = " ".join(read)
            for word in ROLE_WORDS:
                if word in text:
                    self.fail(f"Orca says {word!r} {text.count(word)} times, which nobody sees on the page")
            self.assertEqual(text.count("Schéma de l'antenne"), 1, "the picture named once")
            alone = [u for u in read if PICTURE_TEXTS.fullmatch(u)]
            if alone:
                self.fail(f"the picture's own texts, read apart from it: {' '.join(alone)}")
            fields = [control for control in places()["controls"] if "measures" in control]
            self.assertEqual(len(fields), len(FRENCH_144))
            for field in fields:
                measures = field["measures"]
                value = FRENCH_144[browser.FIELDS.index(field["name"])]
                heard = re.findall(re.escape(measures) + r"\W*" + re.escape(value) + r"\W*centimètres", text)
                self.assertEqual(len(heard), 1, f"{measures}, {value} centimètres, said once")
                if measures != "Longeur de l'antenne":  # also in the announcement, read in its place
                    self.assertEqual(text.count(measures), 1, f"{measures!r} said once, not again as a tooltip")
        for time, announcements in zip(["first", "second"], told):
            with self.subTest(f"Return, the {time} time"):
                self.assertEqual(len(announcements), 1, f"one announcement of the total ({TOTAL!r})")
                self.assertIn(TOTAL, announcements[0])

    def test_the_simulation_is_told_and_each_figure_heard_with_its_unit(self):
        self.browser.get(self.server.url + "?f=144")
        self.orca.focus_window("Calcul antenne VESK")
        self.step("the page opens, calculated")
        # From the box: Calculer, then the simulation's control, pressed.
        self.step("Tab, Tab: Simuler l'antenne", ("Tab",), ("Tab",))
        told = self.step("Return: the part opens and simulates", ("Return",), first="Gain avant")
        with self.subTest("the result told"):
            self.assertTrue(any(u.startswith("Antenne de 144 MHz") and "Gain avant" in u for u in told), told)
        # Line by line through the part, in browse mode, as a listener reads it.
        heard = []
        for line in range(30):
            heard += self.step(f"Down, line {line + 1}", ("Down",))
        text = " ".join(heard)
        # Units and signs in words: espeak says "Ω" as "oméga" and "−" as
        # the English "minus".
        figures = [("Gain avant", "9,99 décibels isotropes"), ("Rapport avant/arrière", "25,1 décibels"),
                   ("Impédance", "17,9 + j1,7 ohms"), ("ROS sur 50 ohms à 144 MHz", "2,80"),
                   ("ROS le plus bas", "2,47 à 141,48 MHz"), ("Ouverture à moins 3 décibels, plan E", "55°"),
                   ("Ouverture à moins 3 décibels, plan H", "75°")]
        for name, value in figures:
            with self.subTest(name):
                self.assertRegex(text, re.escape(name) + r"\W*" + re.escape(value))
        for name in ["Diagramme de rayonnement dans les plans E et H", "Courbe du ROS sur 50 ohms"]:
            with self.subTest(name):
                self.assertIn(name, text)
        for shown in ["\u03a9", "\u2212", "dBi", " dB"]:
            with self.subTest(f"no {shown!r} heard"):
                self.assertNotIn(shown, " ".join(told + heard))


if __name__ == "__main__":
    unittest.main()
