#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the web page and serves it on this machine alone, until interrupted.
# The first argument, if any, is the port (8000 otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/common.sh

./scripts/build-web.sh
require_packages python3
port=${1:-8000}
echo "Open http://127.0.0.1:$port/ in a browser (Ctrl+C stops the server)."
cd build-web/site
exec python3 -m http.server "$port" --bind 127.0.0.1
