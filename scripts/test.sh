#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the calculator and runs its whole test suite, with no display needed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

require_packages "${TEST_PACKAGES[@]}"
configure_and_build build ""
ctest --test-dir build --output-on-failure --no-tests=error
