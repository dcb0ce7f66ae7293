#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package in a build folder of its own, checks what it
# holds, its computed dependencies and the hardening of its binary, has
# lintian check it, then unpacks it in a scratch folder and starts the
# program from there. It installs nothing of its own on this machine: the
# fresh-machine check installs the package with apt-get in a throwaway root.
#
# The package names its maintainer: DEBFULLNAME and DEBEMAIL when they are
# set, as for Debian's own tools; otherwise, for the check alone, the account
# that runs it on this machine.
#
# A home page, if the program has one, comes from VESK_HOMEPAGE_URL.
#
# The CMake options given are the build's: with a toolchain file, the
# package is for another architecture, checked the same way, its binary read
# with the build's own tools for that architecture; the program is started
# as this machine starts such programs (under QEMU, through binfmt_misc, in
# scripts/build-arm64.sh).
#
# usage: packaging/check-deb.sh [BUILD_DIR [CMAKE OPTION...]]     (default: build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
build=${1:-build-deb}
shift $(($# > 0 ? 1 : 0))

# What the package is built and examined with; then what the installation
# check needs to validate its files and show its window.
require_packages "${BUILD_PACKAGES[@]}" dpkg-dev file binutils lintian man-db \
    desktop-file-utils appstream xvfb python3-xlib dbus-daemon
# A stand-in maintainer is this machine's account, often root on a host with
# no domain: what lintian says of that address is not about the package.
set_aside_tags=()
[ -n "${DEBFULLNAME:-}" ] && [ -n "${DEBEMAIL:-}" ] \
    || set_aside_tags=(root-in-contact bogus-mail-host bogus-mail-host-in-debian-changelog)
homepage=${VESK_HOMEPAGE_URL:-}
build_deb "$build" "$@"
# lintian's binary-from-other-architecture below holds the architecture to
# the binary's.
echo "Built $deb for $(dpkg-deb -f "$deb" Architecture), maintainer $(dpkg-deb -f "$deb" Maintainer)"

fail() { echo "FAIL: $*"; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
expected=(./usr/bin/vesk ./usr/share/applications/fr.orsendil.Vesk.desktop
          ./usr/share/metainfo/fr.orsendil.Vesk.metainfo.xml ./usr/share/man/man1/vesk.1.gz
          ./usr/share/doc/vesk/copyright ./usr/share/doc/vesk/changelog.gz)
for path in "${expected[@]}"; do
    grep -qxF "$path" <<<"$contents" || fail "$path is not in the package"
done
# Paths as they are, not as patterns: a dot in one is a dot.
unexpected=$(grep -v '/$' <<<"$contents" | grep -vxF -f <(printf '%s\n' "${expected[@]}") || true)
[ -z "$unexpected" ] || fail "the package holds more than the program: $unexpected"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The packages that the binary needs at a least version, one a line.
versioned=$(tr ',' '\n' <<<"$depends" | sed -n 's/^ *\([^ ]*\) (>= .*/\1/p')
# Debian 13 renamed Qt's libraries for the 64-bit time change (libqt6core6t64).
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -q -x -e "$library" -e "${library}t64" <<<"$versioned" \
        || fail "$library is not among the computed dependencies"
done
# And the program that the simulation runs.
tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//' | grep -qx nec2c || fail "nec2c is not a dependency"

scratch=$(mktemp -d)
trap 'rm -rf --one-file-system "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
binary=$scratch/usr/bin/vesk
# The binary is read with the tools of the architecture it was built for.
tool() { sed -n "s/^CMAKE_$1:FILEPATH=//p" "$build/CMakeCache.txt"; }
readelf=$(tool READELF)
nm=$(tool NM)
# Each tool's whole output read first: grep -q stops reading at its first
# match, and under pipefail the tool's broken pipe would fail the check.
grep -q 'DYN (Position-Independent Executable' <<<"$("$readelf" -h "$binary")" || fail "not a PIE"
grep -q GNU_RELRO <<<"$("$readelf" -lW "$binary")" || fail "no RELRO"
grep -q 'BIND_NOW' <<<"$("$readelf" -d "$binary")" || fail "relocations not bound at start (no -z now)"
grep -q __stack_chk_fail <<<"$("$nm" -D "$binary")" || fail "no stack protector"
grep -q -- '-D_FORTIFY_SOURCE=2' "$build"/app/CMakeFiles/vesk.dir/flags.make || fail "not built fortified"
[ -z "$("$readelf" -d "$binary" | grep -E 'RPATH|RUNPATH')" ] || fail "the binary has a run path"
echo "Hardening: PIE, RELRO, BIND_NOW, stack protector, fortify"

# Debian's own checks: no error and no warning; the pedantic and
# informational remarks are shown for reading.
appstream_major=$(appstreamcli --version | awk '{print $NF}' | cut -d. -f1)
if [ -z "$homepage" ] && [ "$appstream_major" -ge 1 ]; then
    # AppStream 1.0 (Debian 13) wants a home page, and the project has none of
    # its own to name: lintian reports that one remark as a failed validation.
    # The metainfo is validated below all the same, with that remark alone
    # made informational.
    set_aside_tags+=(appstream-metadata-validation-failed)
    echo "Expected without a home page (VESK_HOMEPAGE_URL): appstream-metadata-validation-failed," \
         "(AppStream $appstream_major.x: url-homepage-missing)"
fi
lintian_options=()
[ ${#set_aside_tags[@]} -eq 0 ] || lintian_options=(--suppress-tags "$(IFS=,; echo "${set_aside_tags[*]}")")
lintian "${lintian_options[@]}" --fail-on error,warning "$deb" || fail "lintian finds errors or warnings"
echo "lintian, pedantic and informational:"
lintian "${lintian_options[@]}" -I --pedantic --fail-on none "$deb"

# The package as it unpacks, started from there: its files, their validation
# and its window.
tests/install/check_install.py --prefix "$scratch/usr" || fail "the packaged program does not run"
