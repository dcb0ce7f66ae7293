#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the calculator and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

require_packages "${RUN_PACKAGES[@]}"
configure_and_build build vesk
exec build/app/vesk
