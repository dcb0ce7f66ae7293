#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the calculator for Debian 12 arm64, the system of a 64-bit
# Raspberry Pi OS, every warning an error, and leaves the Debian package
#   build-arm64/vesk_<version>_arm64.deb
# checked as packaging/check-deb.sh checks the amd64 one: its contents, its
# dependencies, the hardening of its binary, lintian, and the program started
# from the unpacked package.
#
# With --check, as CI runs it, also the whole test suite under emulation, then
# the package installed with apt-get in a fresh arm64 Debian 12 root that has
# never seen Qt, started there on a private Xvfb, shown and closed; and a
# screenshot of its window at 144 MHz, build-arm64/vesk-arm64-144.png.
#
# The build runs in a Debian 12 amd64 root of its own, with Debian's arm64
# Qt beside it through multiarch, so that this machine's dpkg and apt sources
# stay as they are. That root and the fresh arm64 one are made once with
# debootstrap, and kept in the project's cache, $VESK_CACHE/arm64/ (by
# default ~/.cache/vesk/arm64/), under names that change with the recipe and
# package list that made them, with the packages downloaded for them; each
# run uses them through an overlay whose changes are on a tmpfs, which is how
# the arm64 root stays fresh.
#
# arm64 programs run under user-mode QEMU, bookworm-backports' (Debian 12's
# own 7.2 refuses the clone(CLONE_PIDFD) with which Qt starts a program), in
# a user namespace whose binfmt_misc is its own: the registration vanishes
# with it, and the machine's binfmt_misc is neither read nor changed. As with
# the fresh-machine check, everything runs in a PID namespace and a mount
# namespace of its own, which the kernel empties as soon as this script ends,
# even by SIGKILL; nothing is left to unmount, and what a stopped run was
# putting in the cache is removed by the next that makes the same root.
# Two runs at once, from two clones, wait their turn for each root and for
# the downloaded packages, under locks in the cache.
#
# With --roots, it only makes the two roots in the cache, where they are not
# yet, and prints their paths on its last line ("roots: BUILD FRESH"), for
# other checks to run arm64 programs in the fresh root, with the build
# root's QEMU.
#
# usage: scripts/build-arm64.sh [--check | --roots]     (as root)
# The package's maintainer is DEBFULLNAME and DEBEMAIL, as for Debian's own
# tools (otherwise packaging/check-deb.sh's stand-in, for a check). The Debian
# mirror is the first one this machine's apt sources name, or VESK_DEBIAN_MIRROR.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source scripts/roots.sh
# The commit's time, for the package built in the root, which has no git.
source_date_epoch

case ${1:-} in
    "" | --check | --roots | --inside) ;;
    *) echo "usage: scripts/build-arm64.sh [--check | --roots]" >&2; exit 2 ;;
esac
if [ "${1:-}" != --inside ]; then
    # The install check's window is shown, typed into and photographed here.
    [ "$(id -u)" -ne 0 ] \
        || require_packages debootstrap $([ "${1:-}" = --check ] && echo xvfb python3-xlib xdotool imagemagick)
    as_root_in_namespaces "The arm64 build makes system roots" "$PWD/scripts/build-arm64.sh" build-arm64-roots "$@"
fi
shift
check=false
[ "${1:-}" = --check ] && check=true
mirror=$VESK_DEBIAN_MIRROR
cache=$VESK_CACHE/arm64
work=$PWD/build-arm64-roots
mount -t tmpfs -o mode=0700 vesk-arm64 "$work"
mkdir -p "$cache/debs/partial"
started=$SECONDS

# The build root: Debian's cross compilers, with the amd64 tools that Qt's
# build runs; what packaging/check-deb.sh builds and examines the package
# with; QEMU, bookworm-backports'; and what the tests need, Qt and its
# Wayland plug-in for arm64, as the programs under test load them, the
# rest, which the tests start or read, for amd64.
BUILD_ROOT_PACKAGES=(crossbuild-essential-arm64 qt6-base-dev-tools pkg-config dpkg-dev file binutils
                     lintian man-db qemu-user-static/bookworm-backports)
for package in "${TEST_PACKAGES[@]}"; do
    case $package in qt6-base-dev | qt6-wayland) package+=:arm64 ;; esac
    BUILD_ROOT_PACKAGES+=("$package")
done
title="Calcul antenne VESK - Orsendil"

export -f emulated in_root
export work

# The packages downloaded for the roots, shared by every run that makes a
# root or installs in one: debootstrap's and apt's downloads there, from two
# runs at once, would meet (apt's lock in it, held by the other run's apt, or
# debootstrap's half-downloaded files), so each use holds its lock.
debs_lock=$cache/debs.lock
debs_waited="the Debian packages folder $cache/debs, which another run is using"

# make_build_root ROOT PACKAGE...: a Debian 12 amd64 root that knows arm64,
# with the packages installed. In a user namespace of its own: what a
# package's scripts may register with binfmt_misc goes with it.
make_build_root() {
    local root=$1
    shift
    debootstrap --variant=minbase --cache-dir="$cache/debs" bookworm "$root" "$mirror" || return
    echo "deb $mirror bookworm-backports main" >"$root/etc/apt/sources.list.d/bookworm-backports.list"
    with_downloads "$root" emulated -- in_root "$root" "dpkg --add-architecture arm64 && apt-get update -q &&
        DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $*"
}

# with_downloads ROOT COMMAND...: runs the command with the root's apt
# downloads in the cache, where the next root finds them. The caller holds
# the downloads' lock.
with_downloads() {
    local archives=$1/var/cache/apt/archives status=0
    shift
    mount --bind "$cache/debs" "$archives"
    "$@" || status=$?
    umount "$archives"
    return "$status"
}

# make_fresh_root ROOT: a minimal Debian 12 arm64 root, as debootstrap makes
# it: its own programs, run under QEMU, finish it (from the packages that
# the first stage copied into it).
make_fresh_root() {
    local root=$1
    debootstrap --variant=minbase --arch=arm64 --foreign --cache-dir="$cache/debs" bookworm "$root" "$mirror" \
        || return
    mkdir -p "$root/srv"
    # In a user namespace no device can be made: debootstrap is told it is
    # in a container, as it is, and so trusts the devices its first stage made.
    emulated "$build_lower" -- in_root "$root" "container=lxc /debootstrap/debootstrap --second-stage"
}

# step NAME COMMAND...: runs the command, and says how long it took.
step() {
    local name=$1 begin=$SECONDS
    shift
    echo "== $name"
    "$@"
    echo "== $name: done in $((SECONDS - begin)) s"
}

step "The build root" cached_root build_lower build-root make_build_root "${BUILD_ROOT_PACKAGES[@]}"
if [ "${1:-}" = --roots ]; then
    step "The fresh arm64 root" cached_root fresh_lower fresh-root make_fresh_root
    echo "roots: $build_lower $fresh_lower"
    exit 0
fi
echo "QEMU: $("$build_lower/usr/bin/qemu-aarch64" --version | head -n 1)"
build_root=$(overlay build "$build_lower")
# The checkout, where the build folder and the package are left.
mkdir -p "$build_root/srv/vesk"
mount --bind "$PWD" "$build_root/srv/vesk"

cross=(-DCMAKE_TOOLCHAIN_FILE=/srv/vesk/cmake/aarch64-linux-gnu.cmake -DVESK_WARNINGS_AS_ERRORS=ON)
# With the tests, which the same folder keeps for ctest.
! $check || cross+=(-DBUILD_TESTING=ON)
# The fresh arm64 root is made, or found, while the program is built, and
# the package installed there as soon as it is built, while the tests run.
# What it takes is told here on a pipe: the package's path.
if $check; then
    pipe=$(mktemp -u "$work/package-XXXXXX")
    mkfifo "$pipe"
    exec {package}<>"$pipe"
    rm "$pipe"
    install_package() {
        with_downloads "$fresh_root" emulated "$build_lower" -- in_root "$fresh_root" "apt-get update -q &&
            DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./\$1" "$1" >build-arm64/install.log 2>&1
    }
    installed() {
        local deb
        read -r -u "$package" deb
        fresh_root=$(overlay fresh "$fresh_lower")
        cp "$deb" "$fresh_root/srv/"
        local status
        set +e
        locked "$debs_lock" "$debs_waited" install_package "$(basename "$deb")"
        status=$?
        set -e
        [ "$status" -eq 0 ] || { tail -n 40 build-arm64/install.log; return 1; }
        grep -E '^[0-9]+ upgraded' build-arm64/install.log
    }
    {
        step "The fresh arm64 root" cached_root fresh_lower fresh-root make_fresh_root
        step "The package installed with apt-get on the fresh arm64 root (build-arm64/install.log)" installed
    } &
    fresh=$!
fi

step "The arm64 build and its package, checked" \
    emulated "$build_lower" -- in_root "$build_root" 'packaging/check-deb.sh build-arm64 "$@"' "${cross[@]}"
deb=$PWD/$(ls build-arm64/vesk_*_arm64.deb)
$check || { echo "Built $deb in $((SECONDS - started)) s"; exit 0; }
echo "$deb" >&"$package"

# The test programs under QEMU, one at a time for each core; the children
# they start that are arm64 programs too run under it through binfmt_misc.
# A test function that skips fails its program, as on amd64.
tests() {
    emulated "$build_lower" -- in_root "$build_root" \
        "ctest --test-dir build-arm64 --output-on-failure --no-tests=error -V -j $(nproc)" \
        >build-arm64/tests.log 2>&1 || { tail -n 80 build-arm64/tests.log; return 1; }
    grep -E 'tests passed' build-arm64/tests.log
    local qt_tests functions passes
    qt_tests=$(grep -cE '^[0-9]+: Totals: ' build-arm64/tests.log)
    functions=$(grep -oE '^[0-9]+: PASS   : [A-Za-z0-9_]+::[A-Za-z0-9_]+' build-arm64/tests.log | sort -u | wc -l)
    passes=$(grep -cE '^[0-9]+: PASS   : ' build-arm64/tests.log)
    echo "$qt_tests Qt Test programs, $functions test functions, $passes passes (each data row counted)"
}
step "The test suite under QEMU (build-arm64/tests.log)" tests
wait "$fresh"
fresh_root=$work/fresh/root

step "The installed vesk on an Xvfb: shown, closed" scripts/xsession.py --title "$title" --timeout 120 -- \
    bash -c 'emulated "$1" -- in_root "$2" vesk' shows "$build_lower" "$fresh_root"

# screenshot BUILD_ROOT ROOT PNG: on this display, the installed vesk with 144
# typed and "Calculer" pressed, photographed; then "Quitter", which must end
# it with status 0. The frequency box has the focus, and the tab order
# goes on to "Calculer" and "Quitter".
screenshot() {
    emulated "$1" -- in_root "$2" vesk &
    local vesk=$! window status=0
    window=$(timeout 120 xdotool search --sync --onlyvisible --name "^$title\$" | head -n 1)
    xdotool windowfocus --sync "$window"
    xdotool type --delay 100 144
    xdotool key --delay 100 Tab space
    sleep 2
    import -window "$window" "$3"
    xdotool key --delay 100 Tab space
    timeout 30 tail --pid="$vesk" -f /dev/null || { echo "vesk did not end after Quitter"; return 1; }
    wait "$vesk" || status=$?
    [ "$status" -eq 0 ] || { echo "vesk ended with status $status"; return 1; }
    echo "$3: vesk at 144 MHz; Quitter ended it with status 0"
}
export -f screenshot
export title
step "The installed vesk at 144 MHz, photographed" scripts/xsession.py --run -- \
    bash -c 'screenshot "$@"' screenshot "$build_lower" "$fresh_root" "$PWD/build-arm64/vesk-arm64-144.png"
echo "The arm64 package built, tested under QEMU and installed in $((SECONDS - started)) s: $deb"
