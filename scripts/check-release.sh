#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks a release folder, as scripts/release.sh leaves it: that it holds
# exactly the files of the table below, no more, no fewer; that SHA256SUMS
# names each of the others once and that sha256sum -c passes; and that each
# file is what its name says: the source archive what git archive gives for
# the commit this clone is at, each package of its architecture and of this
# version, the Windows zip the folder with vesk.exe and this source, the
# installer a 64-bit NSIS program, the web zip the folder with the page,
# the key one public key and no secret, the apt repository the two packages
# with its Release signed by that key, and SHA256SUMS.asc that key's
# signature of the sums. A release without the key, its signature and the
# repository's signatures is unsigned, which the check says; where a
# signing key is configured (VESK_SIGNING_KEY or VESK_SIGNING_KEY_FILE) the
# release must be signed.
# The README's table of a release's files must name the same files.
# Every fault is named on a line of its own that begins with FAIL:.
#
# usage: scripts/check-release.sh [RELEASE_FOLDER]     (dist/vesk-<version> by default)
# Where DEBFULLNAME and DEBEMAIL are set, both packages must name that
# maintainer. Where there is no git (a folder unpacked from a source
# archive), the source archive is checked against itself only.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source scripts/signing.sh
require_packages git unzip file binutils sqv gpgv gnupg

version=$(project_version)
name=vesk-$version
release=${1:-dist/$name}

# A release's files, one a row: its name, and the check of what it is (a
# function below, with its arguments). The order is the README's.
RELEASE_FILES=(
    "$name.tar.gz            source_archive"
    "vesk_${version}_amd64.deb   debian_package amd64 x86-64"
    "vesk_${version}_arm64.deb   debian_package arm64 aarch64"
    "$name-win64.zip         windows_zip"
    "$name-setup.exe         windows_installer"
    "$name-web.zip           web_zip"
    "vesk_${version}_amd64.buildinfo   buildinfo amd64"
    "vesk_${version}_arm64.buildinfo   buildinfo arm64"
    "vesk-release-key.asc    public_key"
    "apt                     apt_repository"
    "SHA256SUMS              sums"
    "SHA256SUMS.asc          signature SHA256SUMS"
)
# The files that only a signed release has.
SIGNED_FILES=(vesk-release-key.asc SHA256SUMS.asc)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

# source_archive FILE: git archive's, of the commit, under vesk-<version>/.
source_archive() {
    local commit listed
    commit=$( { gzip -dc "$1" 2>/dev/null || true; } | git get-tar-commit-id) \
        || { fail "$1 is not an archive that git archive made"; return; }
    listed=$(tar -tzf "$1" | grep -v "^$name/" || true)
    [ -z "$listed" ] || { fail "$1 holds entries outside $name/: $(head -n 3 <<<"$listed")"; return; }
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        [ "$commit" = "$(git rev-parse HEAD)" ] \
            || { fail "$1 is the source of $commit, not of HEAD $(git rev-parse HEAD)"; return; }
        cmp -s "$1" <(git archive --format=tar.gz --prefix="$name/" HEAD) \
            || { fail "$1 is not what git archive gives for HEAD"; return; }
    fi
    ok "$1: git archive of $commit"
}

# debian_package FILE ARCHITECTURE MACHINE: the package vesk of this version
# for ARCHITECTURE, whose program is built for MACHINE (as file names it).
debian_package() {
    local field expected actual machine
    for field in Package:vesk Version:"$version" Architecture:"$2"; do
        expected=${field#*:}
        actual=$(dpkg-deb -f "$1" "${field%%:*}" 2>&1) || { fail "$1 is not a Debian package: $actual"; return; }
        [ "$actual" = "$expected" ] || { fail "$1 says ${field%%:*} $actual, not $expected"; return; }
    done
    if [ -n "${DEBFULLNAME:-}" ] && [ -n "${DEBEMAIL:-}" ]; then
        actual=$(dpkg-deb -f "$1" Maintainer)
        [ "$actual" = "$DEBFULLNAME <$DEBEMAIL>" ] \
            || { fail "$1 names the maintainer $actual, not $DEBFULLNAME <$DEBEMAIL>"; return; }
    fi
    machine=$(dpkg-deb --fsys-tarfile "$1" | tar -xO ./usr/bin/vesk | file -b -)
    grep -qF "$3" <<<"$machine" || { fail "$1's usr/bin/vesk is not for $3: $machine"; return; }
    ok "$1: vesk $version for $2"
}

# in_zip ZIP PATH WHAT: the file PATH of ZIP is as file describes WHAT.
in_zip() {
    local what
    what=$(unzip -p "$1" "$2" 2>/dev/null | file -b -)
    grep -qE "$3" <<<"$what" || { fail "$1's $2 is not $3: $what"; return 1; }
}

# only_under ZIP FOLDER: every entry of ZIP is in FOLDER/.
only_under() {
    local entries outside
    entries=$(unzip -Z1 "$1" 2>&1) || { fail "$1 is not a zip: $entries"; return 1; }
    outside=$(grep -v "^$2/" <<<"$entries" || true)
    [ -z "$outside" ] || { fail "$1 holds entries outside $2/: $(head -n 3 <<<"$outside" | paste -sd ' ')"; return 1; }
}

# windows_version WHAT: whether the Windows program on stdin, WHAT, says in
# its version resource that it is this version.
windows_version() {
    local said
    said=$(strings -el | grep -A1 -x ProductVersion | sed -n 2p)
    [ "$said" = "$version" ] || { fail "$1 says it is version ${said:-(none)}, not $version"; return 1; }
}

# windows_zip FILE: the folder vesk-<version>-win64/ with vesk.exe, a 64-bit
# Windows program, and the source archive of this release.
windows_zip() {
    local folder=$name-win64
    only_under "$1" "$folder" || return 0
    in_zip "$1" "$folder/vesk.exe" 'PE32\+ executable \(GUI\) x86-64' || return 0
    unzip -p "$1" "$folder/vesk.exe" | windows_version "$1's vesk.exe" || return 0
    cmp -s <(unzip -p "$1" "$folder/source/$name.tar.gz") "$release/$name.tar.gz" \
        || { fail "$1 does not carry $name.tar.gz, the source of this release"; return; }
    ok "$1: $folder/vesk.exe and this release's source"
}

# windows_installer FILE: a 64-bit Windows program that NSIS made (its
# data begins with NSIS's signature), of this version.
windows_installer() {
    local what
    what=$(file -b "$1")
    grep -qE '^PE32\+ executable \(GUI\) x86-64' <<<"$what" \
        || { fail "$1 is not a 64-bit Windows program: $what"; return; }
    grep -qaF NullsoftInst "$1" || { fail "$1 is not an installer that NSIS made"; return; }
    # shellcheck disable=SC2094 # the name only labels what is read
    windows_version "$1" <"$1" || return 0
    ok "$1: a 64-bit NSIS installer of $version"
}

# web_zip FILE: the folder vesk-<version>-web/ with the page, its script,
# its WebAssembly and the simulation's nec2c.wasm, with nec2c's source and
# this release's.
web_zip() {
    local folder=$name-web
    only_under "$1" "$folder" || return 0
    in_zip "$1" "$folder/index.html" 'HTML document' || return 0
    in_zip "$1" "$folder/vesk.js" 'JavaScript|ASCII text|Unicode text' || return 0
    in_zip "$1" "$folder/vesk.wasm" 'WebAssembly' || return 0
    in_zip "$1" "$folder/nec2c.wasm" 'WebAssembly' || return 0
    unzip -Z1 "$1" | grep -qx "$folder/source/nec2c_.*\.dsc" \
        || { fail "$1 does not carry nec2c's source, which its nec2c.wasm is built from"; return; }
    cmp -s <(unzip -p "$1" "$folder/source/$name.tar.gz") "$release/$name.tar.gz" \
        || { fail "$1 does not carry $name.tar.gz, the source of this release"; return; }
    ok "$1: $folder/ with index.html, vesk.js, vesk.wasm, nec2c.wasm and their sources"
}

# sums FILE: each of the other files named once, nothing else, and the sums right.
sums() {
    local named expected output
    named=$(sed 's/^[0-9a-f]\{64\} [ *]//' "$1" | LC_ALL=C sort)
    expected=$(printf '%s\n' "${names[@]}" | grep -vxF -e "$(basename "$1")" -e SHA256SUMS.asc -e apt | LC_ALL=C sort)
    [ "$named" = "$expected" ] || { fail "$1 does not name each file once:
$(diff <(echo "$expected") <(echo "$named") | grep '^[<>]' | sed 's/^</  not named:/; s/^>/  named, not expected or twice:/')"; return; }
    output=$(cd "$(dirname "$1")" && sha256sum -c --strict "$(basename "$1")" 2>&1) \
        || { fail "$1: sha256sum -c fails:
$(grep -v ': OK$' <<<"$output")"; return; }
    ok "$1: $(wc -l <<<"$expected") sums, sha256sum -c passes"
}

# A keyring of the release's key, for gpgv, and gpg's scratch home.
keys=$(mktemp -d)
trap 'signing_end; gpg_end "$keys"; rm -rf --one-file-system "$keys"' EXIT
chmod 700 "$keys"
# The configured signing key's fingerprint, which the release's key must
# have: a release signed again, all through, by another key is not this
# maker's.
configured_key=
if [ -n "${VESK_SIGNING_KEY:-}${VESK_SIGNING_KEY_FILE:-}" ]; then
    mkdir -m 700 "$keys/configured"
    signing_begin "$keys/configured" || { fail "the configured signing key could not be read"; exit 1; }
    configured_key=$signing_key
fi

# buildinfo FILE ARCHITECTURE: the record of the package's build, in
# Debian's .buildinfo format, whose sum is the release's package's, and
# which names the packages of the system that built it.
buildinfo() {
    local deb=vesk_${version}_$2.deb field
    for field in Format Source Binary Architecture Version Checksums-Sha256 Build-Origin \
                 Build-Architecture Build-Date Installed-Build-Depends Environment; do
        grep -q "^$field:" "$1" || { fail "$1 has no field $field"; return; }
    done
    grep -qx "Architecture: $2" "$1" && grep -qx "Version: $version" "$1" \
        || { fail "$1 is not of vesk $version for $2"; return; }
    grep -qx " $(sha256sum <"$release/$deb" | cut -d' ' -f1) $(stat -c %s "$release/$deb") $deb" "$1" \
        || { fail "$1 does not give the sum of $deb"; return; }
    grep -qE '^ (libqt6core6(t64)?(:arm64)?|g\+\+) \(= ' "$1" || { fail "$1 names neither Qt nor the compiler"; return; }
    ok "$1: the build of $deb, with $(sed -n '/^Installed-Build-Depends:/,/^[^ ]/p' "$1" | grep -c '^ ') packages"
}

# public_key FILE: one OpenPGP public key, and nothing secret.
public_key() {
    local listed fingerprint
    ! grep -q 'PRIVATE KEY BLOCK' "$1" || { fail "$1 holds a secret key"; return; }
    listed=$(gpg --homedir "$keys" --batch --quiet --with-colons --show-keys "$1" 2>&1) \
        || { fail "$1 is not an OpenPGP key: $(head -n 1 <<<"$listed")"; return; }
    [ "$(grep -c '^pub:' <<<"$listed")" -eq 1 ] || { fail "$1 does not hold one public key"; return; }
    gpg --homedir "$keys" --batch --quiet --dearmor <"$1" >"$keys/release.gpg"
    fingerprint=$(awk -F: '$1 == "fpr" { print $10; exit }' <<<"$listed")
    [ -z "$configured_key" ] || [ "$fingerprint" = "$configured_key" ] \
        || { fail "$1 is the key $fingerprint, not the configured signing key $configured_key"; return; }
    ok "$1: the public key $fingerprint"
}

# signature SIGNATURE FILE: SIGNATURE is the release key's of the release's FILE.
signature() {
    local output
    output=$(sqv --keyring "$release/vesk-release-key.asc" "$1" "$release/$2" 2>&1) \
        || { fail "$1 is not the release key's signature of $2: $(tail -n 1 <<<"$output")"; return; }
    ok "$1: $2 signed by $output"
}

# apt_repository FOLDER: dists/ and pool/, each package of the release in
# pool/ as it is in the release and named by its architecture's index, the
# indexes' sums those that Release gives, and Release signed by the
# release's key, as InRelease and as Release.gpg.
apt_repository() {
    local dists=$1/dists/$APT_SUITE architecture index filename output
    [ -f "$dists/Release" ] || { fail "$1 has no dists/$APT_SUITE/Release"; return; }
    for architecture in "${APT_ARCHITECTURES[@]}"; do
        index=$APT_COMPONENT/binary-$architecture/Packages
        [ -f "$dists/$index" ] || { fail "$1 has no index $index"; return; }
        sed -n '/^SHA256:/,/^[^ ]/p' "$dists/Release" | awk -v sum="$(sha256sum <"$dists/$index" | cut -d' ' -f1)" \
            -v size="$(stat -c %s "$dists/$index")" -v file="$index" \
            '$1 == sum && $2 == size && $3 == file { found = 1 } END { exit !found }' \
            || { fail "$1's $index is not the one its Release names"; return; }
        filename=$(awk '/^Filename: / { print $2 }' "$dists/$index")
        [ "$filename" = "pool/$APT_COMPONENT/v/vesk/vesk_${version}_$architecture.deb" ] \
            || { fail "$1's $index names ${filename:-no package}, not vesk $version for $architecture"; return; }
        cmp -s "$1/$filename" "$release/vesk_${version}_$architecture.deb" \
            || { fail "$1/$filename is not the release's vesk_${version}_$architecture.deb"; return; }
        grep -qx "SHA256: $(sha256sum <"$1/$filename" | cut -d' ' -f1)" "$dists/$index" \
            || { fail "$1's $index gives another sum for $filename"; return; }
    done
    if $signed; then
        [ -f "$keys/release.gpg" ] || { fail "$1 is signed by no key that the release has"; return; }
        output=$(gpgv --keyring "$keys/release.gpg" "$dists/InRelease" 2>&1) \
            || { fail "$1's InRelease is not signed by the release's key: $(tail -n 1 <<<"$output")"; return; }
        cmp -s <(gpg --homedir "$keys" --batch --quiet --decrypt "$dists/InRelease" 2>/dev/null) "$dists/Release" \
            || { fail "$1's InRelease does not sign its Release"; return; }
        output=$(gpgv --keyring "$keys/release.gpg" "$dists/Release.gpg" "$dists/Release" 2>&1) \
            || { fail "$1's Release.gpg is not the release key's signature of Release: $(tail -n 1 <<<"$output")"; return; }
        ok "$1: vesk $version for ${APT_ARCHITECTURES[*]}, its Release signed as InRelease and Release.gpg"
    else
        ok "$1: vesk $version for ${APT_ARCHITECTURES[*]}, unsigned"
    fi
}

names=()
for row in "${RELEASE_FILES[@]}"; do
    read -r file _ <<<"$row"
    names+=("$file")
done
# Signed where a key is configured or any file of a signature is there.
signed=false
[ -z "${VESK_SIGNING_KEY:-}${VESK_SIGNING_KEY_FILE:-}" ] || signed=true
for file in "${SIGNED_FILES[@]}" apt/dists/$APT_SUITE/InRelease apt/dists/$APT_SUITE/Release.gpg; do
    [ ! -e "$release/$file" ] || signed=true
done

# The README's table names the same files, in the same order.
# shellcheck disable=SC2016 # the backticks are the README's, not a command
readme=$(sed -n '/^## Releases/,/^## /s/^| `\([^`]*\)`.*/\1/p' README.md | sed "s/1\.0\.0/$version/g")
[ "$readme" = "$(printf '%s\n' "${names[@]}")" ] || fail "README.md's table of a release's files is not this one:
$(diff <(printf '%s\n' "${names[@]}") <(echo "$readme") | grep '^[<>]' | sed 's/^</  here:/; s/^>/  README:/')"

if [ ! -d "$release" ]; then
    fail "$release is not a folder"
    exit 1
fi
present=$(cd "$release" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort)
if ! $signed; then
    echo "ok: $release/ is unsigned: it has no key, no signature"
    for file in "${SIGNED_FILES[@]}"; do
        names=("${names[@]/#$file/}")
    done
    read -ra names <<<"${names[*]}"
fi
for file in "${names[@]}"; do
    [ -e "$release/$file" ] || fail "$release/ lacks $file"
done
while read -r file; do
    [ -z "$file" ] || fail "$release/ holds $file, which a release has not"
done < <(LC_ALL=C comm -13 <(printf '%s\n' "${names[@]}" | LC_ALL=C sort) <(echo "$present"))

for row in "${RELEASE_FILES[@]}"; do
    read -r file check arguments <<<"$row"
    # shellcheck disable=SC2086 # the row's arguments are words
    [ ! -e "$release/$file" ] || "$check" "$release/$file" $arguments
done

if [ "$failures" -gt 0 ]; then
    echo "$release/ is not a whole release: $failures faults." >&2
    exit 1
fi
echo "$release/ holds the ${#names[@]} files of release $version, each what it says."
