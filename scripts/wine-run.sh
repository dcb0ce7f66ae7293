#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# wine-run.sh PREFIX DLL-DIRS PROGRAM [ARGUMENT...]
# Runs a Windows program of the build under 64-bit Wine, as ctest's emulator:
# in the Wine prefix PREFIX, of the build's own, with the DLLs of the
# colon-separated DLL-DIRS on its path.
set -euo pipefail
source "$(dirname "$0")/common.sh"
prefix=$1 dll_dirs=$2
shift 2
wine_environment "$prefix"

# Wine hands a QT_ variable to a Windows program only under the name
# WINEQT_: every one set here goes through.
while IFS='=' read -r name _; do
    [ -n "$name" ] && export "WINE$name=${!name}"
done < <(env | grep -E '^QT_[A-Za-z0-9_]*=' || true)
# QtTest writes to stderr, which Wine passes on, rather than to the Windows
# debugger; the offscreen platform finds its fonts in no Windows folder.
export WINEQT_FORCE_STDERR_LOGGING=1
export WINEQT_QPA_FONTDIR=${QT_QPA_FONTDIR:-/usr/share/fonts/truetype/dejavu}

path=""
IFS=':' read -r -a dirs <<<"$dll_dirs"
for dir in "${dirs[@]}"; do
    path+="Z:${dir//\//\\};"
done
export WINEPATH="$path${WINEPATH:-}"

exec "$WINE" "$@"
