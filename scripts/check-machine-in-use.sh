#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The tests' X server on a machine in use. Its /tmp holds what such a
# machine's /tmp holds: the socket files of :0 to :3 that killed X servers
# left behind, a killed server's socket and lock on the first number the
# tests would take, a lock alone on the next, and someone else's live X
# server on the one after. Side by side, twice as root and twice as an
# ordinary account, the installed program's check (tests/install) shows the
# program's window on its own X server and closes it, and an X client of the
# C library asks its server's size: each must reach its own server, never
# one of those. Afterwards, every file of the machine's is as it was, and
# nothing of the runs' is left.
#
# That /tmp is a tmpfs of this check's own, over the machine's in a mount
# namespace whose mounts do not reach the machine: nothing of the machine's
# is touched, and everything the check starts ends with its PID namespace.
#
# usage: scripts/check-machine-in-use.sh BUILD_DIR   (as root; BUILD_DIR as
#        ./scripts/test.sh builds it)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

if [ "${1:-}" != --inside ]; then
    [ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
    [ "$(id -u)" -eq 0 ] || { echo "The check of a machine in use makes a /tmp of its own: run it as root." >&2; exit 1; }
    require_packages "${TEST_PACKAGES[@]}" xdotool
    build=$(realpath "$1")
    # A network namespace of its own too: X servers are also reached by
    # abstract socket names, which are the machine's, /tmp or not, so the
    # machine's own and other runs' servers (those of a test suite beside
    # this check) would otherwise stand on the numbers it plants its files on.
    exec unshare --mount --propagation private --pid --fork --kill-child --mount-proc --net \
        "$PWD/scripts/check-machine-in-use.sh" --inside "$build"
fi
build=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

# The check's /tmp is made at a mount point of the checkout's, given all the
# check takes from the checkout and the build, and only then moved over the
# machine's /tmp: from there on, a checkout under /tmp (a clone there, or
# CI's TMPDIR in one) is hidden, and nothing reads it, by its path or by one
# relative to it. The runs take the installed program, and the checks' own
# copies of the scripts, readable by any account wherever the checkout is.
stage=$PWD/build-machine-in-use
mkdir -p "$stage"
mount -t tmpfs -o mode=1777 machine-in-use "$stage"
first=$(/usr/bin/python3 -B -c 'import sys; sys.path.insert(0, sys.argv[1]); import xsession; print(xsession.NUMBERS[0])' \
    "$PWD/scripts")
DESTDIR=$stage/destdir cmake --install "$build" --prefix /tmp/vesk >/dev/null
mv "$stage/destdir/tmp/vesk" "$stage/vesk"
rm -r "$stage/destdir"
mkdir -p "$stage/check/scripts" "$stage/check/tests/install"
cp scripts/xsession.py "$stage/check/scripts/"
cp tests/install/check_install.py tests/install/xdgmenu.py "$stage/check/tests/install/"
mount --move "$stage" /tmp
cd /tmp
export TMPDIR=/tmp

# The machine's files.
mkdir -m 1777 /tmp/.X11-unix
dead_socket() {
    /usr/bin/python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' "/tmp/.X11-unix/X$1"
}
for number in 0 1 2 3 "$first"; do
    dead_socket "$number"
done
# A pid that no process has: beyond the kernel's largest.
dead_pid=$(( $(cat /proc/sys/kernel/pid_max) + 1 ))
printf '%10d\n' "$dead_pid" >"/tmp/.X$first-lock"
printf '%10d\n' "$dead_pid" >"/tmp/.X$((first + 1))-lock"
live=$((first + 2))
Xvfb ":$live" -screen 0 640x480x24 -nolisten tcp >/dev/null 2>&1 &
live_server=$!
for _ in $(seq 100); do
    [ -S "/tmp/.X11-unix/X$live" ] && break
    sleep 0.1
done
[ -S "/tmp/.X11-unix/X$live" ] || fail "the live X server of the check did not start on :$live"
# The X files in the machine's /tmp, each with its inode, size and time.
machine_files() {
    stat -c '%n %i %s %Y' /tmp/.X*-lock /tmp/.X11-unix/* | sort
}
before=$(machine_files)

# The runs.
mkdir -m 1777 /tmp/home
size='[ "$(xdotool getdisplaygeometry)" = "1280 1024" ] || { echo "FAIL: xdotool reached a server of $(xdotool getdisplaygeometry)"; exit 1; }'
as_root() { env -u DISPLAY -u XAUTHORITY HOME=/tmp/home/root TMPDIR=/tmp "$@"; }
as_user() {
    env -i PATH="$PATH" LANG=C.UTF-8 HOME=/tmp/home/user TMPDIR=/tmp/home/user \
        setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
}
mkdir -p /tmp/home/root /tmp/home/user
chown nobody:nogroup /tmp/home/user
runs=()
for who in as_root as_user; do
    for n in 1 2; do
        log=/tmp/home/$who-install-$n.log
        "$who" /tmp/check/tests/install/check_install.py --prefix /tmp/vesk >"$log" 2>&1 &
        runs+=("$!:$who, the installed program's check $n:$log")
        log=/tmp/home/$who-xdotool-$n.log
        "$who" /tmp/check/scripts/xsession.py --run -- bash -c "$size" >"$log" 2>&1 &
        runs+=("$!:$who, xdotool $n:$log")
    done
done
failed=0
for run in "${runs[@]}"; do
    IFS=: read -r pid what log <<<"$run"
    if wait "$pid"; then
        echo "$what: passed"
    else
        echo "$what: FAILED"
        sed 's/^/    /' "$log"
        failed=1
    fi
done
[ "$failed" -eq 0 ] || fail "a run did not reach its own X server"

after=$(machine_files)
[ "$before" = "$after" ] || fail "the machine's X files changed:"$'\n'"$(diff <(echo "$before") <(echo "$after"))"
kill -0 "$live_server" 2>/dev/null || fail "the live X server of the check has ended"
echo "The tests' X server on a machine in use: 8 runs side by side, each on its own server;" \
     "the machine's files as they were"
