#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Proves the README's quick start on fresh systems: builds minimal Debian 12
# and Debian 13 roots with debootstrap, puts a clean clone of this repository
# in each, and there runs the two quick-start commands exactly as written:
#
#   Debian 12, no dbus: as a user without sudo, a clear message; as root,
#     ./scripts/run.sh (its window shown on a private Xvfb, then closed: the
#     program must end with status 0), then ./scripts/test.sh;
#   Debian 12 with the package dbus: both again, the sanitized test suite,
#     and the Debian package built;
#   Debian 13: ./scripts/test.sh, then ./scripts/run.sh; and in another
#     fresh root, the package built on Debian 12 installed and started.
#
# A test that ctest skips counts as a failure here. Each step's output goes to
# a log of its own, shown when the step fails; what is printed is the steps,
# their times, and the packages each one installed. Everything runs as root,
# inside a private mount and process namespace per command, so that nothing
# started there outlives it; the roots are removed at the end.
#
# usage: scripts/check-fresh-debian.sh
# The Debian mirror is the first one this machine's apt sources name, or
# VESK_DEBIAN_MIRROR.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

if [ "$(id -u)" -ne 0 ]; then
    echo "The fresh-machine check builds system roots: run it as root." >&2
    exit 1
fi
require_packages debootstrap git xvfb python3-xlib

mirror=${VESK_DEBIAN_MIRROR:-$(
    { grep -h '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}'
      grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print $2}'; } \
    | grep -E '/debian/?$' | head -n 1 || true)}
[ -n "$mirror" ] || { echo "No Debian mirror found; set VESK_DEBIAN_MIRROR." >&2; exit 1; }

work=$(mktemp -d /var/tmp/vesk-fresh.XXXXXX)
pids=()
cleanup() {
    local pid mountpoint
    for pid in "${pids[@]}"; do
        kill -- "-$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    # The namespaces take their mounts with them; this is for any left over.
    while read -r mountpoint; do
        umount -l "$mountpoint" 2>/dev/null || true
    done < <(awk -v work="$work" 'index($2, work) == 1 {print $2}' /proc/mounts | sort -r)
    rm -rf "$work"
}
trap cleanup EXIT

title="Calcul antenne VESK - Orsendil"
started=$SECONDS

# in_root ROOT COMMAND: runs the shell command as root in ROOT, from the
# clone, with a plain environment, in namespaces of its own.
in_root() {
    unshare --mount --pid --fork --kill-child --mount-proc="$1/proc" \
        chroot "$1" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 ${DISPLAY:+DISPLAY=$DISPLAY} \
        /bin/bash -c "cd /srv/vesk && $2" </dev/null
}
export -f in_root

installed_packages() {
    chroot "$1" dpkg-query -W -f='${Package}\n' | sort
}

# step ROOT NAME COMMAND...: runs the command (for the ROOT), times it,
# reports the packages it installed there, and stops everything on failure.
step() {
    local root=$1 name=$2
    shift 2
    local log="$work/$(tr -c 'a-zA-Z0-9' '-' <<<"$name").log" before after new status=0 begin=$SECONDS
    before=$(installed_packages "$root" 2>/dev/null || true)
    "$@" >"$log" 2>&1 || status=$?
    after=$(installed_packages "$root" 2>/dev/null || true)
    new=$(comm -13 <(echo "$before") <(echo "$after") | grep -v '^$' || true)
    if [ "$status" -eq 0 ] && grep -q -E '\*\*\*Skipped|Not Run' "$log"; then
        echo "   a test was skipped" >>"$log"
        status=1
    fi
    printf '%-58s %s in %4d s' "$name" "$([ "$status" -eq 0 ] && echo ok || echo FAILED)" $((SECONDS - begin))
    if [ -n "$new" ]; then
        printf ', %d packages installed\n' "$(wc -l <<<"$new")"
        fold -s -w 100 <<<"$(tr '\n' ' ' <<<"$new")" | sed 's/^/      /'
    else
        echo
    fi
    if [ "$status" -ne 0 ]; then
        echo "---- the last lines of its output ($log):"
        tail -n 80 "$log"
        return 1
    fi
}

make_root() {
    local suite=$1 root=$2
    debootstrap --variant=minbase "$suite" "$root" "$mirror"
    git clone -q --no-local "$PWD" "$root/srv/vesk"
}

# shows_window ROOT COMMAND: the program that the command starts in ROOT
# must show its window on a private Xvfb and end with status 0 once that
# window is closed. The first start builds it, hence the long wait.
shows_window() {
    scripts/xsession.py --title "$title" --timeout 1200 -- \
        bash -c 'in_root "$@"' in_root "$1" "$2"
}

bookworm() {
    local root=$work/bookworm
    step "$root" "Debian 12: fresh minbase root and clone" make_root bookworm "$root"
    step "$root" "Debian 12: a user without sudo gets the apt-get line" in_root "$root" \
        "useradd -m newcomer || exit
         runuser -u newcomer -- ./scripts/run.sh >/tmp/no-sudo.log 2>&1; status=\$?
         cat /tmp/no-sudo.log; [ \$status -eq 1 ] && grep -q 'As root, run:' /tmp/no-sudo.log"
    step "$root" "Debian 12: ./scripts/run.sh" shows_window "$root" "./scripts/run.sh"
    step "$root" "Debian 12: ./scripts/test.sh" in_root "$root" "./scripts/test.sh"
    step "$root" "Debian 12: the package dbus installed" in_root "$root" \
        "apt-get install -y -q --no-install-recommends dbus && test -e /var/lib/dbus/machine-id"
    step "$root" "Debian 12 with dbus: ./scripts/test.sh" in_root "$root" "./scripts/test.sh"
    step "$root" "Debian 12 with dbus: ./scripts/run.sh" shows_window "$root" "./scripts/run.sh"
    step "$root" "Debian 12 with dbus: ./scripts/test-sanitized.sh" in_root "$root" "./scripts/test-sanitized.sh"
    step "$root" "Debian 12: the Debian package" in_root "$root" \
        "source scripts/common.sh && require_packages dpkg-dev file &&
         configure_and_build build '' -DVESK_MAINTAINER='fresh-machine check <$(id -un)@$(hostname)>' &&
         (cd build && cpack -G DEB)"
    cp "$root"/srv/vesk/build/vesk_*.deb "$work/"
}

trixie() {
    local root=$work/trixie
    step "$root" "Debian 13: fresh minbase root and clone" make_root trixie "$root"
    step "$root" "Debian 13: ./scripts/test.sh" in_root "$root" "./scripts/test.sh"
    step "$root" "Debian 13: ./scripts/run.sh" shows_window "$root" "./scripts/run.sh"
    # Where the package is installed as a user installs it: on a system that
    # has never seen Qt, so that its dependencies alone bring what it needs.
    step "$work/trixie-user" "Debian 13: another fresh root, for the package" \
        make_root trixie "$work/trixie-user"
}

echo "Fresh-machine check, from $mirror, in $work"
# The two systems are built side by side: while one compiles, the other
# downloads. Each in a process group of its own, which cleanup can end whole.
set -m
bookworm >"$work/bookworm.out" 2>&1 &
pids+=($!)
trixie >"$work/trixie.out" 2>&1 &
pids+=($!)
status=0
wait "${pids[0]}" || status=1
cat "$work/bookworm.out"
wait "${pids[1]}" || status=1
cat "$work/trixie.out"
pids=()
[ "$status" -eq 0 ] || { echo "FAIL: the fresh-machine check"; exit 1; }

root=$work/trixie-user
cp "$work"/vesk_*.deb "$root/srv/"
step "$root" "Debian 13: the Debian 12 package installed" in_root "$root" \
    "apt-get update -q && DEBIAN_FRONTEND=noninteractive apt-get install -y -q /srv/$(basename "$work"/vesk_*.deb)"
step "$root" "Debian 13: the installed vesk" shows_window "$root" "vesk"
echo "Fresh-machine check passed in $((SECONDS - started)) s"
