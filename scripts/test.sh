#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the calculator and runs its whole test suite, with no display needed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

require_packages "${TEST_PACKAGES[@]}"
# Tests on, whatever an earlier configuration of this folder said, so that
# every test program is built afresh before it runs.
configure_and_build build "" -DBUILD_TESTING=ON
ctest --test-dir build --output-on-failure --no-tests=error
