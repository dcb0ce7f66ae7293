// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the page's simulation worker (site/simulation.js) under Node.js as a
// browser's worker would; posts it one message and prints, as one JSON line
// each, what it posts back until its last message.
// node simulation_worker.js SITE '{"frequency": "144", ...}'
"use strict";

const [site, request] = process.argv.slice(2);
require("./worker_scope.js")(site, (message) => {
  console.log(JSON.stringify(message));
  if (message.type !== "running") process.exit(0);
});
importScripts("simulation.js");
self.onmessage({ data: JSON.parse(request) });
