# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Shared by the build scripts: installs missing Debian packages and builds.

# Installs those of the named Debian packages that are missing, as root
# directly or otherwise through sudo, where this account may use it.
require_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        # sudo asks every account for a password before it says whether the
        # account may use it at all: only one that may, by Debian's own rule
        # (the group sudo) or without a password, is sent there.
        if ! command -v sudo >/dev/null \
            || ! { id -nG | grep -qw sudo || sudo -n true 2>/dev/null; }; then
            packages_line "This account is not root and may not use sudo." "${missing[@]}"
        fi
        as_root=(sudo)
    fi
    echo "Installing the missing Debian packages: ${missing[*]}"
    apt_get update -q && apt_get install -y -q --no-install-recommends "${missing[@]}" \
        || packages_line "They could not be installed from here." "${missing[@]}"
}

# apt_get ARGUMENT...: apt-get, as require_packages runs it, waiting its turn
# while another apt-get or dpkg holds Debian's locks (another build beside
# this one, the desktop's updater) rather than failing at once. Installing
# waits by itself; apt-get update knows no such wait, and is tried again.
apt_get() {
    local errors attempt status
    errors=$(mktemp)
    for attempt in $(seq 30); do
        status=0
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$errors" || status=$?
        cat "$errors" >&2
        if [ "$status" -eq 0 ] || ! grep -q 'Could not get lock' "$errors"; then
            break
        fi
        echo "Another apt-get holds Debian's package lists; trying again in 10 s ($attempt)." >&2
        sleep 10
    done
    rm -f "$errors"
    return "$status"
}

# packages_line WHY PACKAGE...: the one line to run as root, and the end.
packages_line() {
    local why=$1
    shift
    echo "These Debian packages are missing: $*" >&2
    echo "$why As root, run:" >&2
    echo "    apt-get update && apt-get install --no-install-recommends $*" >&2
    echo "then run this script again." >&2
    exit 1
}

# Where the project keeps what it builds or fetches once, for every later
# run and clone to reuse: the Windows Qt, npm's packages.
VESK_CACHE=${VESK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vesk}

# fetch_debian_source PACKAGE INTO: the Debian source of the installed
# binary package PACKAGE, of the version it was built from, in the folder
# INTO: its .dsc and the files it names, and the tree dpkg-source unpacks.
# Through an apt of the cache's own: the machine's sources for the same
# mirror and suite that the installed package comes from, with a deb-src
# line, and lists and downloads in the cache, so that the machine's apt
# sources stay as they are. apt checks each file against the suite's signed
# index as it downloads it, and dpkg-source each file again against the
# .dsc, with a strong checksum.
fetch_debian_source() {
    local package=$1 into=$2 apt=$VESK_CACHE/apt
    local version source source_version origin uri suite_component suite component
    version=$(dpkg-query -W -f='${Version}' "$package")
    source=$(dpkg-query -W -f='${source:Package}' "$package")
    source_version=$(dpkg-query -W -f='${source:Version}' "$package")
    origin=$(apt-cache madison "$package" | awk -F' *[|] *' -v v="$version" '$2 == v { print $3; exit }')
    read -r uri suite_component _ <<<"$origin"
    suite=${suite_component%%/*}
    component=${suite_component#*/}
    if [ -z "$uri" ] || [ -z "$suite" ]; then
        echo "No apt source of $package $version found on this machine." >&2
        exit 1
    fi
    # The list, the update from it and the download, all under the lock of
    # the cache's apt folder: another run may rewrite the list and the lists
    # it fetched, never between them.
    locked "$apt.lock" "the source packages that another run is fetching into $apt" \
        fetch_source_package "$apt" "$into" "$source" "$source_version" \
        "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite $component"
    (cd "$into" && dpkg-source --require-strong-checksums -x "${source}_${source_version#*:}.dsc")
}

# fetch_nec2c_source FOLDER: Debian's own nec2c source, of the version
# installed here, fetched and unpacked afresh in FOLDER (a second or two);
# the unpacked tree in nec2c_source, its Debian version in nec2c_version.
fetch_nec2c_source() {
    local folder=$1
    nec2c_version=$(dpkg-query -W -f='${source:Version}' nec2c)
    rm -rf --one-file-system "$folder"
    mkdir -p "$folder"
    fetch_debian_source nec2c "$folder"
    nec2c_source=$folder/nec2c-${nec2c_version%-*}
}

# fetch_source_package APT INTO SOURCE VERSION LINE: downloads the source
# package into INTO with an apt of its own in APT whose only source is LINE.
fetch_source_package() {
    local apt=$1 into=$2 source=$3 source_version=$4 line=$5
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
    echo "$line" >"$apt/sources.list"
    local apt_options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
                       -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
                       -o "APT::Sandbox::User=$(id -un)")
    apt-get "${apt_options[@]}" -q update
    (cd "$into" && apt-get "${apt_options[@]}" -q --download-only source "$source=$source_version")
}

# gpg_end HOME: stops the agents of the keyring in HOME and removes their
# socket folder: where /run/user/UID exists, GnuPG makes it there, under a
# hash of HOME, and stopping the agents leaves it.
gpg_end() {
    gpgconf --homedir "$1" --kill all 2>/dev/null || true
    gpgconf --homedir "$1" --remove-socketdir 2>/dev/null || true
}

# locked LOCK WHAT COMMAND...: runs the command (a function of this shell's
# as well) holding LOCK, the lock file of one of the cache's shared folders,
# which two runs of one account, two clones or two CI runs side by side, may
# not fill or use at once. A run that finds it held says in one line that it
# waits, for WHAT, and waits its turn. The kernel frees the lock with the
# last process holding it, however the run ends: nothing stays locked. The
# command may take other locks, never this one again: it would wait for itself.
# It runs in a subshell with errexit on, so that a function stops at its
# first failing command: its variables do not reach the caller. Bash ignores
# errexit in a whole && or || list but its last command, however deep: a
# caller that handles locked's failure takes its status after set +e, never
# with || or if.
locked() {
    local - lock=$1 what=$2 fd status
    shift 2
    mkdir -p "$(dirname "$lock")"
    exec {fd}>"$lock"
    if ! flock -n "$fd"; then
        echo "Waiting for $what ($lock)."
        flock "$fd"
    fi
    set +e
    (set -e; "$@")
    status=$?
    exec {fd}>&-
    return "$status"
}

# What building the calculator and its tests takes.
BUILD_PACKAGES=(cmake make g++ qt6-base-dev)
# And running it: Qt's own texts (the edit menu, the print dialog) in French,
# and the NEC-2 engine that simulates the antenna.
RUN_PACKAGES=("${BUILD_PACKAGES[@]}" qt6-translations-l10n nec2c)
# And running the tests: the window tests lay the window out in DejaVu Sans;
# the number tests make a French C locale from the sources in locales; the
# installation test validates the desktop files, finds the entry's place in
# GNOME's and LXDE's menus from their menu files (gnome-menus, lxmenu-data)
# and closes the installed program's window on an Xvfb of its own, once
# inside a private session bus;
# the program's end is also tested under Wayland, on a headless weston; Qt's
# French texts come from Qt's translations, and the printed sheet is read
# back with poppler's pdftotext and pdftoppm; before Qt 6.8, what a screen
# reader is told is heard on an accessibility bus (at-spi2-core), which
# dbus-send says a screen reader listens on; the simulation's tests run the
# beam and a dipole through NEC-2, as Debian's nec2c computes them.
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" fonts-dejavu-core locales desktop-file-utils appstream xvfb
               python3-xlib dbus-daemon weston qt6-wayland qt6-translations-l10n poppler-utils
               at-spi2-core dbus-bin gnome-menus lxmenu-data nec2c)

# The time that every archive, package and time stamp a build makes carries:
# SOURCE_DATE_EPOCH when it is set, otherwise that of the commit the clone is
# at, so that a commit gives the same bytes whenever it is built (Debian's
# reproducible builds); exported for the tools that read it (dpkg, cpack,
# MinGW's linker, rcc).
source_date_epoch() {
    if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git rev-parse --git-dir >/dev/null 2>&1; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
    fi
    [ -z "${SOURCE_DATE_EPOCH:-}" ] || export SOURCE_DATE_EPOCH
}

# project_version: the program's version, from its one place, the project's
# VERSION in CMakeLists.txt.
project_version() {
    local version
    version=$(sed -n '/^project(vesk$/,/)/s/^ *VERSION \([0-9.]*\)$/\1/p' CMakeLists.txt)
    [ -n "$version" ] || { echo "No VERSION found in CMakeLists.txt's project(vesk ...)." >&2; return 1; }
    echo "$version"
}

# reproducible_zip FOLDER ZIP: ZIP holds FOLDER under its own name, the same
# bytes for the same files: its entries in the order of their names, each
# with the time SOURCE_DATE_EPOCH where it is set (a zip's times are local
# times: UTC's), files readable and folders open to all, and no field but
# the name's, the time's and the permissions' (zip -X: no owner, no other
# time).
reproducible_zip() {
    local parent name zip
    parent=$(dirname "$1") name=$(basename "$1") zip=$(realpath -m "$2")
    rm -f "$zip"
    (cd "$parent" || exit
     find "$name" -type d -exec chmod 755 {} +
     find "$name" -type f -exec chmod 644 {} +
     [ -z "${SOURCE_DATE_EPOCH:-}" ] || find "$name" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
     find "$name" | LC_ALL=C sort | TZ=UTC0 zip -q -X -@ "$zip")
}

# configure_and_build DIR [TARGET] [CMAKE OPTION...]
configure_and_build() {
    local dir=$1 target=$2
    shift 2
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$dir" --parallel "$(nproc)" ${target:+--target "$target"}
}

# build_deb DIR [CMAKE OPTION...]: the Debian package built in DIR with
# those options, its path in deb. Its maintainer is DEBFULLNAME <DEBEMAIL>
# when they are set, as for Debian's own tools; otherwise, for a check, the
# account that builds it on this machine. Its home page, if the program has
# one, is VESK_HOMEPAGE_URL. Its times are SOURCE_DATE_EPOCH's, the commit's.
build_deb() {
    local dir=$1 user
    shift
    user=$(id -un)
    source_date_epoch
    configure_and_build "$dir" "" -DBUILD_TESTING=OFF \
        -DVESK_MAINTAINER="${DEBFULLNAME:-$user} <${DEBEMAIL:-$user@$(hostname -f 2>/dev/null || hostname)}>" \
        -DVESK_HOMEPAGE_URL="${VESK_HOMEPAGE_URL:-}" "$@"
    rm -f "$dir"/vesk_*.deb
    (cd "$dir" && cpack -G DEB)
    deb=$(ls "$dir"/vesk_*.deb)
    # What the package was built with, for the release's .buildinfo: every
    # package of the system that built it, as Debian's .buildinfo names them
    # (the architecture given where it is not the system's own).
    dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Architecture} ${Version}\n' \
        | awk -v native="$(dpkg --print-architecture)" '$1 == "ii" {
              print ($3 == native || $3 == "all" ? $2 : $2 ":" $3) " (= " $4 ")" }' \
        | LC_ALL=C sort >"$dir/installed-packages"
}

# Building the Windows Qt: the MinGW-w64 compilers, the host Qt whose tools
# the cross build runs, what unpacks Debian's qt6-base source, and Python,
# which reads the licences of Qt's bundled libraries.
WINDOWS_QT_PACKAGES=(cmake ninja-build perl g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                     qt6-base-dev dpkg-dev xz-utils python3)
# And cross-building the calculator with it: NSIS for the installer, zip for
# the portable folder and Qt's translations for both; Debian's nec2c, whose
# source, of the same version, nec2c.exe is built from (with patch), and
# against which the tests compare it.
WINDOWS_BUILD_PACKAGES=("${WINDOWS_QT_PACKAGES[@]}" make nsis zip qt6-translations-l10n nec2c patch)
# And running the Windows tests and program: 64-bit Wine, DejaVu for the
# offscreen platform and Wine's own fonts, Tahoma among them.
WINDOWS_TEST_PACKAGES=("${WINDOWS_BUILD_PACKAGES[@]}" wine64 fonts-wine fonts-dejavu-core)
# Debian's wine64 puts its loader and server in /usr/lib/wine, not on the PATH.
WINE=$(command -v wine64 || echo /usr/lib/wine/wine64)
WINESERVER=$(command -v wineserver || echo /usr/lib/wine/wineserver64)

# wine_environment PREFIX: Wine, from here on, in the Wine prefix PREFIX,
# silent unless WINEDEBUG says otherwise, with no Mono or Gecko to offer to
# download, and no menu entries or file associations written into the Linux
# desktop from the prefix.
wine_environment() {
    export WINEPREFIX=$1
    export WINEDEBUG=${WINEDEBUG:--all}
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

# new_wine_prefix PREFIX LOG SECONDS: Wine, from here on, in a fresh Wine
# prefix PREFIX (as wine_environment sets it), its output in LOG, begun
# afresh; its server outlives its last program by SECONDS, and is ended when
# the script ends, unless something kills the script outright. Its fonts are
# as Windows has them.
# Qt asks Windows for the message font, "MS Shell Dlg", which Wine stands
# in for with Tahoma; but Wine's DirectWrite, through which Qt draws, knows
# only the fonts of the registry's table, in the prefix's Fonts folder where
# a name has no folder: a fresh prefix has neither a Tahoma there nor its
# entry, and Qt then draws in whichever family it finds first, often a
# serif one. Here Tahoma is where Windows has it, Wine's own (fonts-wine).
new_wine_prefix() {
    local log=$2 seconds=$3
    wine_environment "$1"
    trap '"$WINESERVER" -k 2>/dev/null || true' EXIT
    trap 'exit 130' INT TERM HUP
    : >"$log"
    rm -rf --one-file-system "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    "$WINESERVER" "-p$seconds"
    "$WINE" wineboot --init >>"$log" 2>&1
    ln -s /usr/share/wine/fonts/tahoma.ttf "$WINEPREFIX/drive_c/windows/Fonts/tahoma.ttf"
    "$WINE" reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' \
        /v 'Tahoma (TrueType)' /t REG_SZ /d tahoma.ttf /f >>"$log" 2>&1
}

# make_installer FOLDER DEFINES OUTFILE SCRATCH: the installer OUTFILE of the
# Windows folder FOLDER, named by the NSIS defines DEFINES (VERSION, PRODUCT,
# COPYRIGHT, PUBLISHER). What it installs and removes is what the folder
# holds, listed in the folder SCRATCH.
make_installer() {
    local folder defines outfile scratch
    mkdir -p "$4"
    folder=$(realpath "$1") defines=$(realpath "$2") outfile=$(realpath "$3") scratch=$(realpath "$4")
    (cd "$folder" && find . -type d | sort | while read -r dir; do
         win=${dir#.}; win=${win//\//\\}
         echo "SetOutPath \"\$INSTDIR$win\""
         find "$dir" -maxdepth 1 -type f | sort | sed "s|^\./|File \"$folder/|; s|$|\"|"
     done) >"$scratch/files.nsh"
    # The same files, and their folders deepest first, as Windows names them
    # inside the installation folder.
    (cd "$folder" || exit
     echo '!macro VESK_FILES DO'
     find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|^|    !insertmacro ${DO} "|; s|$|"|'
     echo '!macroend'
     echo '!macro VESK_DIRS DO'
     find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|^|    !insertmacro ${DO} "|; s|$|"|'
     echo '!macroend') >"$scratch/installed.nsh"
    makensis -V2 -NOCD -INPUTCHARSET UTF8 \
        "-DDEFINES=$defines" "-DSTAGE=$folder" "-DOUTFILE=$outfile" \
        "-DFILES=$scratch/files.nsh" "-DINSTALLED=$scratch/installed.nsh" \
        packaging/windows/vesk.nsi
}

# Building the web page: the native generator, which draws the window's
# picture as SVG (Qt's SVG module, DejaVu for the offscreen platform), and
# emscripten for the WebAssembly; Debian's nec2c, whose source, of the same
# version, unpacked by dpkg-source, the page's engine is compiled from.
WEB_BUILD_PACKAGES=("${BUILD_PACKAGES[@]}" qt6-svg-dev fonts-dejavu-core emscripten nec2c dpkg-dev)
# And testing it in headless Chromium, driven by Selenium; npm brings axe-core.
# In Firefox ESR too, driven through its own Marionette, and in WebKitGTK's
# MiniBrowser, driven by WebKitWebDriver on an Xvfb (python3-xlib for
# xsession.py), in the C locales made from the sources in locales. And read
# by the Orca screen reader, on its own Xvfb and session bus, from which the
# accessibility bus starts, its keys sent through XTEST (python3-xlib).
# Node.js runs the page's nec2c and simulation core against Debian's nec2c
# and the native core (python3 drives the comparison).
WEB_TEST_PACKAGES=("${WEB_BUILD_PACKAGES[@]}" chromium chromium-driver python3-selenium firefox-esr
                   webkit2gtk-driver xvfb python3-xlib locales orca at-spi2-core dbus-daemon nodejs)

# emcc runs on Node.js and needs Debian's acorn, which a Node.js that is not
# Debian's does not look for by itself.
web_environment() {
    export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
}
