#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the calculator for Windows (scripts/build-windows.sh) and runs
# its test suite under 64-bit Wine, in a Wine prefix inside build-windows/.
# Fails if any test fails, did not run, or skipped a case.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

require_packages "${WINDOWS_TEST_PACKAGES[@]}"
./scripts/build-windows.sh

# The prefix that ctest's emulator, scripts/wine-run.sh, runs the tests in.
# Wine's services keep a pipe open that the first test would wait on, were
# its server not already running, with the prefix made, when ctest starts it.
# A server that outlives this script by a minute at most, whatever ends it.
# A fresh prefix every run: in one that an earlier run has left, each test
# waits some fifteen seconds at its end for Wine's services.
new_wine_prefix "$PWD/build-windows/wine" build-windows/wineboot.log 60
"$WINE" cmd /c exit >>build-windows/wineboot.log 2>&1

log=build-windows/wine-tests.log
# Now and then Wine fails to start a program at all, at once and with no
# output: such a test gets one more try. A test that fails for what it tests
# fails both, and the totals below still count each program once.
ctest --test-dir build-windows --output-on-failure --no-tests=error -V --repeat until-pass:2 2>&1 | tee "$log"

# Every Qt Test program wrote its totals, none with a skipped case; the
# tests labelled "script" are not Qt Test programs, and ctest's status tells
# theirs.
programs=$(ctest --test-dir build-windows -N -LE '^script$' | sed -n 's/^Total Tests: //p')
totals=$(grep -cE '^[0-9]+: Totals: ' "$log" || true)
skipped=$(grep -E '^[0-9]+: Totals: ' "$log" | grep -vc ' 0 skipped' || true)
passes=$(grep -cE '^[0-9]+: PASS   : [^(]*::[^(]*\(' "$log" || true)
echo "Under Wine: $programs test programs, $totals with their totals, $skipped with a skipped case, $passes passes (each data row and set-up counted)."
if [ "$totals" -ne "$programs" ] || [ "$skipped" -ne 0 ]; then
    echo "A test did not run to its end, or skipped a case." >&2
    exit 1
fi
