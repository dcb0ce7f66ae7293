#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Proves the README's quick start and the Debian package on fresh systems:
# builds minimal Debian 12 and Debian 13 roots with debootstrap, puts a clean
# clone of this repository in each, and there runs, in this order:
#
#   Debian 12, before any package is added: ./scripts/run.sh as a user
#     without sudo, then as a user who has sudo but may not use it (both
#     must print the one apt-get line to run as root); as root,
#     ./scripts/run.sh (its window shown on a private Xvfb, then closed: the
#     program must end with status 0), then ./scripts/test.sh; both again
#     in a plain chroot, whose root is no mount point, and without
#     CAP_SYS_ADMIN, as in a container; then both as an ordinary account,
#     the packages being installed, in that clone, given to it with its build;
#   Debian 12 with the package dbus: ./scripts/test.sh, ./scripts/run.sh,
#     ./scripts/test-sanitized.sh, and packaging/check-deb.sh;
#   Debian 12, then: ./scripts/build-web.sh, the web page's site;
#   Debian 13, before any package is added: ./scripts/test.sh as root, then
#     ./scripts/run.sh, ./scripts/build-web.sh, then packaging/check-deb.sh;
#   and for each of the two, the package it built installed with apt-get in
#     a copy of its fresh root, which has never seen Qt, and started there.
#
# A skipped test fails its step, and a step that fails ends the check at once
# with the last lines of its log. What is printed is the steps, their times
# and the packages each one installed; each step's whole output is kept in
# build-fresh-logs.
#
# Nothing of a run outlives it, however it ends: everything runs in a PID
# namespace that the kernel empties as soon as this script's unshare ends,
# even by SIGKILL, and in a mount namespace of its own, where the roots are on
# a tmpfs that vanishes with the namespace: there is nothing to unmount or
# remove afterwards, and nothing of the machine's is ever under a path this
# check deletes (but for its own logs). Only the steps that open a window are
# given a display, their own Xvfb's, which keeps its locks and sockets in a
# /tmp of its own.
#
# usage: scripts/check-fresh-debian.sh       (as root)
# The Debian mirror is the first one this machine's apt sources name, or
# VESK_DEBIAN_MIRROR. The roots take about 6 GB of memory at their largest.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source scripts/roots.sh

if [ "${1:-}" != --inside ]; then
    [ "$(id -u)" -ne 0 ] || require_packages debootstrap git xvfb python3-xlib
    as_root_in_namespaces "The fresh-machine check builds system roots" "$PWD/scripts/check-fresh-debian.sh" \
        build-fresh
fi

mirror=$VESK_DEBIAN_MIRROR
work=$PWD/build-fresh
# The steps' logs stay on disk, in this checkout, for reading afterwards; the
# next run replaces them.
logs=$PWD/build-fresh-logs
rm -rf --one-file-system "$logs"
mkdir "$logs"
mount -t tmpfs -o mode=0700 vesk-fresh "$work"

title="Calcul antenne VESK - Orsendil"
started=$SECONDS

export -f in_root

installed_packages() {
    chroot "$1" dpkg-query -W -f='${Package}\n' | sort
}

# step ROOT NAME COMMAND...: runs the command (for the ROOT), times it,
# reports the packages it installed there; a failure is reported at once,
# and ends the check.
step() {
    local root=$1 name=$2
    shift 2
    local log before after new status=0 begin=$SECONDS
    log="$logs/$(tr -c 'a-zA-Z0-9' '-' <<<"$name").log"
    before=$(installed_packages "$root" 2>/dev/null || true)
    "$@" >"$log" 2>&1 || status=$?
    after=$(installed_packages "$root" 2>/dev/null || true)
    new=$(comm -13 <(echo "$before") <(echo "$after") | grep -v '^$' || true)
    if [ "$status" -eq 0 ] && grep -q -E '\*\*\*Skipped|Not Run|^SKIP   : ' "$log"; then
        echo "   a test was skipped" >>"$log"
        status=1
    fi
    local report
    report=$(printf '%-58s %s in %4d s' "$name" "$([ "$status" -eq 0 ] && echo ok || echo FAILED)" \
        $((SECONDS - begin)))
    if [ -n "$new" ]; then
        report+=$(printf ', %d packages installed\n' "$(wc -l <<<"$new")"
                  fold -s -w 100 <<<"$(tr '\n' ' ' <<<"$new")" | sed 's/^/      /')
    fi
    if [ "$status" -ne 0 ]; then
        report+=$'\n'"---- the last lines of its output ($log):"$'\n'"$(tail -n 80 "$log")"
    fi
    # One write, so that the two systems' lines do not interleave.
    printf '%s\n' "$report"
    return "$status"
}

# make_root SUITE ROOT: a fresh minbase root, a copy of it left as it is for
# installing the package later, and the clone.
make_root() {
    local suite=$1 root=$2
    debootstrap --variant=minbase "$suite" "$root" "$mirror" || return
    cp -a "$root" "$root-user" || return
    git clone -q --no-local "$PWD" "$root/srv/vesk"
}

# shows_window [HOW] ROOT COMMAND: the program that the command starts in
# ROOT (as in_root runs it) must show its window on a private Xvfb and end
# with status 0 once that window is closed. The first start builds it, hence
# the long wait.
shows_window() {
    scripts/xsession.py --title "$title" --timeout 1200 -- \
        bash -c 'in_root "$@"' in_root "$@"
}

# refused NAME ROOT: ./scripts/run.sh, as the account NAME, must stop with
# the apt-get line to run as root.
refused() {
    in_root "$2" 'runuser -u "$1" -- ./scripts/run.sh >/tmp/refused.log 2>&1 || status=$?
                  cat /tmp/refused.log
                  [ "${status:-0}" -eq 1 ] && grep -q "As root, run:" /tmp/refused.log' "$1"
}

# the_package ROOT NAME: packaging/check-deb.sh in ROOT, then its package
# installed in the untouched copy of that root, and started there.
the_package() {
    local root=$1 name=$2
    step "$root" "$name: packaging/check-deb.sh" in_root "$root" "packaging/check-deb.sh"
    cp "$root"/srv/vesk/build-deb/vesk_*.deb "$root-user/srv/"
    step "$root-user" "$name: its package installed on a fresh root" in_root "$root-user" \
        "apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q ./vesk_*.deb"
    step "$root-user" "$name: the installed vesk" shows_window "$root-user" vesk
}

bookworm() {
    local root=$work/bookworm
    step "$root" "Debian 12: fresh minbase root and clone" make_root bookworm "$root"
    step "$root" "Debian 12: a user without sudo gets the apt-get line" bash -c \
        'in_root "$1" "useradd -m newcomer" && refused newcomer "$1"' refused "$root"
    step "$root" "Debian 12: a user refused by sudo gets the same line" bash -c \
        'in_root "$1" "apt-get install -y -q --no-install-recommends sudo" && refused newcomer "$1"' \
        refused "$root"
    step "$root" "Debian 12: ./scripts/run.sh" shows_window "$root" "./scripts/run.sh"
    step "$root" "Debian 12: ./scripts/test.sh" in_root "$root" "./scripts/test.sh"
    # Where builders also build: a plain chroot, a container without
    # CAP_SYS_ADMIN, an ordinary account once root has installed the packages.
    local how where
    for how in --plain --no-sys-admin; do
        where=$([ "$how" = --plain ] && echo "in a plain chroot" || echo "without CAP_SYS_ADMIN")
        step "$root" "Debian 12 $where: ./scripts/test.sh" in_root "$how" "$root" "./scripts/test.sh"
        step "$root" "Debian 12 $where: ./scripts/run.sh" shows_window "$how" "$root" "./scripts/run.sh"
    done
    # What is checked here is the quick start run by an account that is not
    # root, not the compiling, which is the same as root's: the account is
    # given root's clone with its build, and root takes it back after.
    step "$root" "Debian 12: the clone given to an ordinary account" in_root "$root" "chown -R newcomer: ."
    step "$root" "Debian 12 as an ordinary account: ./scripts/test.sh" in_root "$root" \
        "runuser -u newcomer -- ./scripts/test.sh"
    step "$root" "Debian 12 as an ordinary account: ./scripts/run.sh" shows_window "$root" \
        "exec runuser -u newcomer -- ./scripts/run.sh"
    step "$root" "Debian 12: the clone given back to root" in_root "$root" "chown -R root: ."
    step "$root" "Debian 12: ./scripts/build-web.sh" in_root "$root" "./scripts/build-web.sh"
    step "$root" "Debian 12: the package dbus installed" in_root "$root" \
        "apt-get install -y -q --no-install-recommends dbus && test -e /var/lib/dbus/machine-id"
    step "$root" "Debian 12 with dbus: ./scripts/test.sh" in_root "$root" "./scripts/test.sh"
    step "$root" "Debian 12 with dbus: ./scripts/run.sh" shows_window "$root" "./scripts/run.sh"
    step "$root" "Debian 12 with dbus: ./scripts/test-sanitized.sh" in_root "$root" "./scripts/test-sanitized.sh"
    the_package "$root" "Debian 12"
}

trixie() {
    local root=$work/trixie
    step "$root" "Debian 13: fresh minbase root and clone" make_root trixie "$root"
    step "$root" "Debian 13: ./scripts/test.sh" in_root "$root" "./scripts/test.sh"
    step "$root" "Debian 13: ./scripts/run.sh" shows_window "$root" "./scripts/run.sh"
    step "$root" "Debian 13: ./scripts/build-web.sh" in_root "$root" "./scripts/build-web.sh"
    the_package "$root" "Debian 13"
}

export -f refused
echo "Fresh-machine check, from $mirror"
# The two systems are built side by side: while one compiles, the other
# downloads. The first to fail ends the check, and the namespace's end takes
# the other with it.
bookworm &
trixie &
for _ in 1 2; do
    wait -n || { echo "FAIL: the fresh-machine check"; exit 1; }
done
echo "Fresh-machine check passed in $((SECONDS - started)) s"
