// SPDX-License-Identifier: GPL-3.0-or-later
// The page's nec2c (nec2c.js and nec2c.wasm), run by the simulation
// worker's own code under Node.js as Debian's nec2c is run:
// node nec2c_node.js SITE -i DECK -o OUTPUT, in the folder of both files,
// ending with nec2c's status.
"use strict";

const fs = require("fs");
const path = require("path");

const [site, ...args] = process.argv.slice(2);
const input = path.resolve(args[args.indexOf("-i") + 1]);
const output = path.resolve(args[args.indexOf("-o") + 1]);
require("./worker_scope.js")(site, () => {});
importScripts("simulation.js");
engineModule()
  .then((module) => runNec2c(module, fs.readFileSync(input, "latin1")))
  .then((run) => {
    if (run === null) process.exit(134);
    if (run.output !== null) fs.writeFileSync(output, run.output, "latin1");
    process.exit(run.status & 255);
  });
