#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that the same source gives the same bytes wherever it is built: the
# amd64 Debian package, and the Windows zip and installer, built here (the
# Windows ones by scripts/build-windows.sh, which --built says has just made
# them, as CI's earlier step has), then again from a copy of the checkout in
# another folder, build-reproducible/, must be identical, byte for byte.
# The second build takes the Windows Qt from the same cache, reached through
# another path (a link in build-reproducible/), as another account's would be.
# Both are made with the commit's time (SOURCE_DATE_EPOCH); the Windows
# folders carry the same source archive, this checkout's.
# What differs is named, with the files that hold the other folder's path.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source_date_epoch
require_packages "${BUILD_PACKAGES[@]}" dpkg-dev file binutils zip unzip

case ${1:-} in
    "" | --built) ;;
    *) echo "usage: scripts/check-reproducible.sh [--built]" >&2; exit 2 ;;
esac
version=$(project_version)
windows=("vesk-$version-win64.zip" "vesk-$version-setup.exe")
[ "${1:-}" = --built ] || scripts/build-windows.sh
build_deb build-deb-here
here_deb=$deb

# The copy: the checkout's files, with no git and none of its builds.
elsewhere=$PWD/build-reproducible/elsewhere/vesk
rm -rf --one-file-system build-reproducible
mkdir -p "$elsewhere"
tar -c --exclude='./build*' --exclude=./.git --exclude=./dist . | tar -x -C "$elsewhere"
ln -s "$(realpath "$VESK_CACHE")" build-reproducible/cache
(cd "$elsewhere"
 source scripts/common.sh
 build_deb build-deb-here
 VESK_CACHE=$OLDPWD/build-reproducible/cache \
     VESK_SOURCE_ARCHIVE=$OLDPWD/build-windows/vesk-$version-win64/source/vesk-$version.tar.gz \
     scripts/build-windows.sh)

# shipped FILE: the files that FILE ships, unpacked into a folder of their
# own beside it, whose path it prints.
shipped() {
    rm -rf --one-file-system "$1.unpacked"
    mkdir "$1.unpacked"
    case $1 in
        *.deb) dpkg-deb -x "$1" "$1.unpacked" ;;
        *.zip) unzip -q "$1" -d "$1.unpacked" ;;
    esac
    echo "$1.unpacked"
}

status=0
for pair in "$here_deb:$elsewhere/$here_deb" \
            "build-windows/${windows[0]}:$elsewhere/build-windows/${windows[0]}" \
            "build-windows/${windows[1]}:$elsewhere/build-windows/${windows[1]}"; do
    here=${pair%%:*} there=${pair#*:}
    if cmp -s "$here" "$there"; then
        echo "Identical: $(basename "$here"), $(stat -c %s "$here") bytes, sha256 $(sha256sum <"$here" | cut -c1-64)"
        continue
    fi
    status=1
    echo "FAIL: $(basename "$here") differs between $PWD and $elsewhere: $(cmp -l "$here" "$there" | wc -l) bytes"
    # The installer's files are compressed: the zip holds the same ones.
    case $here in *.exe) continue ;; esac
    holding=$(grep -rlaF -e "$elsewhere" -e "$PWD" "$(shipped "$there")" || true)
    [ -z "$holding" ] || echo "  These files that it ships hold a build folder's path: $holding"
    diff -rq "$(shipped "$here")" "$(shipped "$there")" | sed 's/^/  /' || true
done
exit "$status"
