#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the calculator and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

require_packages "${RUN_PACKAGES[@]}"
# The program alone: its tests, and what they need, are test.sh's.
configure_and_build build vesk -DBUILD_TESTING=OFF
exec build/app/vesk
