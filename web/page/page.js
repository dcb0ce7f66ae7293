// SPDX-License-Identifier: GPL-3.0-or-later
// The glue between the page and the calculator's C++ (vesk.js and its
// WebAssembly): every reading and writing of numbers is the C++'s; here
// only the texts go in and out.
"use strict";

(() => {
  const form = document.getElementById("Vesk");
  const box = document.getElementById("Freq");
  const caption = document.getElementById("Label1");
  const total = document.getElementById("Longueur");
  const announcement = document.getElementById("announcement");
  const sheetLine = document.getElementById("sheetLine");
  const sheetFrequency = document.getElementById("sheetFrequency");
  const frequencyCaption = document.querySelector("label[for=Freq]");
  const results = [];
  for (const value of document.querySelectorAll("[data-result]")) {
    (results[value.dataset.result] ||= []).push(value);
  }
  let calculated = false;

  // The decimal separator and negative sign of the browser's language, as
  // the desktop takes those of its regional settings.
  const symbols = (language) => {
    const parts = new Intl.NumberFormat(language).formatToParts(-1.5);
    const part = (type, otherwise) => (parts.find((p) => p.type === type) || { value: otherwise }).value;
    return { point: part("decimal", "."), minus: part("minusSign", "-") };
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

  // Enter in the box, or a phone's Go key, calculates, as "Calculer" does.
  form.addEventListener("submit", async (event) => {
    event.preventDefault();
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
    // and unit tells that the results came. A new text node each time, so
    // that the same total is told again.
    announcement.replaceChildren(document.createTextNode(`${caption.textContent} ${total.textContent}`));
  });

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
