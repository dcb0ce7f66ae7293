# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the scripts that build in Debian roots of their own: where the
# roots come from, and how a command runs in one.

# The Debian mirror that roots are made from: VESK_DEBIAN_MIRROR, or the
# first one this machine's apt sources name.
debian_mirror() {
    local mirror=${VESK_DEBIAN_MIRROR:-$(
        { grep -h '^URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}'
          grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | awk '{print $2}'; } \
        | grep -E '/debian/?$' | head -n 1 || true)}
    [ -n "$mirror" ] || { echo "No Debian mirror found; set VESK_DEBIAN_MIRROR." >&2; return 1; }
    echo "$mirror"
}

# as_root_in_namespaces WHAT SCRIPT MOUNT_POINT [ARGUMENT...]: runs SCRIPT
# --inside ARGUMENT... instead of this process, as root, in a PID namespace
# that the kernel empties as soon as it ends, even by SIGKILL, and a mount
# namespace of its own, with no display or session bus, and the Debian mirror
# in VESK_DEBIAN_MIRROR. MOUNT_POINT, an empty folder of the checkout's, is
# made for the script to mount its tmpfs on. WHAT is what the script does,
# for the one who is not root.
as_root_in_namespaces() {
    local what=$1 script=$2 mount_point=$3
    shift 3
    if [ "$(id -u)" -ne 0 ]; then
        echo "$what: run it as root." >&2
        exit 1
    fi
    local mirror
    mirror=$(debian_mirror)
    mkdir -p "$mount_point"
    exec unshare --mount --propagation private --pid --fork --kill-child --mount-proc \
        env -u DISPLAY -u XAUTHORITY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS \
        VESK_DEBIAN_MIRROR="$mirror" "$script" --inside "$@"
}

# in_root [HOW] ROOT COMMAND [ARGUMENT...]: runs the shell command as root in
# ROOT, from the clone (or /srv, in a root that has none), with a plain
# environment (and the display it was given, if any, the package's
# maintainer and home page, and the time SOURCE_DATE_EPOCH that the build
# writes), in namespaces of its own; the command stops at
# its first failure. The ARGUMENTs are the command's "$1" and on: what comes
# from a caller's variables goes there, never into the command's text.
# HOW is where people build and test:
#   (none)           the root is a mount point of its own, as on a real system
#                    or in a schroot, so that what runs there can make mounts
#                    private (the Xvfb of the tests does);
#   --plain          a plain chroot, as pbuilder makes: the root is a folder;
#   --no-sys-admin   as in a container that withholds CAP_SYS_ADMIN (Docker's
#                    default): no mount, no namespace can be made there.
in_root() {
    local how=""
    case $1 in --plain | --no-sys-admin) how=$1; shift ;; esac
    local bind='mount --rbind "$1" "$1" && ' drop=()
    [ "$how" = --plain ] && bind=""
    [ "$how" = --no-sys-admin ] && drop=(setpriv --bounding-set=-sys_admin --inh-caps=-sys_admin)
    unshare --mount --pid --fork --kill-child --mount-proc="$1/proc" \
        bash -c "$bind"'exec "${@:2}"' in_root "$1" "${drop[@]}" \
        chroot "$1" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 ${DISPLAY:+"DISPLAY=$DISPLAY"} \
        ${VESK_HOMEPAGE_URL:+"VESK_HOMEPAGE_URL=$VESK_HOMEPAGE_URL"} \
        ${DEBFULLNAME:+"DEBFULLNAME=$DEBFULLNAME"} ${DEBEMAIL:+"DEBEMAIL=$DEBEMAIL"} \
        ${SOURCE_DATE_EPOCH:+"SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH"} \
        /bin/bash -euo pipefail -c "cd /srv/vesk 2>/dev/null || cd /srv; $2" in_root "${@:3}" </dev/null
}

# Roots kept in the project's cache, for the scripts that reuse them: each
# sets cache, the cache's folder for its roots, work, the tmpfs where a
# run's changes to them go, and debs_lock and debs_waited, the lock of the
# downloaded packages in the cache and what waiting for it is.

# cached_root VARIABLE NAME MAKER [ARGUMENT...]: sets VARIABLE to the path of
# the root that MAKER makes with these arguments, made first into the cache
# when it is not there. Its name carries a hash of MAKER's text and
# arguments, so that a changed recipe or package list makes another root.
# One run at a time makes a root of a name, under the name's lock: another
# run that needs it meanwhile waits, and then finds it made.
cached_root() {
    local variable=$1 name=$2 maker=$3
    shift 3
    local key root
    key=$( { declare -f "$maker"; printf '%s\n' "$@"; } | sha256sum | cut -c1-12)
    root=$cache/$name-$key
    [ -e "$root/etc/debian_version" ] \
        || locked "$cache/$name.lock" "the $name that another run is making in $cache" \
            make_cached_root "$root" "$name" "$maker" "$@"
    printf -v "$variable" %s "$root"
}
make_cached_root() {
    local root=$1 name=$2 maker=$3 scratch
    shift 3
    [ ! -e "$root/etc/debian_version" ] || return 0
    # Holding the lock, no root of the name is being made: any scratch folder
    # of the name is what a run that was stopped left.
    find "$cache" -mindepth 1 -maxdepth 1 -name ".$name-*" -exec rm -rf --one-file-system {} +
    echo "Making the $name once, into $root"
    # Made beside its place in the cache and renamed into it only when
    # complete: a run that is stopped leaves no half root to be used.
    scratch=$(mktemp -d "$cache/.$name-XXXXXX")
    local status
    set +e
    locked "$debs_lock" "$debs_waited" logged "$scratch/log" "$maker" "$scratch/root" "$@"
    status=$?
    set -e
    [ "$status" -eq 0 ] || { tail -n 40 "$scratch/log"; rm -rf --one-file-system "$scratch"; return 1; }
    mv -T "$scratch/root" "$root"
    rm -rf --one-file-system "$scratch"
}

# logged LOG COMMAND...: the command, its output in LOG.
logged() {
    "${@:2}" >"$1" 2>&1
}

# overlay NAME LOWER: a root whose files are LOWER's, with every change on
# the tmpfs; prints its path.
overlay() {
    local at=$work/$1
    mkdir -p "$at/upper" "$at/work" "$at/root"
    mount -t overlay "vesk-$1" -o "lowerdir=$2,upperdir=$at/upper,workdir=$at/work" "$at/root"
    echo "$at/root"
}

# emulated [ROOT] -- COMMAND...: (its scratch fifo on work) runs the command in a user namespace of its
# own, whose user and group ids are the machine's, with a binfmt_misc of its
# own in which, when ROOT is given, the QEMU that its package installed there
# runs every aarch64 program, as that package registers it. QEMU is opened
# at once (binfmt_misc's F flag), so that it runs them in any root.
emulated() {
    local registration=""
    if [ "$1" != -- ]; then
        # :name:type:offset:magic:mask:interpreter:flags, the interpreter
        # found in ROOT.
        registration=$(awk -F: -v root="$1" -v OFS=: '{ $7 = root $7; print }' \
            "$1/usr/lib/binfmt.d/qemu-aarch64.conf")
        shift
    fi
    shift
    local fifo mapped pid
    fifo=$(mktemp -u "$work/mapped-XXXXXX")
    mkfifo "$fifo"
    # Open at both ends here, the fifo never blocks this side; the command
    # inherits it, and closes it once told to go on.
    exec {mapped}<>"$fifo"
    rm "$fifo"
    unshare --user --mount --propagation private -- bash -c '
        fd=$1
        read -r -u "$fd" _
        exec {fd}<&-
        mount -t binfmt_misc vesk-binfmt /proc/sys/fs/binfmt_misc || {
            echo "FAIL: no binfmt_misc of its own for a user namespace: that takes Linux 6.7 or later" >&2
            exit 1
        }
        [ -z "$2" ] || echo "$2" >/proc/sys/fs/binfmt_misc/register
        "${@:3}"' emulated "$mapped" "$registration" "$@" &
    pid=$!
    # Once the command is in its namespace, its ids are mapped, one to one,
    # and it is told to go on.
    while [ "$(readlink "/proc/$pid/ns/user" 2>/dev/null)" = "$(readlink /proc/self/ns/user)" ]; do
        sleep 0.01
    done
    if [ -e "/proc/$pid" ]; then
        echo "0 0 4294967295" >"/proc/$pid/uid_map"
        echo "0 0 4294967295" >"/proc/$pid/gid_map"
        echo >&"$mapped"
    fi
    exec {mapped}>&-
    wait "$pid"
}
