// SPDX-License-Identifier: GPL-3.0-or-later
// The page's part "Simulation de l'antenne", which page.js loads on first
// use with its HTML: its controls, and the worker (simulation.js) that runs
// nec2c and the C++ core and answers with every text to show. Nothing here
// writes a figure or a sentence of its own but the one the host gives for a
// worker that cannot be fetched.
"use strict";

// The part's controls for the page that `host` gives: its announcements,
// its language's symbols, the sentence for a worker that cannot be fetched
// and the frequency text of the last "Calculer".
window.veskSimulation = (host) => {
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
  let worker = null;
  let running = false;
  let workSign = 0;
  let deckAddress = null;

  // The text shown, and in its place for a screen reader what it should
  // say ("décibels isotropes", "ohms", "moins "), which the worker gives
  // with it: the page's own pattern for the calculator's results.
  const said = (shown, spoken) => {
    const text = shown.map((node) => (typeof node === "string" ? node : node.textContent)).join("");
    if (spoken === undefined || spoken === text) return shown;
    const visible = document.createElement("span");
    visible.setAttribute("aria-hidden", "true");
    visible.append(...shown);
    const heard = document.createElement("span");
    heard.className = "spoken";
    heard.textContent = spoken;
    return [visible, heard];
  };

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

  const showMessage = (text, spoken = text) => {
    running = false;
    stopWorkSign();
    clearResult();
    status.replaceChildren(...said([text], spoken));
    host.announce(spoken);
  };

  // The plot's SVG as an image of the page, named by its name, its figures
  // as its description (the SVG's own desc), both as a screen reader
  // should say them.
  const showPlot = (element, plot) => {
    const svg = new DOMParser().parseFromString(plot.svg, "image/svg+xml").documentElement;
    if (svg.localName !== "svg") return;
    svg.setAttribute("role", "img");
    svg.setAttribute("aria-label", plot.spokenName);
    const description = svg.querySelector(":scope > desc");
    if (description) description.textContent = plot.spokenSummary;
    // Its labels are part of the drawing, not texts to be read one by one:
    // Firefox would read them inside the image.
    const drawing = document.createElementNS(svg.namespaceURI, "g");
    drawing.setAttribute("aria-hidden", "true");
    drawing.append(...[...svg.childNodes].filter((node) => !["title", "desc"].includes(node.localName)));
    svg.append(drawing);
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
      element.replaceChildren(...said([name, " ", value], figure.spoken));
    });
    advice.replaceChildren(...said([result.advice.join(" ")], result.adviceSpoken.join(" ")));
    advice.hidden = result.advice.length === 0;
    showPlot(plots.polar, result.polar);
    showPlot(plots.swr, result.swr);
    deckAddress = URL.createObjectURL(new Blob([result.deck], { type: "text/plain" }));
    download.href = deckAddress;
    download.download = result.deckFile;
    download.hidden = false;
    status.replaceChildren(...said([result.status], result.statusSpoken));
    // As the window tells it: the status, then the first figure.
    host.announce(`${result.statusSpoken} ${result.figures[0].spoken}`);
  };

  const newWorker = () => {
    const started = new Worker("simulation.js");
    started.addEventListener("message", (event) => {
      if (started !== worker) return;
      const answer = event.data;
      if (answer.type === "running") {
        status.replaceChildren(...said([answer.status], answer.statusSpoken));
      } else if (answer.type === "message") {
        showMessage(answer.text, answer.textSpoken);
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
      showMessage(host.unreachable);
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
      frequency: host.frequency(), diameter: diameter.value, feed: folded.checked ? "folded" : "dipole",
      point: host.language.point, minus: host.language.minus,
    });
    // Beyond half a second, a sign that it works.
    workSign = setTimeout(() => {
      working.hidden = false;
      status.textContent = status.dataset.working;
    }, Number(status.dataset.workSign));
  };

  // Enter in the diameter's box, or "Simuler".
  inputs.addEventListener("submit", (event) => {
    event.preventDefault();
    simulate();
  });
  // The feed changes the figures: simulated again once there are some.
  inputs.addEventListener("change", (event) => {
    if (event.target.type === "radio" && !download.hidden) simulate();
  });

  return {
    // "Simuler l'antenne": the part shown, its heading focused, and a run.
    open: () => {
      part.hidden = false;
      opener.setAttribute("aria-expanded", "true");
      heading.focus();
      simulate();
    },
    // A new "Calculer" with the part open simulates the new antenna.
    calculated: () => {
      if (!part.hidden) simulate();
    },
  };
};
