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

  const core = createVesk().then((vesk) => {
    const { point, minus } = symbols(navigator.language);
    vesk.stringToUTF16(point, vesk._vesk_decimal_point(), 32);
    vesk.stringToUTF16(minus, vesk._vesk_negative_sign(), 32);
    return vesk;
  });

  const showSheetLine = (frequency) => {
    sheetFrequency.textContent = frequency;
    sheetLine.textContent = `${frequencyCaption.textContent} : ${frequency}`;
  };

  // What "Calculer" does with the box's text.
  const calculate = async () => {
    const vesk = await core;
    const length = vesk.stringToUTF16(box.value, vesk._vesk_frequency_box(), 2 * 32768) / 2;
    vesk._vesk_calculate(length);
    results.forEach((elements, i) => {
      const text = vesk.UTF16ToString(vesk._vesk_result(i));
      for (const element of elements) element.textContent = text;
    });
    calculated = true;
    showSheetLine(vesk.UTF16ToString(vesk._vesk_frequency()));
    // One announcement, wherever the focus is: the total with its caption
    // and unit tells that the results came, even when it is the same as
    // before. Each time into the region that was empty, the other emptied:
    // Chromium tells a screen reader of text added to a live region, not of
    // a text replaced by the same. And every other time with a no-break
    // space after it, which is not heard: Orca drops a text added to a live
    // region that is the same as the last it was told.
    const region = told % announcements.length;
    announcements.forEach((other, i) => { if (i !== region) other.replaceChildren(); });
    announcements[region].replaceChildren(document.createTextNode(
      `${caption.textContent} ${total.textContent}${unit.textContent}${told % 2 ? "\u00a0" : ""}`));
    told += 1;
    // The address gives the same result again: a bookmark, a link sent to
    // someone, the page opened again. No new entry in the history.
    history.replaceState(history.state, "", `?${new URLSearchParams({ f: box.value })}`);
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
