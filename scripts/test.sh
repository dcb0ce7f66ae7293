#!/usr/bin/env bash
# Builds the calculator and runs its whole test suite, with no display needed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

# The window tests lay the window out in DejaVu Sans.
require_packages "${BUILD_PACKAGES[@]}" fonts-dejavu-core
configure_and_build build ""
ctest --test-dir build --output-on-failure
