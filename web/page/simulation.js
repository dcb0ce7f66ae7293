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

// The engine's four big files are in the site twice: as built, and
// gzipped beside them (.gz), a third of the bytes, whatever the server
// compresses. A worker with DecompressionStream fetches the .gz ones and
// decompresses them itself; one without fetches the others.
const packed = typeof DecompressionStream === "function";

const GZIP = [0x1f, 0x8b];
// A file's bytes, as built. A server that sends a .gz with its own
// Content-Encoding has the browser decompress it already: the bytes are
// decompressed here only where they are still gzip's.
const download = (file) => fetch(packed ? `${file}.gz` : file, { credentials: "same-origin" })
  .then((response) => {
    if (!response.ok) throw new Error(`${file}: ${response.status}`);
    return response.arrayBuffer();
  })
  .then((bytes) => {
    const head = new Uint8Array(bytes, 0, Math.min(bytes.byteLength, 2));
    if (!packed || head[0] !== GZIP[0] || head[1] !== GZIP[1]) return bytes;
    return new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"))).arrayBuffer();
  });

// Runs one of emscripten's scripts in this worker: from its decompressed
// text, through an address of its own, or, unpacked, as the site has it.
const runScript = (file) => {
  if (!packed) return new Promise((resolve) => { importScripts(file); resolve(); });
  return download(file).then((bytes) => {
    const address = URL.createObjectURL(new Blob([bytes], { type: "text/javascript" }));
    try {
      importScripts(address);
    } finally {
      URL.revokeObjectURL(address);
    }
  });
};

// Every file is asked for at once when the worker starts: on a phone's
// link each request waits a round trip, which they then share. The script
// and its WebAssembly together make the module.
const core = Promise.all([runScript("simulation-core.js"), download("simulation-core.wasm")])
  .then(([, bytes]) => createSimulationCore({ wasmBinary: bytes }));
// Kept, however it ended, for the worker's later messages.
core.catch(() => {});

// nec2c's compiled WebAssembly, fetched and compiled once per worker; each
// run makes an instance of its own, as its main runs only once.
let engine = null;
const engineModule = () => {
  if (engine === null) {
    engine = Promise.all([runScript("nec2c.js"), download("nec2c.wasm").then((bytes) => WebAssembly.compile(bytes))])
      .then(([, module]) => module);
    // A failed download is tried again by the next run.
    engine.catch(() => { engine = null; });
  }
  return engine;
};
engineModule();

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
