# SPDX-License-Identifier: GPL-3.0-or-later
"""The web page in real browsers, as its users meet it: the values, the keys
and the controls' places in every engine (VESK_ENGINE: Chromium, Firefox,
WebKit); what screen readers are told, a phone's screen, printing, and the
page with no network in headless Chromium."""

import os
import random
import shutil
import subprocess
import tempfile
import unittest

from selenium.common.exceptions import TimeoutException
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

from browser import ENGINE, FIELD_VALUE, FIELDS, SITE, PageTest, Server, frequency_texts, places

FRENCH_144 = next(row["texts"] for row in frequency_texts() if row["why"] == "144")


class ValuesInFrench(PageTest):
    """The shared table's texts, in the language each row gives."""

    LANGUAGE = "fr-FR"

    def test_every_frequency_text_of_the_table(self):
        self.open()
        rows = [row for row in frequency_texts() if row["language"] == self.LANGUAGE]
        self.assertGreater(len(rows), 5)
        for row in rows:
            with self.subTest(row["why"]):
                self.calculate(row["text"])
                self.assertEqual(self.results(), row["texts"])


class ValuesInEnglish(ValuesInFrench):
    LANGUAGE = "en-US"


class TheKeys(PageTest):
    def test_enter_in_the_box_calculates(self):
        self.open()
        self.expect_calculation()
        self.element("Freq").send_keys("144", Keys.ENTER)
        self.wait_for_calculation()
        self.assertEqual(self.results(), FRENCH_144)

    def test_the_focus_is_in_the_box_when_the_page_opens(self):
        for address in ["", "?f=144"]:
            with self.subTest(address or "the site's address"):
                self.open(self.server.url + address)
                # An engine gives the focus to the box at its next rendering,
                # which may come after the page has loaded (WebKit's does).
                focused = lambda: self.browser.execute_script("return document.activeElement.id")
                try:
                    WebDriverWait(self.browser, 5).until(lambda browser: focused() == "Freq")
                except TimeoutException:
                    self.assertEqual(focused(), "Freq", "the focus within 5 s of the page's load")

    def test_tab_goes_from_the_box_to_calculer_then_leaves_the_window_for_the_simulation(self):
        self.open()
        self.element("Freq").click()
        focused = []
        for _ in range(3):
            self.browser.switch_to.active_element.send_keys(Keys.TAB)
            focused.append(self.browser.execute_script(
                "return document.activeElement === document.body ? null : document.activeElement.id"))
        # The simulation's part is hidden until asked for: after its control
        # the focus leaves the page. WebKitGTK's MiniBrowser has no bar of
        # its own to take the focus after the page: it goes round to the
        # page's first control.
        self.assertEqual(focused, ["Command1", "simulerAntenne", "Freq" if ENGINE == "WebKit" else None])

    def test_the_focus_always_shows(self):
        self.open()
        self.element("Freq").click()
        for name in ["Freq", "Command1"]:
            with self.subTest(name):
                if name != "Freq":
                    self.browser.switch_to.active_element.send_keys(Keys.TAB)
                style = self.browser.execute_script(
                    "const s = getComputedStyle(document.activeElement);"
                    "return [document.activeElement.id, s.outlineStyle, parseFloat(s.outlineWidth)]")
                self.assertEqual(style[0], name)
                self.assertNotEqual(style[1], "none")
                self.assertGreaterEqual(style[2], 2)


class Places(PageTest):
    """Every control's element where the window's table places it, times the
    page's scale: the window's own size on the page over its size in the
    table."""

    # Browsers lay out in fractions of a pixel, and draw a border on whole
    # ones.
    TOLERANCE = 1

    def test_every_control_lies_where_the_table_places_it(self):
        table = places()
        self.open()
        names = [control["name"] for control in table["controls"]]
        window, boxes = self.browser.execute_script(
            "const frame = document.getElementById('Vesk');"
            "if (!frame) return [null, []];"
            "const w = frame.getBoundingClientRect();"
            "return [[w.width, w.height], arguments[0].map((name) => {"
            " const element = document.getElementById(name); if (!element) return null;"
            " const r = element.getBoundingClientRect();"
            " return [r.left - w.left, r.top - w.top, r.width, r.height]; })];", names)
        self.assertIsNotNone(window, "no element of id 'Vesk', the window, on the page")
        scale = window[0] / table["window"]["width"]
        self.assertAlmostEqual(window[1], table["window"]["height"] * scale, delta=self.TOLERANCE,
                               msg=f"the window's height at the scale of its width, {scale:g}")
        self.assertEqual(len(boxes), len(names))
        for control, box in zip(table["controls"], boxes):
            name = control["name"]
            with self.subTest(name):
                if box is None:
                    self.fail(f"no element of id {name!r}, the control {name} of the table")
                expected = [control[key] * scale for key in ("left", "top", "width", "height")]
                if any(abs(got - want) > self.TOLERANCE for got, want in zip(box, expected)):
                    self.fail(f"{name} lies at {rounded(box)} (left, top, width, height), where the table"
                              f" places it at {rounded(expected)} (scale {scale:g})")


def rounded(box):
    return "(" + ", ".join(f"{value:g}" for value in [round(v, 2) for v in box]) + ")"


class ScreenReaders(PageTest):
    def nodes(self):
        """Chromium's accessibility nodes, ignored ones too, by node id, and
        the node id of each element."""
        self.cdp("Accessibility.enable")
        nodes = {node["nodeId"]: node for node in self.cdp("Accessibility.getFullAXTree")["nodes"]}
        ids = {}
        for node in nodes.values():
            if "backendDOMNodeId" in node:
                ids[node["backendDOMNodeId"]] = node["nodeId"]
        return nodes, ids

    def node_of(self, name, nodes, ids):
        document = self.cdp("DOM.getDocument", depth=0)["root"]["nodeId"]
        found = self.cdp("DOM.querySelector", nodeId=document, selector=f"#{name}")["nodeId"]
        backend = self.cdp("DOM.describeNode", nodeId=found)["node"]["backendNodeId"]
        self.assertIn(backend, ids, f"#{name} has no accessibility node")
        return nodes[ids[backend]]

    def heard(self, node, nodes):
        """The texts below a node, in order, as a screen reader reads them."""
        texts = []
        for child in (nodes[i] for i in node.get("childIds", []) if i in nodes):
            if child["role"]["value"] == "StaticText":
                if not child.get("ignored"):
                    texts.append(child["name"]["value"])
            else:
                texts.extend(self.heard(child, nodes))
        return texts

    def test_names_of_the_box_the_button_and_the_picture_and_the_results_as_plain_text(self):
        self.open()
        self.calculate("144")
        nodes, ids = self.nodes()
        for name, role, spoken in [("Freq", "textbox", "Fréquence en MHz"), ("Command1", "button", "Calculer"),
                                   ("Image1", "image", "Schéma de l'antenne")]:
            with self.subTest(name):
                node = self.node_of(name, nodes, ids)
                self.assertEqual((node["role"]["value"], node["name"]["value"]), (role, spoken))
        # The picture is one image: none of its digits and letters is read.
        self.assertEqual(self.heard(self.node_of("Image1", nodes, ids), nodes), [])
        # Each result as plain text, read once: no role of its own that a
        # screen reader would say, no tooltip that repeats its name.
        for name, spoken in [("EL1", f"Element 1 {FRENCH_144[0]} centimètres"),
                             ("EC", f"Ecart C {FRENCH_144[8]} centimètres"),
                             ("Reflect", f"Réflecteur {FRENCH_144[5]} centimètres"),
                             ("Longueur", f"{FRENCH_144[11]} centimètres")]:
            with self.subTest(name):
                node = self.node_of(name, nodes, ids)
                self.assertEqual(node["role"]["value"], "generic")
                self.assertEqual(node.get("description", {}).get("value", ""), "")
                self.assertEqual("".join(self.heard(node, nodes)), spoken)

    def test_one_announcement_after_every_calculer_even_of_the_same_total(self):
        self.open()
        told = []
        for text, total in [("144", FRENCH_144[11]), ("144", FRENCH_144[11]), ("144", FRENCH_144[11]),
                            ("abc", "0")]:
            with self.subTest(text):
                self.calculate(text)
                live = [node for node in self.accessibility_tree()
                        if any(p["name"] == "live" and p["value"].get("value") != "off"
                               for p in node.get("properties", []))]
                self.assertEqual(len(live), 2, "the two announcement regions, and no result field in one")
                texts = self.browser.execute_script(
                    "return [...document.querySelectorAll('.announcement')].map((r) => r.textContent)"
                    ".filter(Boolean)")
                self.assertEqual(len(texts), 1, "one region tells")
                self.assertEqual(texts[0].rstrip("\u00a0"), f"Longeur de l'antenne {total} centimètres")
                told.append(texts[0])
        # Never twice the same text in a row: Orca drops a live text that is
        # the same as the last it told.
        self.assertTrue(all(a != b for a, b in zip(told, told[1:])), told)

    def test_axe_finds_no_violation_of_wcag_2_2_aa(self):
        with open(os.environ["VESK_AXE"], encoding="utf-8") as axe:
            source = axe.read()
        self.open()
        for text in ["", "144", "simulated"]:
            with self.subTest(text or "before any calculation"):
                if text == "simulated":
                    self.element("simulerAntenne").click()
                    WebDriverWait(self.browser, 90).until(lambda browser: browser.execute_script(
                        "const link = document.getElementById('exporter'); return Boolean(link) && !link.hidden"),
                        "no simulation shown")
                elif text:
                    self.calculate(text)
                self.browser.execute_script(source)
                self.browser.set_script_timeout(60)
                result = self.browser.execute_async_script(
                    "const done = arguments[arguments.length - 1];"
                    "axe.run(document, {runOnly: {type: 'tag', values:"
                    " ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa']}})"
                    ".then((r) => done({violations: r.violations.map((v) => [v.id, v.nodes.map((n) => n.target)]),"
                    " passes: r.passes.length}), (e) => done({error: String(e)}))")
                self.assertNotIn("error", result)
                self.assertEqual(result["violations"], [])
                self.assertGreater(result["passes"], 10)


class OnAPhone(PageTest):
    def test_nothing_scrolls_sideways_and_every_digit_shows(self):
        for width, height in [(360, 740), (390, 844), (430, 932)]:
            with self.subTest(f"{width}x{height}"):
                self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                         deviceScaleFactor=3, mobile=True)
                self.open()
                self.calculate("1.05")  # the longest values of ordinary bands
                sizes = self.browser.execute_script(
                    "return [document.documentElement.scrollWidth, window.innerWidth]")
                self.assertLessEqual(sizes[0], sizes[1])
                for name in FIELDS:
                    shown = self.browser.execute_script(
                        "const field = document.getElementById(arguments[0]);"
                        "const value = field.querySelector('.value').getBoundingClientRect();"
                        "const box = field.getBoundingClientRect();"
                        "return [value.left >= box.left && value.right <= box.right,"
                        " box.right <= window.innerWidth, parseFloat(getComputedStyle(field).fontSize)]",
                        name)
                    self.assertEqual(shown[:2], [True, True], name)
                    # Never smaller than the window's own text at its own size.
                    self.assertGreaterEqual(shown[2], 10, name)


class OnALargerScreen(PageTest):
    """Wider than a phone, the window takes the height it has."""

    def test_the_window_scales_to_the_screen_within_a_limit(self):
        for width, height, mobile, scale in [(1280, 800, False, 800 / 448), (1920, 1080, False, 2),
                                             (1024, 600, False, 600 / 448), (800, 360, False, 1),
                                             (390, 844, True, 390 / 334)]:
            with self.subTest(f"{width}x{height}"):
                self.cdp("Emulation.setDeviceMetricsOverride", width=width, height=height,
                         deviceScaleFactor=1, mobile=mobile)
                self.open()
                shown = self.browser.execute_script(
                    "const form = document.getElementById('Vesk').getBoundingClientRect();"
                    "return {scale: parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--px')),"
                    " width: form.width, bottom: form.bottom, scrollWidth: document.documentElement.scrollWidth,"
                    " text: parseFloat(getComputedStyle(document.getElementById('Freq')).fontSize),"
                    " picture: document.getElementById('Image1').tagName}")
                self.assertAlmostEqual(shown["scale"], scale, places=2)
                self.assertAlmostEqual(shown["width"], 334 * scale, delta=1)
                self.assertLessEqual(shown["scrollWidth"], width, "nothing sideways")
                if scale > 1:
                    self.assertLessEqual(shown["bottom"], height + 0.5, "the whole window shows")
                self.assertGreaterEqual(shown["text"], 14 if (width, height) == (1280, 800) else 10)
                self.assertEqual(shown["picture"], "svg")  # crisp at any scale


class AnyLanguage(PageTest):
    """Whatever the browser says its language is, the page calculates, with
    that language's decimal separator and minus sign or the point and "-"."""

    CASES = [("C", ".", "-"), ("POSIX", "."  , "-"), ("", ".", "-"), ("not a language!", ".", "-"),
             ("en-US", ".", "-"), ("de-CH", ".", "-"), ("fr-FR", ",", "-"), ("ar-EG", "\u066b", "\u061c-"),
             ("fa-IR", "\u066b", "\u200e\u2212"), ("sv-SE", ",", "\u2212")]

    def test_every_language_calculates(self):
        for language, point, minus in self.CASES:
            with self.subTest(language):
                said = self.cdp("Page.addScriptToEvaluateOnNewDocument", source=(
                    "Object.defineProperty(Navigator.prototype, 'language', {get: () => %r})" % language))
                self.browser.get(self.server.url)
                self.assertEqual(self.browser.execute_script("return navigator.language"), language)
                self.calculate("144")
                self.assertEqual(self.results()[0], f"83{point}33")
                self.calculate("-1.5")
                self.assertEqual(self.element("sheetFrequency").get_attribute("textContent"), f"{minus}1{point}5")
                self.cdp("Page.removeScriptToEvaluateOnNewDocument", identifier=said["identifier"])


class ALink(PageTest):
    """?f=TEXT opens the page calculated, and the address keeps what was calculated."""

    def test_an_address_with_a_frequency_opens_calculated(self):
        for query, box in [("?f=144", "144"), ("?f=144%20MHz", "144 MHz"), ("?f=+144", " 144"),
                           ("?f=" + "1" * 40000, "1" * 32767), ("?x=1&f=144", "144")]:
            with self.subTest(query[:20]):
                self.open(self.server.url + query)
                self.told()
                self.assertEqual(self.element("Freq").get_attribute("value"), box)
                linked = self.results()
                if box.strip().startswith("144"):
                    self.assertEqual(linked, FRENCH_144)
                # The same as the box gives for that text.
                self.browser.execute_script("document.getElementById('Vesk').reset()")
                self.expect_calculation()
                self.browser.execute_script("document.getElementById('Freq').value = arguments[0];"
                                            "document.getElementById('Command1').click()", box)
                self.wait_for_calculation()
                self.assertEqual(self.results(), linked)

    def test_each_calculer_writes_the_text_into_the_address_without_a_new_entry(self):
        self.open()
        entries = self.browser.execute_script("return history.length")
        for text in ["144", "1,5 MHz", "", "a&f=2#x"]:
            with self.subTest(text):
                self.calculate(text)
                address = self.browser.current_url
                self.assertEqual(self.browser.execute_script(
                    "return new URLSearchParams(location.search).get('f')"), text)
                self.assertEqual(self.browser.execute_script("return history.length"), entries)
                shown = self.results()
                # The same address, opened again, gives the same results.
                self.open(address)
                self.told()
                self.assertEqual(self.results(), shown)
                entries = self.browser.execute_script("return history.length")


class Printing(PageTest):
    def test_the_sheet_has_the_title_frequency_picture_and_table(self):
        self.open()
        self.calculate("144")
        self.cdp("Emulation.setEmulatedMedia", media="print")
        shown = lambda name: self.element(name).is_displayed()
        self.assertTrue(all(shown(name) for name in ["sheetTitle", "sheetLine", "Image1", "EL1", "EE",
                                                     "sheetTable"]))
        self.assertFalse(any(shown(name) for name in ["Freq", "Command1", "Label8", "Longueur"]))
        self.assertEqual(self.element("sheetTitle").text, "Calcul antenne VESK - Orsendil")
        self.assertEqual(self.element("sheetLine").text, "Fréquence en MHz : 144")
        rows = [[cell.text for cell in row.find_elements(By.CSS_SELECTOR, "th, td")]
                for row in self.element("sheetTable").find_elements(By.TAG_NAME, "tr")]
        self.assertEqual(rows[0], ["Fréquence en MHz", "144"])
        self.assertEqual(rows[1], ["Element 1 (cm)", FRENCH_144[0]])
        self.assertEqual(rows[6], ["Réflecteur (cm)", FRENCH_144[5]])
        self.assertEqual(rows[-1], ["Longeur de l'antenne (cm)", FRENCH_144[11]])
        self.assertEqual(len(rows), 13)


class WithNoNetwork(PageTest):
    def test_the_page_works_offline_after_one_visit(self):
        self.open()
        self.wait_until_kept()
        self.server.stop()  # nothing answers at the site's address any more
        self.browser.refresh()
        self.calculate("144")
        self.assertEqual(self.results(), FRENCH_144)

    def test_the_worker_answers_for_the_sites_own_files_alone(self):
        # The site in a folder of a larger one, beside another page.
        copy = tempfile.mkdtemp(prefix="vesk-club-")
        self.addCleanup(shutil.rmtree, copy, ignore_errors=True)
        shutil.copytree(SITE, copy, dirs_exist_ok=True)
        with open(os.path.join(copy, "autre.html"), "w", encoding="utf-8") as page:
            page.write("<!DOCTYPE html><html lang=fr><title>Autre page</title><p>Le club</p></html>")
        club = Server(copy)
        self.addCleanup(club.stop)
        self.open(club.url)
        self.wait_until_kept()
        calculator = lambda: bool(self.browser.find_elements(By.ID, "Vesk"))
        status = lambda address: self.browser.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "fetch(arguments[0]).then((r) => done(r.status), (e) => done(String(e)))", address)
        self.assertEqual([status(address) for address in ["absent.html", "dossier/", "vesk.js?v=2", "vesk.js"]],
                         [404, 404, 200, 200])
        self.browser.get(club.url + "autre.html")
        self.assertEqual((self.browser.title, calculator()), ("Autre page", False))
        self.browser.get(club.url + "absent.html")
        self.assertFalse(calculator(), "a missing page stays missing")
        # With no network, the site's page still opens, at each of its
        # addresses, a link's frequency calculated.
        club.stop()
        for address in ["", "index.html", "?f=144"]:
            with self.subTest(address or "the site's address"):
                self.browser.get(club.url + address)
                self.assertTrue(calculator())
        self.told()
        self.assertEqual(self.results(), FRENCH_144)
        # The browser's own cache may keep it, never the worker's calculator.
        self.browser.get(club.url + "autre.html")
        self.assertFalse(calculator())

    def test_the_browser_can_add_it_to_the_home_screen(self):
        self.open()
        self.wait_until_kept()
        self.assertEqual(self.cdp("Page.getAppManifest").get("errors"), [])
        self.assertEqual(self.cdp("Page.getInstallabilityErrors")["installabilityErrors"], [])


class ANewVersion(PageTest):
    """Two builds of the site by the real build, each from a copy of the
    source in a folder of its own: the same source, and the same with one
    character of the page's title changed, as a new version would be."""

    CHANGE = ("<title>@TITLE@</title>", "<title>@TITLE@!</title>")

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        versions = os.environ["VESK_VERSIONS"]
        source, build = os.path.join(versions, "source"), os.path.join(versions, "build")
        for folder in (source, build, os.path.join(versions, "same"), os.path.join(versions, "changed")):
            shutil.rmtree(folder, ignore_errors=True)
        # The checkout as the build reads it, without its build folders.
        root = os.environ["VESK_SOURCE"]
        shutil.copytree(root, source, symlinks=True, ignore=lambda folder, names: [
            name for name in names if os.path.samefile(folder, root) and (name.startswith("build") or
                                                                          name in (".git", "dist"))])
        cmake = os.environ["VESK_CMAKE"]
        subprocess.run([cmake, "-S", os.path.join(source, "web"), "-B", build,
                        "-DCMAKE_TOOLCHAIN_FILE=" + os.environ["VESK_TOOLCHAIN"],
                        "-DVESK_PAGE_GENERATOR=" + os.environ["VESK_PAGE_GENERATOR"],
                        "-DVESK_NEC2C_SOURCE=" + os.environ["VESK_NEC2C_SOURCE"],
                        "-DVESK_NEC2C_VERSION=" + os.environ["VESK_NEC2C_VERSION"],
                        "-DVESK_WARNINGS_AS_ERRORS=" + os.environ["VESK_WARNINGS_AS_ERRORS"]],
                       check=True, stdout=subprocess.DEVNULL)
        cls.sites = {}
        for name, change in [("same", None), ("changed", cls.CHANGE)]:
            if change:
                page = os.path.join(source, "web", "page", "index.html.in")
                with open(page, encoding="utf-8") as file:
                    text = file.read()
                assert change[0] in text, f"no {change[0]!r} in {page}"
                with open(page, "w", encoding="utf-8") as file:
                    file.write(text.replace(change[0], change[1], 1))
            # The second build reuses the first's folder: only what the
            # change reaches is made again.
            subprocess.run([cmake, "--build", build, "--parallel", str(min(os.cpu_count(), 6))],
                           check=True, stdout=subprocess.DEVNULL)
            cls.sites[name] = os.path.join(versions, name)
            shutil.copytree(os.path.join(build, "site"), cls.sites[name])

    def only_cache(self):
        """The one cache that the site's worker keeps, as the browser has it."""
        caches = self.browser.execute_async_script(
            "const done = arguments[arguments.length - 1]; caches.keys().then(done)")
        self.assertEqual(len(caches), 1, caches)
        return caches[0]

    def first_visit(self, site):
        """The site served until the test ends and visited until its worker
        keeps it; its server."""
        server = Server(site)
        self.addCleanup(server.stop)
        self.open(server.url)
        self.wait_until_kept()
        return server

    def test_each_version_keeps_a_cache_of_its_own(self):
        self.first_visit(SITE)
        built = self.only_cache()
        for name, same in [("same", True), ("changed", False)]:
            with self.subTest(name):
                self.first_visit(self.sites[name])
                (self.assertEqual if same else self.assertNotEqual)(self.only_cache(), built)

    def test_a_new_version_replaces_the_kept_one_on_the_next_visit(self):
        served = tempfile.mkdtemp(prefix="vesk-site-")
        self.addCleanup(shutil.rmtree, served, ignore_errors=True)
        shutil.copytree(SITE, served, dirs_exist_ok=True)
        server = self.first_visit(served)
        old_cache = self.only_cache()
        old_title = self.browser.title
        # The new version put where the old one was, as a site is updated.
        shutil.copytree(self.sites["changed"], served, dirs_exist_ok=True)
        self.browser.get(server.url)
        WebDriverWait(self.browser, 20).until(lambda browser: browser.title == old_title + "!",
                                              "the visit with the network still gives the old page")
        self.assertNotEqual(self.only_cache(), old_cache)
        # Once the new version is kept, with no network, the new page opens.
        server.stop()
        self.browser.refresh()
        self.assertEqual(self.browser.title, old_title + "!")


def generated_texts(count, seed):
    """Frequency texts of every kind a user, or a slip of the finger, types."""
    rng = random.Random(seed)
    digits = lambda n: "".join(rng.choice("0123456789") for _ in range(n))
    before = ["", " ", "  ", "\t", "+", "-", " -"]
    after = [" MHz", ",5", "e3", ".2.3", "\u00a0MHz", "x"]
    whole = ["", " ", "abc", ".", "-", "+.", "MHz 144", "\u00a0144", "\uff11\uff14\uff14",
             "\u0661\u0664\u0664", "0x10", "1e-3", "\u221e", "nan", "inf"]
    makers = [
        lambda: str(rng.randint(1, 100000)),
        lambda: f"{digits(rng.randint(1, 5))}.{digits(rng.randint(1, 20))}",
        lambda: "0." + "0" * rng.randint(0, 330) + digits(rng.randint(1, 4)),
        lambda: digits(rng.randint(10, 320)),
        lambda: rng.choice(before) + f"{rng.uniform(0.001, 5000):.{rng.randint(0, 9)}f}",
        lambda: f"{rng.uniform(1, 2000):.3f}" + rng.choice(after),
        lambda: rng.choice(whole),
        lambda: "".join(rng.choice("0123456789.,- +eE\u00a0") for _ in range(rng.randint(1, 12))),
    ]
    return [makers[i % len(makers)]() for i in range(count)]


class SameAsTheDesktop(PageTest):
    """Thousands of texts through the page and through the desktop's core."""

    COUNT = 3000

    def compare(self, separator):
        texts = [row["text"] for row in frequency_texts()] + generated_texts(self.COUNT, seed=21)
        native = subprocess.run([os.environ["VESK_TEXTS"], separator], input="\n".join(texts) + "\n",
                                capture_output=True, text=True, check=True).stdout.splitlines()
        self.assertEqual(len(native), len(texts))
        self.open()
        self.calculate("144")  # the core is there from now on
        self.browser.set_script_timeout(300)
        # Anything missing on the page ends the script at once, saying what.
        page = self.browser.execute_async_script(
            "const [texts, fields, done] = arguments;"
            "const tick = () => new Promise((resolve) => { const c = new MessageChannel();"
            " c.port1.onmessage = resolve; c.port2.postMessage(0); });"
            "(async () => { const all = [];"
            " const form = document.getElementById('Vesk'), box = document.getElementById('Freq');"
            " if (!form || !box) throw new Error('no form of id \"Vesk\" or box of id \"Freq\" on the page');"
            " for (const text of texts) { box.value = text; form.requestSubmit(); await tick();"
            f"  all.push(fields.map({FIELD_VALUE}).join('\\t')); }}"
            " done(all); })().catch((error) => done({error: String(error)}));", texts, FIELDS)
        self.assertIsInstance(page, list, page)
        different = [(text, want, got) for text, want, got in zip(texts, native, page) if want != got]
        print(f"{len(texts) - len(different)} of {len(texts)} frequency texts give the desktop's twelve texts"
              f" ({self.LANGUAGE})")
        self.assertEqual(different[:5], [])

    def test_every_text_gives_the_desktops_twelve_texts(self):
        self.compare(",")


class SameAsTheDesktopInEnglish(SameAsTheDesktop):
    LANGUAGE = "en-US"

    def test_every_text_gives_the_desktops_twelve_texts(self):
        self.compare(".")


if __name__ == "__main__":
    unittest.main()
