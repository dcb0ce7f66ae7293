#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the release of the commit this clone is at, every edition of it and
# their sums, in dist/vesk-<version>/:
#   vesk-<version>.tar.gz         the source, what git archive gives for the commit
#   vesk_<version>_amd64.deb      the Debian package, for Debian 12 and later
#   vesk_<version>_arm64.deb      the same for arm64: a Raspberry Pi's 64-bit Raspberry Pi OS
#   vesk-<version>-win64.zip      the portable Windows folder
#   vesk-<version>-setup.exe      the Windows installer
#   vesk-<version>-web.zip        the web site, build-web/site/ as the folder vesk-<version>-web
#   vesk_<version>_<arch>.buildinfo  the record of each package's build, as Debian's .buildinfo
#   vesk-release-key.asc          the public key that signs the release, where one does
#   apt/                          an apt repository of the two packages, its Release signed
#   SHA256SUMS                    the SHA-256 sum of each file, as sha256sum -c reads them
#   SHA256SUMS.asc                its detached OpenPGP signature, where a key signs it
# The same commit gives the same bytes wherever the clone, whoever builds it
# and whenever: every time stamp is the commit's (SOURCE_DATE_EPOCH), no
# build folder's path is left in a binary, and every archive lists its files
# in the order of their names. A tree with uncommitted changes is refused.
#
# In a folder unpacked from a release's source archive, which has no git,
# the archive is named: its commit's time is the release's, and the folder
# must hold what it holds.
#
# usage: [VESK_BUILT_AMD64=DIR] [VESK_BUILT_ARM64=DIR] [VESK_BUILT_WINDOWS=DIR] [VESK_BUILT_WEB=DIR]
#        scripts/release.sh [SOURCE_ARCHIVE]     (as root: the arm64 package is built in a Debian root)
# The packages' maintainer is DEBFULLNAME <DEBEMAIL>, which must be set.
# Each edition is built afresh in its usual build folder (build-deb,
# build-arm64, build-windows, build-web); the Windows Qt and the arm64 build
# root come from the project's cache, or are made there first.
# An edition already built from this commit, as CI's earlier steps leave
# them, is taken instead from the build folder that its variable names, and
# not built again: VESK_BUILT_AMD64 and VESK_BUILT_ARM64 a folder holding
# the package vesk_<version>_<architecture>.deb, VESK_BUILT_WINDOWS one
# holding vesk-<version>-win64.zip and vesk-<version>-setup.exe, and
# VESK_BUILT_WEB one holding the site in site/, as build-web.sh leaves them.
# The release is signed with the key that VESK_SIGNING_KEY or
# VESK_SIGNING_KEY_FILE names (scripts/signing.sh); with neither, it is the
# same release unsigned, without the key, the signature, nor the apt
# repository's InRelease and Release.gpg.
# The release is then checked (scripts/check-release.sh): every file of it,
# each what it says, and its sums.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source scripts/signing.sh
require_packages git zip unzip gnupg apt-utils

fail() { echo "$*" >&2; exit 1; }

# The keyring of a key file, which lives only as long as the release is made.
scratch="" gnupg=""
trap 'signing_end; rm -rf --one-file-system ${scratch:+"$scratch"} ${gnupg:+"$gnupg"}' EXIT
gnupg=$(mktemp -d)
signing_begin "$gnupg" || exit 1

if [ -z "${VESK_BUILT_ARM64:-}" ] && [ "$(id -u)" -ne 0 ]; then
    fail "A release builds the arm64 package in a Debian root: run it as root."
fi
if { [ -z "${VESK_BUILT_AMD64:-}" ] || [ -z "${VESK_BUILT_ARM64:-}" ]; } \
    && { [ -z "${DEBFULLNAME:-}" ] || [ -z "${DEBEMAIL:-}" ]; }; then
    fail "A release names its maintainer: set DEBFULLNAME and DEBEMAIL."
fi

version=$(project_version)
name=vesk-$version
dist=dist/$name
source_archive=$PWD/$dist/$name.tar.gz

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    [ $# -eq 0 ] || fail "usage: scripts/release.sh (in a clone; a source archive only where there is no git)"
    changes=$(git status --porcelain --untracked-files=normal)
    [ -z "$changes" ] || fail "The tree has uncommitted changes; a release is made from a commit alone. Commit or set aside:
$changes"
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
    commit=$(git rev-parse HEAD)
    rm -rf --one-file-system "$dist"
    mkdir -p "$dist"
    git archive --format=tar.gz --prefix="$name/" -o "$source_archive" HEAD
else
    [ $# -eq 1 ] || fail "usage: scripts/release.sh SOURCE_ARCHIVE (here, with no git, the archive $name.tar.gz this folder was unpacked from)"
    [ -f "$1" ] || fail "$1: no such file."
    given=$(realpath "$1")
    # git reads only the first header: gzip is then cut short.
    commit=$( { gzip -dc "$given" 2>/dev/null || true; } | git get-tar-commit-id) \
        || fail "$1 is not an archive that git archive made."
    # git archive gives every entry the commit's time.
    SOURCE_DATE_EPOCH=$(date -u +%s -d "$(TZ=UTC0 tar -tvzf "$given" --full-time | awk 'NR == 1 { print $4 "T" $5 "Z" }')")
    scratch=$(mktemp -d)
    tar -xzf "$given" -C "$scratch"
    [ -d "$scratch/$name" ] || fail "$1 does not hold $name/: it is not this version's source."
    # Every file of the archive is here as it is there, and no other but
    # the build folders and dist/.
    listed=$(cd "$scratch/$name" && find . \( -type f -o -type l \) -print | LC_ALL=C sort)
    present=$(find . \( -path './build*' -o -path ./dist \) -prune -o \( -type f -o -type l \) -print | LC_ALL=C sort)
    [ "$listed" = "$present" ] || fail "This folder does not hold the files $1 holds:
$(diff <(echo "$listed") <(echo "$present") | grep '^[<>]')"
    while read -r file; do
        cmp -s "$scratch/$name/$file" "$file" || fail "$file is not as $1 has it."
    done <<<"$listed"
    rm -rf --one-file-system "$dist"
    mkdir -p "$dist"
    cp "$given" "$source_archive"
fi
export SOURCE_DATE_EPOCH
echo "Release $version of $commit, its time $(date -u -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M:%S UTC')"

# take FILE: FILE, which a build made, into the release.
take() {
    [ -f "$1" ] || fail "The build did not make $1."
    cp "$1" "$dist/"
}

# built VARIABLE WHAT: whether VARIABLE names a build folder to take WHAT from.
built() {
    [ -n "${!1:-}" ] || return 1
    [ -d "${!1}" ] || fail "$1=${!1}: no such folder."
    echo "== $2: taken from ${!1}, as built there"
}

if ! built VESK_BUILT_AMD64 "The Debian package for amd64"; then
    echo "== The Debian package for amd64"
    rm -rf --one-file-system build-deb
    packaging/check-deb.sh build-deb
fi
take "${VESK_BUILT_AMD64:-build-deb}/vesk_${version}_amd64.deb"

if ! built VESK_BUILT_ARM64 "The Debian package for arm64"; then
    echo "== The Debian package for arm64"
    rm -rf --one-file-system build-arm64
    scripts/build-arm64.sh
fi
take "${VESK_BUILT_ARM64:-build-arm64}/vesk_${version}_arm64.deb"

if ! built VESK_BUILT_WINDOWS "The Windows zip and installer"; then
    echo "== The Windows zip and installer"
    rm -rf --one-file-system build-windows
    VESK_SOURCE_ARCHIVE=$source_archive scripts/build-windows.sh
else
    # A Windows build of another commit, or of uncommitted changes, carries
    # another source, which names another commit or none.
    built_commit=$(unzip -p "$VESK_BUILT_WINDOWS/$name-win64.zip" "$name-win64/source/$name.tar.gz" 2>/dev/null \
                       | { gzip -dc 2>/dev/null || true; } | git get-tar-commit-id 2>/dev/null || true)
    [ "$built_commit" = "$commit" ] \
        || fail "VESK_BUILT_WINDOWS=$VESK_BUILT_WINDOWS: its zip's source is of ${built_commit:-no commit}, not of $commit."
fi
take "${VESK_BUILT_WINDOWS:-build-windows}/$name-win64.zip"
take "${VESK_BUILT_WINDOWS:-build-windows}/$name-setup.exe"

if ! built VESK_BUILT_WEB "The web site"; then
    echo "== The web site"
    rm -rf --one-file-system build-web
    scripts/build-web.sh
fi
# The site is zipped from a copy, whose times and permissions the zip sets:
# the build folder is left as its build made it.
site=${VESK_BUILT_WEB:-build-web}/site
[ -d "$site" ] || fail "The build did not make $site/."
rm -rf --one-file-system build-release
mkdir build-release
cp -r "$site" "build-release/$name-web"
# The page's nec2c.wasm is nec2c's, under the GNU GPL as nec2c.exe is: the
# zip carries nec2c's licence and Debian's copyright file, and its source as
# Debian ships it beside this release's own, as the Windows zip does.
nec2c_fetched=${VESK_BUILT_WEB:-build-web}/nec2c-source
compgen -G "$nec2c_fetched/nec2c_*.dsc" >/dev/null || fail "The web build left no nec2c source in $nec2c_fetched/."
mkdir "build-release/$name-web/licences" "build-release/$name-web/source"
cp "$nec2c_fetched"/nec2c-*/COPYING "build-release/$name-web/licences/nec2c-GPL-3.0.txt"
cp "$nec2c_fetched"/nec2c-*/debian/copyright "build-release/$name-web/licences/nec2c-copyright.txt"
cp "$source_archive" "$nec2c_fetched"/nec2c_*.dsc "$nec2c_fetched"/nec2c_*.tar.* "build-release/$name-web/source/"
reproducible_zip "build-release/$name-web" "$dist/$name-web.zip"
rm -rf --one-file-system build-release

# buildinfo ARCHITECTURE FOLDER: the .buildinfo of the package for
# ARCHITECTURE that FOLDER holds, in Debian's format (deb-buildinfo(5)):
# its sum, and every package of the system that built it, as that build
# recorded them. Its Build-Date is the packages' own time, SOURCE_DATE_EPOCH,
# so that the same build gives the same record.
buildinfo() {
    local architecture=$1 deb=$dist/vesk_${version}_$1.deb recorded=$2/installed-packages
    [ -s "$recorded" ] || fail "$2 has no record of the system that built its package ($recorded)."
    {
        echo "Format: 1.0"
        echo "Source: vesk"
        echo "Binary: vesk"
        echo "Architecture: $architecture"
        echo "Version: $version"
        echo "Checksums-Sha256:"
        echo " $(sha256sum <"$deb" | cut -d' ' -f1) $(stat -c %s "$deb") $(basename "$deb")"
        echo "Build-Origin: Debian"
        echo "Build-Architecture: amd64"
        [ "$architecture" = amd64 ] || echo "Host-Architecture: $architecture"
        echo "Build-Date: $(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")"
        echo "Installed-Build-Depends:"
        sed 's/^/ /; $!s/$/,/' "$recorded"
        echo "Environment:"
        echo " LANG=\"C.UTF-8\""
        echo " SOURCE_DATE_EPOCH=\"$SOURCE_DATE_EPOCH\""
    } >"$dist/vesk_${version}_$architecture.buildinfo"
}
echo "== The record of the two packages' builds, vesk_${version}_amd64.buildinfo and vesk_${version}_arm64.buildinfo"
buildinfo amd64 "${VESK_BUILT_AMD64:-build-deb}"
buildinfo arm64 "${VESK_BUILT_ARM64:-build-arm64}"

if [ -n "$signing_key" ]; then
    echo "== Signed with the key $signing_key; its public part is $dist/vesk-release-key.asc"
    signing_public_key "$dist/vesk-release-key.asc"
else
    echo "== The release is unsigned: neither VESK_SIGNING_KEY nor VESK_SIGNING_KEY_FILE names a key."
fi
echo "== The apt repository of the two packages, $dist/apt/"
apt_repository "$dist/apt" "$dist/vesk_${version}_amd64.deb" "$dist/vesk_${version}_arm64.deb"

(cd "$dist" && LC_ALL=C sha256sum -- vesk* >SHA256SUMS)
[ -z "$signing_key" ] || sign_detached "$dist/SHA256SUMS" "$dist/SHA256SUMS.asc"
echo "The release is in $dist/:"
ls -l "$dist"
cat "$dist/SHA256SUMS"
scripts/check-release.sh "$dist"
