#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How far a rebuild from a release's amd64 .buildinfo gets on this machine:
# every package that it records installed here at the version it records
# (those installed here beyond it are listed, for reading), then the amd64
# package built again from the release's source archive, in a scratch folder,
# with the maintainer and the time it records, which must give the bytes
# whose sum it records.
# Every fault is a line of its own that begins with FAIL:.
#
# usage: scripts/check-buildinfo.sh [RELEASE_FOLDER]     (dist/vesk-<version> by default)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
require_packages "${BUILD_PACKAGES[@]}" dpkg-dev

version=$(project_version)
release=${1:-dist/vesk-$version}
buildinfo=$release/vesk_${version}_amd64.buildinfo
[ -f "$buildinfo" ] || { echo "FAIL: $release/ has no vesk_${version}_amd64.buildinfo"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The machine, listed as the build recorded it.
scratch=$PWD/build-buildinfo
rm -rf --one-file-system "$scratch"
mkdir -p "$scratch"
recorded=$(sed -n '/^Installed-Build-Depends:/,/^[^ ]/{/^ /{s/^ //; s/,$//; p}}' "$buildinfo")
dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Architecture} ${Version}\n' \
    | awk -v native="$(dpkg --print-architecture)" '$1 == "ii" {
          print ($3 == native || $3 == "all" ? $2 : $2 ":" $3) " (= " $4 ")" }' \
    | LC_ALL=C sort >"$scratch/installed"
missing=$(LC_ALL=C comm -23 <(LC_ALL=C sort <<<"$recorded") "$scratch/installed")
extra=$(LC_ALL=C comm -13 <(LC_ALL=C sort <<<"$recorded") "$scratch/installed")
if [ -n "$missing" ]; then
    fail "$buildinfo records $(wc -l <<<"$missing") packages that are not installed here at that version:
$(head -n 20 <<<"$missing" | sed 's/^/  /')"
else
    echo "ok: the $(wc -l <<<"$recorded") packages that $buildinfo records are installed here at their versions"
fi
[ -z "$extra" ] || echo "Installed here beyond the record: $(awk '{ print $1 }' <<<"$extra" | paste -sd ' ')"

# The package again, from the release's source, as recorded.
SOURCE_DATE_EPOCH=$(sed -n 's/^ SOURCE_DATE_EPOCH="\([0-9]*\)"$/\1/p' "$buildinfo")
export SOURCE_DATE_EPOCH
maintainer=$(dpkg-deb -f "$release/vesk_${version}_amd64.deb" Maintainer)
tar -xzf "$release/vesk-$version.tar.gz" -C "$scratch"
# In a subshell of its own, out of any && or ||, where errexit would not
# stop a failed cmake or cpack.
set +e
(set -e; cd "$scratch/vesk-$version"; build_deb build-deb -DVESK_MAINTAINER="$maintainer") >"$scratch/build.log" 2>&1
status=$?
set -e
[ "$status" -eq 0 ] || { tail -n 40 "$scratch/build.log"; fail "the package was not built again"; exit 1; }
rebuilt=$scratch/vesk-$version/build-deb/vesk_${version}_amd64.deb
if grep -qx " $(sha256sum <"$rebuilt" | cut -d' ' -f1) $(stat -c %s "$rebuilt") vesk_${version}_amd64.deb" "$buildinfo"; then
    echo "ok: built again from vesk-$version.tar.gz, vesk_${version}_amd64.deb has the sum that $buildinfo records"
else
    fail "built again from vesk-$version.tar.gz, vesk_${version}_amd64.deb is not what $buildinfo records"
fi
rm -rf --one-file-system "$scratch"
[ "$failures" -eq 0 ] || exit 1
