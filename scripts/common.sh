# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the build scripts: installs missing Debian packages and builds.

# Installs those of the named Debian packages that are missing, as root
# directly or otherwise through sudo.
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
        if ! command -v sudo >/dev/null; then
            echo "These Debian packages are missing: ${missing[*]}" >&2
            echo "This account is not root and has no sudo. As root, run:" >&2
            echo "    apt-get update && apt-get install --no-install-recommends ${missing[*]}" >&2
            echo "then run this script again." >&2
            exit 1
        fi
        as_root=(sudo)
    fi
    echo "Installing the missing Debian packages: ${missing[*]}"
    "${as_root[@]}" apt-get update -q
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What building the calculator and its tests takes.
BUILD_PACKAGES=(cmake make g++ qt6-base-dev)
# And running the tests: the window tests lay the window out in DejaVu Sans;
# the installation test validates the desktop files and closes the installed
# program's window on an Xvfb of its own, once inside a private session bus.
TEST_PACKAGES=("${BUILD_PACKAGES[@]}" fonts-dejavu-core desktop-file-utils appstream xvfb python3-xlib
               dbus-daemon)

# configure_and_build DIR [TARGET] [CMAKE OPTION...]
configure_and_build() {
    local dir=$1 target=$2
    shift 2
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$dir" --parallel "$(nproc)" ${target:+--target "$target"}
}
