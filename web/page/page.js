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
  // Told of every "Calculer", once its results show.
  let afterCalculation = () => {};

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
    afterCalculation();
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

  // The simulation of the antenna, below the window: nothing of it is
  // fetched before it is first asked for. Its worker (simulation.js) runs
  // nec2c and the C++ core and answers with every text to show.
  const part = document.getElementById("simulationPartie");
  const opener = document.getElementById("simulerAntenne");
  const heading = document.getElementById("simulationTitre");
  const inputs = document.getElementById("simulationEntrees");
  const diameter = document.getElementById("diametre");
  const folded = document.getElementById("dipoleReplie200");
  const status = document.getElementById("etat");
  const working = document.getElementById("travail");
  const advice = document.getElementById("conseils");
  const download = document.getElementById("exporter");
  const figures = [...document.querySelectorAll("#figures .figure")];
  const plots = { polar: document.getElementById("diagrammePolaire"), swr: document.getElementById("courbeRos") };
  // Said where the worker itself cannot start or be fetched: it has no
  // say then.
  const UNREACHABLE = "La simulation n'a pas pu être chargée : vérifiez la connexion au réseau, "
    + "puis « Simuler » à nouveau.";
  let worker = null;
  let running = false;
  let workSign = 0;
  let deckAddress = null;

  const clearResult = () => {
    for (const figure of figures) figure.replaceChildren();
    advice.replaceChildren();
    advice.hidden = true;
    for (const plot of Object.values(plots)) plot.replaceChildren();
    download.hidden = true;
    download.removeAttribute("href");
    if (deckAddress) URL.revokeObjectURL(deckAddress);
    deckAddress = null;
  };

  const stopWorkSign = () => {
    clearTimeout(workSign);
    working.hidden = true;
  };

  // A run under way ends with its worker; the next run gets a new one.
  const cancel = () => {
    if (running && worker) {
      worker.terminate();
      worker = null;
    }
    running = false;
    stopWorkSign();
  };

  const showMessage = (text) => {
    running = false;
    stopWorkSign();
    clearResult();
    status.textContent = text;
    announce(text);
  };

  // The plot's SVG as an image of the page, named by its name, its figures
  // as its description (the SVG's own desc).
  const showPlot = (element, plot) => {
    const svg = new DOMParser().parseFromString(plot.svg, "image/svg+xml").documentElement;
    if (svg.localName !== "svg") return;
    svg.setAttribute("role", "img");
    svg.setAttribute("aria-label", plot.name);
    element.replaceChildren(document.importNode(svg, true));
  };

  const showResult = (result) => {
    running = false;
    stopWorkSign();
    clearResult();
    result.figures.forEach((figure, i) => {
      const element = document.getElementById(figure.id) || figures[i];
      const name = document.createElement("span");
      name.className = "name";
      name.textContent = figure.name;
      const value = document.createElement("span");
      value.className = "value";
      value.textContent = figure.value;
      element.replaceChildren(name, " ", value);
    });
    advice.textContent = result.advice.join(" ");
    advice.hidden = result.advice.length === 0;
    showPlot(plots.polar, result.polar);
    showPlot(plots.swr, result.swr);
    deckAddress = URL.createObjectURL(new Blob([result.deck], { type: "text/plain" }));
    download.href = deckAddress;
    download.download = result.deckFile;
    download.hidden = false;
    status.textContent = result.status;
    // As the window tells it: the status, then the first figure.
    announce(`${result.status} ${figures[0].textContent}`);
  };

  const newWorker = () => {
    const started = new Worker("simulation.js");
    started.addEventListener("message", (event) => {
      if (started !== worker) return;
      const answer = event.data;
      if (answer.type === "running") {
        status.textContent = answer.status;
      } else if (answer.type === "message") {
        showMessage(answer.text);
      } else if (answer.type === "result") {
        showResult(answer);
      }
    });
    // The script missing, unreadable or failing before it answers.
    started.addEventListener("error", (event) => {
      event.preventDefault();
      if (started !== worker) return;
      worker.terminate();
      worker = null;
      showMessage(UNREACHABLE);
    });
    return started;
  };

  // What "Simuler" does: a new run for the antenna of the last "Calculer",
  // with the diameter and feed given.
  const simulate = () => {
    cancel();
    clearResult();
    if (!worker) worker = newWorker();
    running = true;
    worker.postMessage({
      frequency: calculatedText, diameter: diameter.value, feed: folded.checked ? "folded" : "dipole",
      point: language.point, minus: language.minus,
    });
    // Beyond half a second, a sign that it works.
    workSign = setTimeout(() => {
      working.hidden = false;
      status.textContent = status.dataset.working;
    }, Number(status.dataset.workSign));
  };

  opener.addEventListener("click", () => {
    part.hidden = false;
    opener.setAttribute("aria-expanded", "true");
    heading.focus();
    simulate();
  });
  // Enter in the diameter's box, or "Simuler".
  inputs.addEventListener("submit", (event) => {
    event.preventDefault();
    simulate();
  });
  // The feed changes the figures: simulated again once there are some.
  inputs.addEventListener("change", (event) => {
    if (event.target.type === "radio" && !download.hidden) simulate();
  });
  // A new "Calculer" with the part open simulates the new antenna.
  afterCalculation = () => {
    if (!part.hidden) simulate();
  };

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
