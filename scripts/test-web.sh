#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the web page and runs its tests: in Chromium, Firefox ESR and
# WebKitGTK the values in French and English, the keys and every control's
# place; in headless Chromium what screen readers are told and axe-core's
# WCAG 2.2 AA rules, a phone's screen, printing, the page with no network,
# and thousands of texts against the desktop's core.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

require_packages "${WEB_TEST_PACKAGES[@]}"
# npm comes with Node.js where that is not Debian's own.
command -v npm >/dev/null || require_packages npm

# chromedriver reaches Chromium at "localhost", which a system without
# /etc/hosts (a bare debootstrap root of Debian 12) gives no address.
if ! getent hosts localhost >/dev/null; then
    echo "The name localhost has no address here (no /etc/hosts?); chromedriver needs it." >&2
    exit 1
fi

# axe-core, as the lock file has it, into the build folder; npm's cache in
# this program's own, which later runs take it from with no network, and
# which one npm at a time fills or reads.
mkdir -p build-web/npm
cp tests/web/package.json tests/web/package-lock.json build-web/npm/
axe_core() {
    (cd build-web/npm && npm_config_cache="$VESK_CACHE/npm" \
        npm ci --prefer-offline --no-audit --no-fund --ignore-scripts --loglevel=error)
}
locked "$VESK_CACHE/npm.lock" "npm's cache $VESK_CACHE/npm, which another run is using" axe_core

VESK_WARNINGS_AS_ERRORS=ON ./scripts/build-web.sh -DBUILD_TESTING=ON -DVESK_AXE="$PWD/build-web/npm/node_modules/axe-core/axe.min.js"
ctest --test-dir build-web/wasm --output-on-failure --no-tests=error "$@"
