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
