// SPDX-License-Identifier: GPL-3.0-or-later
// A Web Worker's global scope under Node.js, for the page's simulation
// worker: importScripts runs a script of the site's folder in this scope,
// fetch reads the site's files, postMessage calls the given function.
"use strict";

const fs = require("fs");
const path = require("path");
const vm = require("vm");

module.exports = (site, postMessage) => {
  globalThis.self = globalThis;
  // Emscripten's scripts, for Node.js, load their WebAssembly with it.
  globalThis.require = require;
  globalThis.importScripts = (...files) => {
    for (const file of files) vm.runInThisContext(fs.readFileSync(path.join(site, file), "utf8"), { filename: file });
  };
  globalThis.fetch = async (file) => {
    const bytes = fs.readFileSync(path.join(site, String(file).replace(/^\.\//, "")));
    return new Response(bytes, { headers: { "Content-Type": "application/wasm" } });
  };
  globalThis.postMessage = postMessage;
  // No DecompressionStream, as in a browser that has none: the worker
  // takes the site's plain files, which every browser here would not.
  delete globalThis.DecompressionStream;
  // Emscripten's scripts find their files from the folder they run in.
  process.chdir(site);
};
