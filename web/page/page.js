// SPDX-License-Identifier: GPL-3.0-or-later
// The glue between the page and the calculator's C++ (vesk.js and its
// WebAssembly): every reading and writing of numbers is the C++'s; here
// only the texts go in and out.
"use strict";

(() => {
  const form = document.getElementById("Vesk");
  const box = document.getElementById("Freq");
  const caption = document.getElementById("Label1");
  const total = document.querySelector("#Longueur .value");
  const unit = document.querySelector("#Longueur .unit");
  const announcements = document.querySelectorAll(".announcement");
  const sheetLine = document.getElementById("sheetLine");
  const sheetFrequency = document.getElementById("sheetFrequency");
  const frequencyCaption = document.querySelector("label[for=Freq]");
  const results = [];
  for (const value of document.querySelectorAll("[data-result]")) {
    (results[value.dataset.result] ||= []).push(value);
  }
  let calculated = false;
  let told = 0;

  // The decimal separator and negative sign of the browser's language, as
  // the desktop takes those of its regional settings; the point and "-"
  // where the language gives none that Intl knows ("C", "POSIX", a tag it
  // refuses, no Intl at all).
  // The sign is all that comes before the digits, as Qt has it: with the
  // direction mark that keeps it before the number in a right-to-left
  // language ("\u061c-" in Arabic).
  const symbols = (language) => {
    const chosen = { point: ".", minus: "-" };
    try {
      const parts = new Intl.NumberFormat(language).formatToParts(-1.5);
      const digits = parts.findIndex((part) => part.type === "integer");
      const sign = parts.slice(0, digits);
      if (sign.some((part) => part.type === "minusSign")) chosen.minus = sign.map((part) => part.value).join("");
      const point = parts.find((part) => part.type === "decimal");
      if (point && point.value) chosen.point = point.value;
    } catch {
      // The point and "-", as the desktop has them in the C locale.
    }
    return chosen;
  };

  const language = symbols(navigator.language);
  const core = createVesk().then((vesk) => {
    const { point, minus } = language;
    vesk.stringToUTF16(point, vesk._vesk_decimal_point(), 32);
    vesk.stringToUTF16(minus, vesk._vesk_negative_sign(), 32);
    return vesk;
  });

  const showSheetLine = (frequency) => {
    sheetFrequency.textContent = frequency;
    sheetLine.textContent = `${frequencyCaption.textContent} : ${frequency}`;
  };

  // One announcement, wherever the focus is. Each time into the region
  // that was empty, the other emptied: Chromium tells a screen reader of
  // text added to a live region, not of a text replaced by the same. And
  // every other time with a no-break space after it, which is not heard:
  // Orca drops a text added to a live region that is the same as the last
  // it was told.
  const announce = (text) => {
    const region = told % announcements.length;
    announcements.forEach((other, i) => { if (i !== region) other.replaceChildren(); });
    announcements[region].replaceChildren(document.createTextNode(`${text}${told % 2 ? "\u00a0" : ""}`));
    told += 1;
  };

  // The text that the last "Calculer" read from the box, which the
  // simulation simulates; null before any.
  let calculatedText = null;
  // The simulation's part, once loaded.
  let part = null;

  // What "Calculer" does with the box's text.
  const calculate = async () => {
    const vesk = await core;
    calculatedText = box.value;
    const length = vesk.stringToUTF16(box.value, vesk._vesk_frequency_box(), 2 * 32768) / 2;
    vesk._vesk_calculate(length);
    results.forEach((elements, i) => {
      const text = vesk.UTF16ToString(vesk._vesk_result(i));
      for (const element of elements) element.textContent = text;
    });
    calculated = true;
    showSheetLine(vesk.UTF16ToString(vesk._vesk_frequency()));
    // The total with its caption and unit tells that the results came,
    // even when it is the same as before.
    announce(`${caption.textContent} ${total.textContent}${unit.textContent}`);
    // The address gives the same result again: a bookmark, a link sent to
    // someone, the page opened again. No new entry in the history.
    history.replaceState(history.state, "", `?${new URLSearchParams({ f: box.value })}`);
    // With the simulation's part open, the new antenna is simulated.
    part?.calculated();
  };

  // Enter in the box, or a phone's Go key, calculates, as "Calculer" does.
  form.addEventListener("submit", (event) => {
    event.preventDefault();
    calculate();
  });

  // An address with ?f=TEXT opens with TEXT in the box, as much of it as
  // the box takes, and calculated.
  const linked = new URLSearchParams(window.location.search).get("f");
  if (linked !== null) {
    box.value = box.maxLength >= 0 ? linked.slice(0, box.maxLength) : linked;
    // The caret after the text, as the window's box has it.
    box.setSelectionRange(box.value.length, box.value.length);
    calculate();
  }

  // Before any calculation, the sheet gives the box's text as it is.
  window.addEventListener("beforeprint", () => {
    if (!calculated) showSheetLine(box.value);
  });

  // The simulation of the antenna, below the window: nothing of it comes
  // before it is first asked for. Then its part (simulation-part.html, which
  // the page's generator writes from the window's controls), its look and
  // its script (simulation-page.js), which starts the worker that simulates.
  const opener = document.getElementById("simulerAntenne");
  // Said where the part or its worker cannot be fetched: they have no say
  // then.
  const unreachable = "La simulation n'a pas pu être chargée : vérifiez la connexion au réseau, "
    + "puis demandez-la à nouveau.";
  const host = { announce, language, unreachable, frequency: () => calculatedText };
  const loaded = (element) => new Promise((resolve, reject) => {
    element.addEventListener("load", resolve);
    element.addEventListener("error", reject);
    document.head.append(element);
  });
  // The three at once: on a slow link each round trip counts.
  const load = async () => {
    const [html] = await Promise.all([
      fetch("simulation-part.html").then((answer) => {
        if (!answer.ok) throw new Error(answer.statusText);
        return answer.text();
      }),
      loaded(Object.assign(document.createElement("link"), { rel: "stylesheet", href: "simulation.css" })),
      loaded(Object.assign(document.createElement("script"), { src: "simulation-page.js" })),
    ]);
    document.getElementById("simulationNonChargee")?.remove();
    opener.insertAdjacentHTML("afterend", html);
    return window.veskSimulation(host);
  };
  let loading = null;
  opener.addEventListener("click", () => {
    loading ||= load().then((made) => { part = made; }, () => {
      loading = null;
      if (!document.getElementById("simulationNonChargee")) {
        opener.insertAdjacentHTML("afterend", '<p id="simulationNonChargee"></p>');
      }
      document.getElementById("simulationNonChargee").textContent = unreachable;
      announce(unreachable);
    });
    loading.then(() => part?.open());
  });
  // Offline after one visit. When a new version of the site takes over, the
  // page is shown again in it.
  if ("serviceWorker" in navigator) {
    const hadController = Boolean(navigator.serviceWorker.controller);
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (hadController) window.location.reload();
    });
    navigator.serviceWorker.register("sw.js");
  }
})();
