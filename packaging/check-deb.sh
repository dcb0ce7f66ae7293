#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package in a build folder of its own, checks what it
# holds, its computed dependencies and the hardening of its binary, has
# lintian check it, then installs it as a user would, starts the program
# from it, and removes it.
#
# The package names its maintainer: DEBFULLNAME and DEBEMAIL when they are
# set, as for Debian's own tools; otherwise, for the check alone, the account
# that runs it on this machine.
#
# usage: packaging/check-deb.sh [BUILD_DIR]     (default: build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
build=${1:-build-deb}

require_packages "${BUILD_PACKAGES[@]}" dpkg-dev file binutils lintian man-db
user=$(id -un)
maintainer="${DEBFULLNAME:-$user} <${DEBEMAIL:-$user@$(hostname -f 2>/dev/null || hostname)}>"
# A stand-in maintainer is this machine's account, often root on a host with
# no domain: what lintian says of that address is not about the package.
stand_in_tags=()
[ -n "${DEBFULLNAME:-}" ] && [ -n "${DEBEMAIL:-}" ] \
    || stand_in_tags=(--suppress-tags root-in-contact,bogus-mail-host,bogus-mail-host-in-debian-changelog)
configure_and_build "$build" "" -DBUILD_TESTING=OFF -DVESK_MAINTAINER="$maintainer"
rm -f "$build"/vesk_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/vesk_*.deb)
echo "Built $deb, maintainer $(dpkg-deb -f "$deb" Maintainer)"

fail() { echo "FAIL: $*"; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
expected=(./usr/bin/vesk ./usr/share/applications/fr.orsendil.Vesk.desktop
          ./usr/share/metainfo/fr.orsendil.Vesk.metainfo.xml ./usr/share/man/man1/vesk.1.gz
          ./usr/share/doc/vesk/copyright ./usr/share/doc/vesk/changelog.gz)
for path in "${expected[@]}"; do
    grep -qx "$path" <<<"$contents" || fail "$path is not in the package"
done
unexpected=$(grep -v -e '/$' $(printf -- '-e ^%s$ ' "${expected[@]}") <<<"$contents" || true)
[ -z "$unexpected" ] || fail "the package holds more than the program: $unexpected"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -q "\b$library (>= " <<<"$depends" || fail "$library is not among the computed dependencies"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
binary=$scratch/usr/bin/vesk
readelf -h "$binary" | grep -q 'DYN (Position-Independent Executable' || fail "not a PIE"
readelf -lW "$binary" | grep -q GNU_RELRO || fail "no RELRO"
readelf -d "$binary" | grep -q 'BIND_NOW' || fail "relocations not bound at start (no -z now)"
nm -D "$binary" | grep -q __stack_chk_fail || fail "no stack protector"
grep -q -- '-D_FORTIFY_SOURCE=2' "$build"/app/CMakeFiles/vesk.dir/flags.make || fail "not built fortified"
[ -z "$(readelf -d "$binary" | grep -E 'RPATH|RUNPATH')" ] || fail "the binary has a run path"
echo "Hardening: PIE, RELRO, BIND_NOW, stack protector, fortify"

# Debian's own checks: no error and no warning; the pedantic and
# informational remarks are shown for reading.
lintian "${stand_in_tags[@]}" --fail-on error,warning "$deb" || fail "lintian finds errors or warnings"
echo "lintian, pedantic and informational:"
lintian "${stand_in_tags[@]}" -I --pedantic --fail-on none "$deb"

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$(realpath "$deb")"
status=0
tests/install/check_install.py --prefix /usr || status=$?
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q vesk
[ "$status" -eq 0 ] || fail "the installed package does not run"
