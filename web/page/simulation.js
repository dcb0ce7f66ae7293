// SPDX-License-Identifier: GPL-3.0-or-later
// The page's simulation, a Web Worker: for each message of the page
// ({ frequency, diameter, feed, point, minus }) the window's simulation core
// (simulation-core.js) writes the deck, NEC-2 (nec2c.js, Debian's nec2c)
// runs it, and the core reads its output, widening the sweep as the window
// does; the worker posts { type: "running", status } when a run starts,
// then one { type: "message", text } or { type: "result", ... }, every text
// of them the core's. The page ends the worker to cancel a run.
"use strict";

// Nothing but this one sentence is written here: without the core, there is
// no other to say.
const NO_CORE = "La simulation n'a pas pu être téléchargée : vérifiez la connexion, puis simulez à nouveau.";

let core = null;
try {
  importScripts("simulation-core.js");
  core = createSimulationCore();
} catch (error) {
  core = Promise.reject(error);
}
// Kept, however it ended, for the worker's later messages.
core.catch(() => {});

// nec2c's compiled WebAssembly, fetched and compiled once per worker; each
// run makes an instance of its own, as its main runs only once.
let engine = null;
const engineModule = () => {
  if (engine === null) {
    engine = new Promise((resolve) => {
      importScripts("nec2c.js");
      resolve();
    })
      .then(() => fetch("nec2c.wasm", { credentials: "same-origin" }))
      .then((response) => {
        if (!response.ok) throw new Error(`nec2c.wasm: ${response.status}`);
        return response.arrayBuffer();
      })
      .then((bytes) => WebAssembly.compile(bytes));
    // A failed download is tried again by the next run.
    engine.catch(() => { engine = null; });
  }
  return engine;
};

// nec2c's run of a deck, { status, output } (null where it wrote none), or
// null when it stopped in the middle. Short paths: nec2c refuses those over
// 75 characters.
const runNec2c = (module, deck) => new Promise((resolve, reject) => {
  createNec2c({
    noInitialRun: true,
    print() {},
    printErr() {},
    // nec2c's exit ends its run, never the worker (nor Node.js in the tests).
    quit(status, toThrow) {
      throw toThrow;
    },
    instantiateWasm(imports, done) {
      WebAssembly.instantiate(module, imports).then((instance) => done(instance, module), reject);
      return {};
    },
  }).then((nec2c) => {
    let status;
    try {
      nec2c.FS.writeFile("/d.nec", deck);
      status = nec2c.callMain(["-i", "/d.nec", "-o", "/d.out"]);
    } catch (error) {
      resolve(null);
      return;
    }
    // A failed run leaves its reason in its output, which the core reads.
    const wrote = nec2c.FS.analyzePath("/d.out").exists;
    resolve({ status, output: wrote ? nec2c.FS.readFile("/d.out", { encoding: "utf8" }) : null });
  }, reject);
});

// Writes a text of the request into the core's buffer of that number.
const putUTF16 = (simulation, which, text, longest) => {
  const part = String(text ?? "").slice(0, longest);
  simulation.stringToUTF16(part, simulation._vesk_sim_text(which), 2 * part.length + 2);
  return part.length;
};

const message = (simulation) => JSON.parse(simulation.UTF8ToString(simulation._vesk_sim_message()));

const simulate = async (request) => {
  let simulation;
  try {
    simulation = await core;
  } catch (error) {
    postMessage({ type: "message", text: NO_CORE });
    return;
  }
  putUTF16(simulation, 2, request.point ?? ".", 15);
  putUTF16(simulation, 3, request.minus ?? "-", 15);
  const frequency = putUTF16(simulation, 0, request.frequency, 32767);
  const diameter = putUTF16(simulation, 1, request.diameter, 32767);
  let state = simulation._vesk_sim_start(frequency, diameter, request.feed === "folded" ? 1 : 0);
  if (state === 1) postMessage(message(simulation));
  while (state === 1) {
    let module;
    try {
      module = await engineModule();
    } catch (error) {
      state = simulation._vesk_sim_fail(1);
      break;
    }
    let run;
    try {
      run = await runNec2c(module, simulation.UTF8ToString(simulation._vesk_sim_deck()));
    } catch (error) {
      run = null;
    }
    if (run === null) {
      state = simulation._vesk_sim_fail(0);
      break;
    }
    const output = run.output ?? "";
    const length = simulation.lengthBytesUTF8(output);
    simulation.stringToUTF8(output, simulation._vesk_sim_output(length), length + 1);
    state = simulation._vesk_sim_read();
  }
  postMessage(message(simulation));
};

// One simulation at a time, in the order asked.
let queue = Promise.resolve();
self.onmessage = (event) => {
  queue = queue.then(() => simulate(event.data));
};
