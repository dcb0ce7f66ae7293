#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows build's linker launcher (CMAKE_CXX_LINKER_LAUNCHER), with the
# Windows Qt's prefix and a link to it in the build folder:
#   windows-link.sh PREFIX LINK COMMAND...
# runs the link COMMAND with every path under PREFIX named through LINK.
# MinGW's ld lists a program's DLL imports in the order of the paths of the
# import libraries it reads, and the Qt's path is its cache's, which differs
# from one account to another: /root/.cache sorts before MinGW's own
# /usr/x86_64-w64-mingw32/lib, /work/... after it, and the imports of
# vesk.exe would come in another order. LINK, relative to the build folder
# where the link runs, sorts after /usr on every machine.
set -euo pipefail
prefix=$1 link=$2
shift 2
command=()
for argument in "$@"; do
    case $argument in "$prefix"/*) argument=$link/${argument#"$prefix"/} ;; esac
    command+=("$argument")
done
exec "${command[@]}"
