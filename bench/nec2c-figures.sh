#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench/nec2c-figures.sh: the figures that the simulation window shows for
# the beams of 144 MHz with 6 mm elements, 432 MHz with 10 mm and 28 MHz with
# 20 mm, as a Markdown table, a row for each beam and each NEC-2 program that
# is here:
#   Debian 12's nec2c, this machine's own;
#   Debian 13's nec2c 1.3.1: trixie's package, downloaded by an apt of its
#     own into build-bench/nec2c-trixie (the machine's apt sources stay as
#     they are), its program run with the loader and libraries of the fresh
#     Debian 13 root that scripts/check-apt-upgrade.sh keeps in the cache,
#     read only;
#   the Windows nec2c.exe that scripts/build-windows.sh leaves in
#     build-windows, under Wine, in a Wine prefix of its own in build-bench.
# A program that is not here is named in a line below the table, and the
# script then ends with status 1. The last column is a digest of each
# program's output, its run times set aside: the same digest, the same lines.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source scripts/roots.sh

require_packages "${BUILD_PACKAGES[@]}" libbenchmark-dev nec2c
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVESK_BENCHMARKS=ON >/dev/null
cmake --build build-bench --parallel "$(nproc)" --target nec2c_figures >/dev/null
figures=build-bench/bench/nec2c_figures
missing=()

# Debian 13's: the package once, then its program with the root's libraries.
trixie=$PWD/build-bench/nec2c-trixie
trixie_root=$(find "$VESK_CACHE/fresh" -mindepth 1 -maxdepth 1 -name 'fresh-trixie-root-*' \
    -exec test -e '{}/etc/debian_version' ';' -print 2>/dev/null | head -n 1 || true)
if [ -z "$trixie_root" ]; then
    missing+=("Debian 13's nec2c: no fresh Debian 13 root in $VESK_CACHE/fresh (scripts/check-apt-upgrade.sh makes it)")
elif ! ls "$trixie"/nec2c_*_amd64.deb >/dev/null 2>&1; then
    mkdir -p "$trixie/apt/lists/partial" "$trixie/apt/cache/archives/partial" "$trixie/apt/sources.list.d"
    echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(debian_mirror) trixie main" \
        >"$trixie/apt/sources.list"
    apt_options=(-o "Dir::Etc::SourceList=$trixie/apt/sources.list" -o "Dir::Etc::SourceParts=$trixie/apt/sources.list.d"
                 -o "Dir::State::Lists=$trixie/apt/lists" -o "Dir::Cache=$trixie/apt/cache"
                 -o "Dir::State::status=/dev/null" -o "APT::Sandbox::User=$(id -un)")
    apt-get "${apt_options[@]}" -qq update
    (cd "$trixie" && apt-get "${apt_options[@]}" -qq download nec2c:amd64)
fi
trixie_nec2c=()
if [ -n "$trixie_root" ]; then
    deb=$(ls "$trixie"/nec2c_*_amd64.deb)
    rm -rf --one-file-system "$trixie/unpacked"
    dpkg-deb -x "$deb" "$trixie/unpacked"
    trixie_nec2c=("$trixie_root/lib64/ld-linux-x86-64.so.2"
                  --library-path "$trixie_root/lib/x86_64-linux-gnu:$trixie_root/usr/lib/x86_64-linux-gnu"
                  "$trixie/unpacked/usr/bin/nec2c")
fi

windows_nec2c=()
if [ ! -f build-windows/nec2c.exe ]; then
    missing+=("the Windows nec2c.exe: not built (scripts/build-windows.sh builds it)")
elif ! [ -x "$WINE" ]; then
    missing+=("the Windows nec2c.exe: no Wine ($WINE)")
else
    new_wine_prefix "$PWD/build-bench/wine" "$PWD/build-bench/wine.log" 5
    gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
    windows_nec2c=("$PWD/scripts/wine-run.sh" "$WINEPREFIX" "$gcc_runtime:/usr/x86_64-w64-mingw32/lib"
                   "$PWD/build-windows/nec2c.exe")
fi

status=0
"$figures" --header
"$figures" "Debian 12, $(dpkg-query -W -f='${Version}' nec2c)" "$(command -v nec2c)" || status=1
[ ${#trixie_nec2c[@]} -eq 0 ] \
    || "$figures" "Debian 13, $(dpkg-deb -f "$deb" Version)" "${trixie_nec2c[@]}" || status=1
[ ${#windows_nec2c[@]} -eq 0 ] || "$figures" "Windows, Wine $("$WINE" --version)" "${windows_nec2c[@]}" || status=1
for line in "${missing[@]}"; do
    echo "Not here: $line"
    status=1
done
exit "$status"
