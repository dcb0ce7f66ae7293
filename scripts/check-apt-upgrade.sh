#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Proves a release's apt repository the way its users take it: on fresh
# Debian 12 and Debian 13 amd64 roots, and the fresh Debian 12 arm64 root of
# scripts/build-arm64.sh under QEMU, the repository served on 127.0.0.1,
# the README's vesk.sources file (read from README.md itself, its URIs
# pointed at that server) and the release's key where its Signed-By names
# it, then:
#   apt-get update and apt-get install vesk give the release's version;
#   a repository of the next version whose InRelease and Release.gpg another
#     key signed is refused by apt-get update, and vesk stays as it was;
#   the next version's repository, signed by the release's key, whose
#     packages were changed after signing, is refused by apt-get upgrade,
#     and vesk stays as it was;
#   the next version's repository as the release's key signs it: apt-get
#     upgrade gives it, with nothing broken in dpkg, the desktop entry's
#     program on the PATH, and that program's window shown on a private
#     Xvfb and closed (its status 0).
# The next version is made for the run, never committed: the release's
# source archive, its project VERSION's last number one more, its amd64
# package built; the arm64 package is the release's with that Version in its
# control file, for the indexes' sake.
#
# The key that signs the next version's repository is the release's own, as
# configured for scripts/release.sh (scripts/signing.sh); the other key is
# made for the run, with no passphrase, in a scratch keyring.
#
# The fresh roots are made once with debootstrap into the project's cache,
# $VESK_CACHE/fresh/, and used through overlays whose changes are on a tmpfs
# that vanishes with the check's mount namespace; everything runs in a PID
# namespace that the kernel empties when this script ends, even by SIGKILL,
# the web server included.
#
# usage: scripts/check-apt-upgrade.sh [RELEASE_FOLDER]     (as root; dist/vesk-<version> by default)
# Every fault is a line of its own that begins with FAIL:.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source scripts/roots.sh
source scripts/signing.sh

if [ "${1:-}" != --inside ]; then
    [ "$(id -u)" -ne 0 ] || require_packages debootstrap python3 gnupg apt-utils dpkg-dev xvfb python3-xlib
    release=${1:-dist/vesk-$(project_version)}
    [ -d "$release" ] || { echo "FAIL: $release is not a release folder" >&2; exit 1; }
    as_root_in_namespaces "The upgrade check makes system roots" "$PWD/scripts/check-apt-upgrade.sh" \
        build-upgrade "$(realpath "$release")"
fi
release=$2
mirror=$VESK_DEBIAN_MIRROR
cache=$VESK_CACHE/fresh
work=$PWD/build-upgrade
# Each root's whole story stays on disk, for reading afterwards; the next
# run replaces it.
logs=$PWD/build-upgrade-logs
rm -rf --one-file-system "$logs"
mkdir "$logs"
mount -t tmpfs -o mode=0700 vesk-upgrade "$work"
mkdir -p "$cache/debs/partial"
# debootstrap's downloads there, from two runs at once, would meet.
debs_lock=$cache/debs.lock
debs_waited="the Debian packages folder $cache/debs, which another run is using"
started=$SECONDS
title="Calcul antenne VESK - Orsendil"
export -f in_root emulated
export work
# How a command runs as root in the root under test: in_root, and for the
# arm64 root, under the QEMU of the arm64 build root (build_lower).
runner=(in_root)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
stop() { echo "FAIL: $*"; exit 1; }

version=$(project_version)
next=${version%.*}.$((${version##*.} + 1))
[ -f "$release/vesk-release-key.asc" ] || stop "$release/ is unsigned: no vesk-release-key.asc"

# The keys: the release's, as configured, which must be the one the release
# gives; another, made here.
mkdir -m 700 "$work/gnupg" "$work/other"
trap 'signing_end; gpg_end "$work/other"' EXIT
signing_begin "$work/gnupg" || exit 1
[ -n "$signing_key" ] || stop "no signing key is configured (VESK_SIGNING_KEY or VESK_SIGNING_KEY_FILE)"
given=$(gpg --homedir "$work/gnupg" --batch --quiet --with-colons --show-keys "$release/vesk-release-key.asc" \
    | awk -F: '$1 == "fpr" { print $10; exit }')
[ "$given" = "$signing_key" ] || stop "the configured key $signing_key is not the release's, $given"
gpg --homedir "$work/other" --batch --quiet --pinentry-mode loopback --passphrase '' \
    --quick-gen-key "vesk upgrade check, another key" ed25519 sign never >/dev/null 2>&1 \
    || stop "no other key could be made"
other_key=$(gpg --homedir "$work/other" --batch --no-auto-check-trustdb --with-colons --list-secret-keys | awk -F: '$1 == "fpr" { print $10; exit }')

# The next version: built from the release's source, the amd64 package as
# the release's was, by the same maintainer at the same time.
source_date_epoch
echo "== vesk $next, made for the check"
begin=$SECONDS
tar -xzf "$release/vesk-$version.tar.gz" -C "$work"
source_tree=$work/vesk-$version
sed -i "/^project(vesk$/,/)/s/^\( *VERSION \)$version$/\1$next/" "$source_tree/CMakeLists.txt"
maintainer=$(dpkg-deb -f "$release/vesk_${version}_amd64.deb" Maintainer)
[ "$(cd "$source_tree" && project_version)" = "$next" ] || stop "vesk $next's source does not say version $next"
# In a subshell of its own, out of any && or ||, where errexit would not
# stop a failed cmake or cpack.
set +e
(set -e; cd "$source_tree"; build_deb build-deb -DVESK_MAINTAINER="$maintainer") >"$work/next-build.log" 2>&1
status=$?
set -e
[ "$status" -eq 0 ] || { tail -n 40 "$work/next-build.log"; stop "vesk $next was not built"; }
mkdir "$work/next"
# Whatever the package is named: the indexes say what apt makes of it.
cp "$source_tree"/build-deb/*_"${next}"_amd64.deb "$work/next/"
# with_version DEB VERSION OUT [SED]: DEB with that Version in its control
# file (and its desktop entry changed by SED, if given), as OUT.
with_version() {
    local tree=$work/unpacked
    rm -rf --one-file-system "$tree"
    dpkg-deb -R "$1" "$tree"
    sed -i "s/^Version: .*/Version: $2/" "$tree/DEBIAN/control"
    [ -z "${4:-}" ] || sed -i "$4" "$tree/usr/share/applications/fr.orsendil.Vesk.desktop"
    (cd "$tree" && find usr -type f -exec md5sum {} + | LC_ALL=C sort -k2 >DEBIAN/md5sums)
    dpkg-deb --root-owner-group -b "$tree" "$3" >/dev/null
    rm -rf --one-file-system "$tree"
}
with_version "$release/vesk_${version}_arm64.deb" "$next" "$work/next/vesk_${next}_arm64.deb"
echo "== vesk $next, made for the check: done in $((SECONDS - begin)) s"

# The repositories, each a folder that the server's vesk/ is made to be.
served=$work/served
mkdir -p "$served" "$work/repositories"
cp -a "$release/apt" "$work/repositories/release"
apt_repository "$work/repositories/next" "$work/next"/*.deb
# Another key's signature: the same indexes, InRelease and Release.gpg by it.
cp -a "$work/repositories/next" "$work/repositories/other-key"
(signing_options=(--batch --no-tty --quiet --homedir "$work/other") signing_passphrase="" signing_key=$other_key
 dists=$work/repositories/other-key/dists/$APT_SUITE
 sign_inline "$dists/Release" "$dists/InRelease"
 sign_detached "$dists/Release" "$dists/Release.gpg")
# Packages changed after signing: each one's desktop entry edited.
cp -a "$work/repositories/next" "$work/repositories/changed"
for deb in "$work/repositories/changed/pool/$APT_COMPONENT/v/vesk"/*.deb; do
    with_version "$deb" "$next" "$deb.new" 's/^Name=.*/Name=Autre chose/'
    mv "$deb.new" "$deb"
done

# Each system's apt reads its own folder of the server, SYSTEM/vesk/, so
# that the systems are checked side by side.
# serve SYSTEM REPOSITORY: SYSTEM's vesk/ is that repository from now on.
serve() { mkdir -p "$served/$1"; ln -sfn "$work/repositories/$2" "$served/$1/vesk"; }
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$served" >"$work/server.log" 2>&1 &
for _ in $(seq 100); do
    port=$(sed -n 's/^Serving HTTP on 127.0.0.1 port \([0-9]*\).*/\1/p' "$work/server.log")
    [ -z "$port" ] || break
    sleep 0.1
done
[ -n "$port" ] || stop "the web server did not start: $(cat "$work/server.log")"
uri=http://127.0.0.1:$port/SYSTEM/vesk/
echo "The repositories are served at $uri, for each SYSTEM checked"

# The README's vesk.sources: every block of it (the Debian and the Raspberry
# Pi sections give it) the same, its URIs this server.
# shellcheck disable=SC2016 # the backticks are the README's
blocks=$(awk '/^```/ { if (inside) { inside = 0; if (keep) print "--"; keep = 0 } else { inside = 1; first = 1 }; next }
              inside && first { first = 0; keep = /^Types:/ }
              inside && keep' README.md)
count=$(grep -c '^--$' <<<"$blocks" || true)
sources=$(awk '/^--$/ { exit } { print }' <<<"$blocks")
[ "$count" -ge 2 ] || stop "README.md gives the vesk.sources file $count times, not in its Debian and its Raspberry Pi sections"
[ "$(grep -v '^--$' <<<"$blocks" | sort -u | wc -l)" -eq "$(wc -l <<<"$sources")" ] \
    || stop "README.md gives vesk.sources differently in its sections"
grep -q '^URIs: ' <<<"$sources" || stop "README.md's vesk.sources has no URIs field"
key_path=$(sed -n 's/^Signed-By: *//p' <<<"$sources")
[[ "$key_path" == /* ]] || stop "README.md's vesk.sources names no key file with Signed-By: ${key_path:-(none)}"
sources=$(sed "s|^URIs: .*|URIs: $uri|" <<<"$sources")
echo "README.md's vesk.sources, as the check adds it:"
sed "s/^/    /" <<<"$sources"

# make_fresh ROOT SUITE: a minimal Debian root of SUITE, as debootstrap makes it.
make_fresh() {
    debootstrap --variant=minbase --cache-dir="$cache/debs" "$2" "$1" "$mirror"
}

# installed ROOT: the version of vesk that dpkg has installed in ROOT, if any.
installed() {
    "${runner[@]}" "$1" "dpkg-query -W -f='\${db:Status-Abbrev} \${Version}' vesk 2>/dev/null || true" \
        | sed -n 's/^ii  *//p'
}

# upgrade NAME LOWER SYSTEM: the whole story on a fresh root, an overlay
# named SYSTEM of the root LOWER.
upgrade() {
    local name=$1 root log=$logs/$3.log begin=$SECONDS status
    root=$(overlay "$3" "$2")
    mkdir -p "$root$(dirname "$key_path")"
    cp "$release/vesk-release-key.asc" "$root$key_path"
    printf '%s\n' "${sources//\/SYSTEM\///$3/}" >"$root/etc/apt/sources.list.d/vesk.sources"
    cp "$work/next.desktop" "$root/srv/"
    # apt_get COMMAND: in the root, its output in the log, its status returned.
    # The last command's output alone is also in $last.
    local last=$work/$3-last.log
    apt_get() {
        local status=0
        "${runner[@]}" "$root" "DEBIAN_FRONTEND=noninteractive apt-get -q -y $1" >"$last" 2>&1 || status=$?
        cat "$last" >>"$log"
        return "$status"
    }

    serve "$3" release
    # error: the first error that apt-get gave.
    error() { grep -m 1 '^E: ' "$last" || tail -n 1 "$last"; }
    apt_get "update --error-on=any" \
        || { fail "$name: apt-get update with README.md's vesk.sources fails on the release's repository: $(error)"; return; }
    apt_get "install vesk" || { fail "$name: apt-get install vesk fails with README.md's vesk.sources: $(error)"; return; }
    [ "$(installed "$root")" = "$version" ] || { fail "$name: apt-get install gave vesk $(installed "$root"), not $version"; return; }
    echo "$name: apt-get install vesk gives $version"

    serve "$3" other-key
    status=0
    apt_get "update --error-on=any" || status=$?
    if [ "$status" -eq 0 ]; then
        fail "$name: apt-get update takes a repository that another key signed"
    elif ! grep -q "${other_key: -16}" "$last"; then
        fail "$name: apt-get update fails on another key's repository, but not for its key: $(error)"
    fi
    apt_get upgrade || true
    [ "$(installed "$root")" = "$version" ] || fail "$name: another key's repository changed vesk to $(installed "$root")"
    echo "$name: another key's repository refused; vesk stays $(installed "$root")"

    serve "$3" changed
    apt_get "update --error-on=any" || { fail "$name: apt-get update fails on the changed packages' repository: $(error)"; return; }
    status=0
    apt_get upgrade || status=$?
    if [ "$status" -eq 0 ]; then
        fail "$name: apt-get upgrade takes packages changed after signing"
    elif ! grep -q 'Hashes of expected file' "$last"; then
        fail "$name: apt-get upgrade fails on packages changed after signing, but not for their sums: $(error)"
    fi
    [ "$(installed "$root")" = "$version" ] || fail "$name: packages changed after signing changed vesk to $(installed "$root")"
    echo "$name: the packages changed after signing refused; vesk stays $(installed "$root")"

    serve "$3" next
    if ! apt_get "update --error-on=any" || ! apt_get upgrade; then
        fail "$name: apt-get upgrade to $next fails: $(error)"
        return
    fi
    [ "$(installed "$root")" = "$next" ] \
        || { fail "$name: apt-get upgrade left vesk at $(installed "$root"), not $next; the repository offers:" \
                  "$(zcat "$work/repositories/next/dists/$APT_SUITE/$APT_COMPONENT/binary-amd64/Packages.gz" \
                     | awk '/^Package:/ { p = $2 } /^Version:/ { printf "%s %s ", p, $2 }')"; return; }
    "${runner[@]}" "$root" 'dpkg --audit && [ -z "$(dpkg -C)" ] && cmp /usr/share/applications/fr.orsendil.Vesk.desktop "$1" &&
        command -v "$(sed -n "s/^Exec=//p" /usr/share/applications/fr.orsendil.Vesk.desktop)"' \
        /srv/next.desktop >>"$log" 2>&1 \
        || fail "$name: after the upgrade, dpkg or the desktop entry is not as the package gives it"
    scripts/xsession.py --title "$title" --timeout 120 -- bash -c '"$@"' shows "${runner[@]}" "$root" vesk >>"$log" 2>&1 \
        || { tail -n 20 "$log"; fail "$name: vesk $next does not show its window, or does not end with status 0"; return; }
    echo "$name: apt-get upgrade gives $next; its desktop entry's program shows its window and ends with status 0," \
         "in $((SECONDS - begin)) s"
}
# The desktop entry that the next version's package holds, for comparing.
dpkg-deb --fsys-tarfile "$work/next/"*_amd64.deb \
    | tar -xO ./usr/share/applications/fr.orsendil.Vesk.desktop >"$work/next.desktop"
# checked NAME LOWER SYSTEM: upgrade, in the background, its lines in
# $work/SYSTEM.out, its status whether it found no fault: its own, not those
# found before it started.
checked() {
    # shellcheck disable=SC2030 # the count is the subshell's own, on purpose
    (failures=0; upgrade "$@"; [ "$failures" -eq 0 ]) >"$work/$3.out" 2>&1 &
    systems+=("$3:$!")
}
systems=()
for suite in bookworm trixie; do
    # The two fresh roots are made one at a time, the first time. In a
    # subshell of its own, out of any if, && or ||, where errexit would not
    # stop cached_root at a failed command and a root never made would be
    # checked; its path comes back in a file.
    set +e
    (set -e
     cached_root lower "fresh-$suite-root" make_fresh "$suite"
     echo "$lower" >"$work/$suite.root") >>"$logs/$suite.log" 2>&1
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
        tail -n 20 "$logs/$suite.log"
        stop "$suite: no fresh root (status $status)"
    fi
    checked "Debian $([ "$suite" = bookworm ] && echo 12 || echo 13) amd64" "$(cat "$work/$suite.root")" "$suite"
done
# The arm64 roots of the arm64 build, made there once into the cache.
if roots=$(scripts/build-arm64.sh --roots 2>&1); then
    read -r build_lower fresh_lower <<<"$(sed -n 's/^roots: //p' <<<"$roots")"
    runner=(emulated "$build_lower" -- in_root)
    checked "Debian 12 arm64 under QEMU" "$fresh_lower" arm64
else
    tail -n 20 <<<"$roots"
    fail "Debian 12 arm64: no fresh arm64 root"
fi
for system in "${systems[@]}"; do
    # shellcheck disable=SC2031 # this shell's own count, not a system's
    wait "${system##*:}" || failures=$((failures + 1))
    cat "$work/${system%%:*}.out"
done

if [ "$failures" -gt 0 ]; then
    echo "The upgrade check failed, as the FAIL lines above say, in $((SECONDS - started)) s; the logs are in $logs/." >&2
    exit 1
fi
echo "The release's apt repository installs and upgrades vesk on Debian 12 and 13, amd64 and arm64, and apt refuses" \
     "what it must, in $((SECONDS - started)) s"
