#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the calculator and runs its whole test suite, with no display needed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

# The window tests lay the window out in DejaVu Sans; the installation test
# validates the desktop files and closes the installed program's window on
# an Xvfb of its own.
require_packages "${BUILD_PACKAGES[@]}" fonts-dejavu-core desktop-file-utils appstream xvfb python3-xlib
configure_and_build build ""
ctest --test-dir build --output-on-failure
