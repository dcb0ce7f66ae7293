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

    echo "Installing the missing Debian packages: ${missing[*]}"
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get update -q
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What building the calculator and its tests takes.
BUILD_PACKAGES=(cmake make g++ qt6-base-dev)

# configure_and_build DIR [TARGET] [CMAKE OPTION...]
configure_and_build() {
    local dir=$1 target=$2
    shift 2
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
    cmake --build "$dir" --parallel "$(nproc)" ${target:+--target "$target"}
}
