# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the release and its upgrade check: the release's OpenPGP key,
# the signatures made with it, and the apt repository that it signs.
#
# The key is named by configuration, never held in the checkout:
#   VESK_SIGNING_KEY=KEYID        a secret key in the caller's GnuPG keyring
#                                 (GNUPGHOME, or ~/.gnupg), which is only read;
#   VESK_SIGNING_KEY_FILE=FILE    a secret key file, imported into a keyring
#                                 of its own in a scratch folder;
#   VESK_SIGNING_PASSPHRASE_FD=N  where its passphrase, if it has one, is read
#                                 once (a file descriptor the caller opened);
#                                 otherwise gpg's own agent asks for it.
# The passphrase goes to gpg only on a file descriptor: never in a command's
# arguments, never printed.

# signing_begin SCRATCH: sets signing_key to the fingerprint of the key that
# the configuration names, or to nothing where none is named; a key file's
# keyring is made in SCRATCH (an empty folder), whose agent signing_end stops.
signing_begin() {
    signing_key="" signing_home="" signing_passphrase=""
    signing_options=(--batch --no-tty --quiet --no-auto-check-trustdb --trust-model always)
    if [ -n "${VESK_SIGNING_KEY:-}" ] && [ -n "${VESK_SIGNING_KEY_FILE:-}" ]; then
        echo "Set VESK_SIGNING_KEY or VESK_SIGNING_KEY_FILE, not both." >&2
        return 1
    fi
    if [ -n "${VESK_SIGNING_KEY_FILE:-}" ]; then
        [ -f "$VESK_SIGNING_KEY_FILE" ] || { echo "VESK_SIGNING_KEY_FILE: no such file." >&2; return 1; }
        signing_home=$(realpath "$1")
        chmod 700 "$signing_home"
        signing_options+=(--homedir "$signing_home")
        gpg "${signing_options[@]}" --import "$VESK_SIGNING_KEY_FILE" 2>/dev/null \
            || { echo "VESK_SIGNING_KEY_FILE holds no key that gpg imports." >&2; return 1; }
        signing_key=$(gpg "${signing_options[@]}" --with-colons --list-secret-keys \
            | awk -F: '$1 == "sec" { primary = 1 } $1 == "fpr" && primary { print $10; primary = 0 }')
        [ "$(wc -w <<<"$signing_key")" -eq 1 ] \
            || { echo "VESK_SIGNING_KEY_FILE must hold one secret key, not $(wc -w <<<"$signing_key")." >&2; return 1; }
    elif [ -n "${VESK_SIGNING_KEY:-}" ]; then
        # The caller's own keyring: nothing is written to it, not even gpg's
        # random seed.
        signing_options+=(--no-random-seed-file)
        signing_key=$(gpg "${signing_options[@]}" --with-colons --list-secret-keys -- "$VESK_SIGNING_KEY" 2>/dev/null \
            | awk -F: '$1 == "sec" { primary = 1 } $1 == "fpr" && primary { print $10; primary = 0 }')
        [ "$(wc -w <<<"$signing_key")" -eq 1 ] \
            || { echo "VESK_SIGNING_KEY names no single secret key of this keyring." >&2; return 1; }
    fi
    if [ -n "$signing_key" ] && [ -n "${VESK_SIGNING_PASSPHRASE_FD:-}" ]; then
        IFS= read -r signing_passphrase <&"$VESK_SIGNING_PASSPHRASE_FD" || [ -n "$signing_passphrase" ] \
            || { echo "VESK_SIGNING_PASSPHRASE_FD gave no passphrase." >&2; return 1; }
    fi
}

# signing_end: stops the agent of the scratch keyring, if one was started,
# and removes its socket folder.
signing_end() {
    [ -z "${signing_home:-}" ] || gpg_end "$signing_home"
}

# signing_gpg ARGUMENT...: gpg with the release's key as signer; the
# passphrase, where one was given, on a descriptor of its own.
signing_gpg() {
    if [ -n "$signing_passphrase" ]; then
        gpg "${signing_options[@]}" --local-user "$signing_key!" --pinentry-mode loopback \
            --passphrase-fd 3 "$@" 3<<<"$signing_passphrase"
    else
        gpg "${signing_options[@]}" --local-user "$signing_key!" "$@"
    fi
}

# sign_detached FILE SIGNATURE: SIGNATURE, FILE's ASCII-armoured detached signature.
sign_detached() {
    rm -f "$2"
    signing_gpg --armor --detach-sign --output "$2" -- "$1"
}

# sign_inline FILE SIGNED: SIGNED, FILE clear-signed (what apt reads as InRelease).
sign_inline() {
    rm -f "$2"
    signing_gpg --clearsign --output "$2" -- "$1"
}

# signing_public_key FILE: the key's public part, ASCII-armoured, only its
# signatures by itself.
signing_public_key() {
    gpg "${signing_options[@]}" --armor --export-options export-minimal --export "$signing_key" >"$1"
    [ -s "$1" ]
}

# The apt repository's one suite and component, which its .sources names.
APT_SUITE=stable
APT_COMPONENT=main
APT_ARCHITECTURES=(amd64 arm64)

# apt_repository FOLDER DEB...: FOLDER made anew, a static apt repository of
# the packages: pool/ and dists/, made by Debian's apt-ftparchive, with the
# date SOURCE_DATE_EPOCH where it is set, so that the same packages give the
# same indexes; its Release signed, as InRelease and Release.gpg, with the
# key, where there is one.
apt_repository() {
    local folder=$1 architecture dists pool
    shift
    rm -rf --one-file-system "$folder"
    dists=$folder/dists/$APT_SUITE
    pool=pool/$APT_COMPONENT/v/vesk
    mkdir -p "$folder/$pool"
    cp "$@" "$folder/$pool/"
    for architecture in "${APT_ARCHITECTURES[@]}"; do
        mkdir -p "$dists/$APT_COMPONENT/binary-$architecture"
        (cd "$folder" && apt-ftparchive --arch "$architecture" packages "$pool") \
            >"$dists/$APT_COMPONENT/binary-$architecture/Packages"
        gzip -9n -k "$dists/$APT_COMPONENT/binary-$architecture/Packages"
    done
    local date
    date=$(LC_ALL=C date -u -R ${SOURCE_DATE_EPOCH:+-d "@$SOURCE_DATE_EPOCH"})
    (cd "$dists" && apt-ftparchive \
        -o APT::FTPArchive::Release::Origin=vesk -o APT::FTPArchive::Release::Label=vesk \
        -o APT::FTPArchive::Release::Suite="$APT_SUITE" -o APT::FTPArchive::Release::Codename="$APT_SUITE" \
        -o APT::FTPArchive::Release::Architectures="${APT_ARCHITECTURES[*]}" \
        -o APT::FTPArchive::Release::Components="$APT_COMPONENT" \
        -o APT::FTPArchive::Release::Date="$date" \
        -o APT::FTPArchive::Release::Description="Calcul antenne VESK" \
        release . >Release.new && mv Release.new Release)
    if [ -n "$signing_key" ]; then
        sign_inline "$dists/Release" "$dists/InRelease"
        sign_detached "$dists/Release" "$dists/Release.gpg"
    fi
}
