#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the web page into build-web/site/: a folder of static files that any
# web server can serve. First the native generator, which writes the page from
# the window's table of controls, then the C++ core compiled to WebAssembly.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

require_packages "${WEB_BUILD_PACKAGES[@]}"
web_environment

# Every warning an error where VESK_WARNINGS_AS_ERRORS=ON (as the tests ask).
warnings=-DVESK_WARNINGS_AS_ERRORS=${VESK_WARNINGS_AS_ERRORS:-OFF}

# The native side: the page's generator (and the window's library it takes
# its controls from), and the program the tests compare the page with.
configure_and_build build-web/native vesk_page -DBUILD_TESTING=OFF -DVESK_WEB=ON "$warnings"
cmake --build build-web/native --parallel "$(nproc)" --target vesk_texts vesk_simulate

# NEC-2, the page's simulation engine: Debian's own nec2c source, of the
# version installed here, unmodified, fetched and unpacked afresh each time.
fetch_nec2c_source build-web/nec2c-source

# The WebAssembly side, and the page around it; the arguments go to its
# configuration.
emcmake cmake -S web -B build-web/wasm \
    "-DVESK_NEC2C_SOURCE=$PWD/$nec2c_source" "-DVESK_NEC2C_VERSION=$nec2c_version" \
    -DVESK_PAGE_GENERATOR="$PWD/build-web/native/web/generator/vesk_page" \
    -DVESK_TEXTS="$PWD/build-web/native/web/generator/vesk_texts" \
    -DVESK_SIMULATE="$PWD/build-web/native/vesk_simulate" \
    "$warnings" "$@"
cmake --build build-web/wasm --parallel "$(nproc)"

rm -rf --one-file-system build-web/site
cp -r build-web/wasm/site build-web/site
echo "The site is in build-web/site/"
