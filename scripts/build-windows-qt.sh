#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows Qt that scripts/build-windows.sh builds the calculator with,
# built once from the source of Debian's own qt6-base, the version of the
# host Qt whose tools the cross build runs, into a cache outside the
# repository that every clone shares:
#   $VESK_CACHE/qt-win64/<version>-<key>/ (by default ~/.cache/vesk)
# Prints that prefix, whether it made it now or found it made: the prefix
# is all it writes on its standard output, the build's own output goes to
# standard error.
# The machine's apt sources are left as they are: the source is fetched with
# an apt configuration of its own, kept in that cache.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
exec 3>&1 1>&2

require_packages "${WINDOWS_QT_PACKAGES[@]}"

cache=$VESK_CACHE
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
# The Windows Qt keeps the path of the toolchain it was built with: a copy of
# it in the cache, named by its content, is the same for every clone.
# So does the file that makes it a unity build (cmake/windows-qt-unity.cmake).
# Each is written under a name of its own and renamed into place: a process
# id is no such name, two runs in PID namespaces of their own (CI's) may have
# the same one.
cached_by_content() {
    local file=$1 name=$2 copy
    copy=$cache/toolchains/$name-$(sha256sum <"$file" | cut -c1-12).cmake
    if [ ! -f "$copy" ]; then
        mkdir -p "$cache/toolchains"
        local partial
        partial=$(mktemp "$copy.XXXXXX")
        cp "$file" "$partial"
        chmod 644 "$partial"
        mv "$partial" "$copy"
    fi
    echo "$copy"
}
qt_toolchain=$(cached_by_content "$toolchain" mingw-w64-x86_64)
qt_unity=$(cached_by_content "$PWD/cmake/windows-qt-unity.cmake" windows-qt-unity)
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
qt_source_package=$(dpkg-query -W -f='${source:Package}' qt6-base-dev)
compiler_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)

# The host Qt, where it says it is: its prefix, and the folder that holds
# its CMake packages (Qt6/Qt6Config.cmake and the rest). Without that folder
# named, the cross build looks for the host Qt in <prefix>/lib/cmake, where
# a multiarch Debian has none.
host_prefix=$(qtpaths6 --query QT_HOST_PREFIX)
host_config=$(dpkg -L qt6-base-dev | grep '/Qt6/Qt6Config\.cmake$') || true
if [ -z "$host_prefix" ] || [ "$(wc -l <<<"$host_config")" -ne 1 ] || [ ! -f "$host_config" ]; then
    echo "The host Qt's prefix (\"$host_prefix\") or its one Qt6Config.cmake (\"$host_config\") was not found." >&2
    exit 1
fi
host_cmake_dir=$(dirname "$(dirname "$host_config")")

# What the program needs of Qt, and nothing the build could find on this
# machine: every third-party library is Qt's bundled one. Debian's source has
# no wintab headers, hence no tablet events. Nor what the Windows folder does
# not carry: Concurrent, the image format plug-ins (JPEG with its bundled
# libjpeg, GIF, ICO) and the Direct2D platform plug-in, which is all that
# direct2d1_1 adds (Direct2D itself stays: DirectWrite, the program's font
# engine, is built on it). FreeType stays: Gui's, which the offscreen
# platform of the tests under Wine draws its text with.
qt_options=(
    -release -opensource -confirm-license
    -xplatform win32-g++ -qt-host-path "$host_prefix"
    -nomake tests -nomake examples
    -no-opengl -no-dbus -no-icu -no-vulkan
    -no-feature-sql -no-feature-network -no-feature-xml -no-feature-tabletevent
    -no-feature-concurrent -no-feature-direct2d1_1 -no-libjpeg -no-gif -no-ico
    -qt-zlib -qt-pcre -qt-libpng -qt-harfbuzz -qt-freetype -qt-doubleconversion
    -no-zstd
)
# The folder it is built in, a scratch folder of the cache's with a name of
# its own, is mapped out of what the compilers write (__FILE__, the debug
# information): every build of it holds the same bytes, wherever the cache.
# It is a unity build: a few sources compiled as one, in a fraction of the
# steps (cmake/windows-qt-unity.cmake names those that are not joined).
qt_cmake_options=(
    "-DQT_HOST_PATH_CMAKE_DIR=$host_cmake_dir"
    "-DCMAKE_TOOLCHAIN_FILE=$qt_toolchain"
    -DCMAKE_UNITY_BUILD=ON "-DCMAKE_PROJECT_INCLUDE=$qt_unity"
    "-DCMAKE_C_FLAGS=-ffile-prefix-map=<scratch>/="
    "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=<scratch>/="
)

# The cache key: a different source, compiler, option or toolchain is another
# Qt; the names of the toolchain and of the unity build's file carry their
# content. So is another way of building
# it (build_qt, below: its time stamps, its folders) or of finding the
# licences that the prefix holds beside Qt (copy_licences).
cache_entry() {
    local key
    key=$( { echo "$qt_version"; echo "$compiler_version"; printf '%s\n' "${qt_options[@]}" "${qt_cmake_options[@]}"
             declare -f build_qt copy_licences; } | sed "s|$cache|<cache>|" | sha256sum | cut -c1-12)
    echo "$cache/qt-win64/$qt_version-$key"
}

# The source of the installed qt6-base-dev, through an apt of the cache's
# own (fetch_debian_source, in scripts/common.sh).
fetch_qt_source() {
    fetch_debian_source qt6-base-dev "$1"
}

# copy_licences SOURCE BUILD INTO: the licences of what a program that ships
# this Qt ships: Qt's own, and those of the bundled third-party libraries
# that this build compiled into it. Each bundled library has, in its folder
# of SOURCE's src/3rdparty, a qt_attribution.json naming its licence files
# (one entry per part with a licence of its own, its folder in "Path"); a
# part is in this Qt when a file of it is among what the build's compilers
# read, as Ninja recorded it. Prints, for each part in it, its id and the
# files copied.
copy_licences() {
    local source=$1 build=$2 into=$3
    mkdir "$into"
    cp "$source/LICENSES/LGPL-3.0-only.txt" "$into/Qt-LGPL-3.0-only.txt"
    /usr/bin/python3 - "$source" "$build" "$into" <<'EOF'
import glob, json, os, shutil, subprocess, sys

source, build, into = (os.path.realpath(path) for path in sys.argv[1:])
third_party = os.path.join(source, "src", "3rdparty")
# The licence texts that a library's named licence file only points to:
# FreeType's LICENSE.txt says that FreeType is used under one of two
# licences, whose texts are in its docs/; the FreeType License's goes with it.
pointed_to = {"freetype": ["docs/FTL.TXT"]}
# Ninja's deps: each object's line, then the files it was made from, indented.
deps = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True, stdout=subprocess.PIPE, text=True).stdout
read = {os.path.realpath(os.path.join(build, line.strip()))
        for line in deps.splitlines() if line.startswith((" ", "\t")) and line.strip()}
read = {path for path in read if path.startswith(third_party + os.sep)}
if not read:
    sys.exit("The Qt build read no file of its bundled libraries: its record of what it read is not understood.")
for attribution in sorted(glob.glob(os.path.join(third_party, "**", "qt_attribution.json"), recursive=True)):
    folder = os.path.dirname(attribution)
    # Qt's own files hold line breaks inside their strings.
    with open(attribution, encoding="utf-8") as text:
        entries = json.loads(text.read(), strict=False)
    for entry in entries if isinstance(entries, list) else [entries]:
        part = os.path.normpath(os.path.join(folder, entry.get("Path", ".")))
        if not any(path.startswith(part + os.sep) for path in read):
            continue
        files = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if "LicenseFile" in entry else [])
        files += pointed_to.get(entry["Id"], [])
        for name in files:
            shutil.copyfile(os.path.join(folder, name), os.path.join(into, f"{entry['Id']}-{os.path.basename(name)}"))
        print(entry["Id"] + ":", " ".join(files) if files else f"no licence file ({entry.get('License', 'none named')})")
EOF
}

build_qt() {
    mkdir -p "$cache/qt-win64"
    # Everything is made in a scratch folder next to the cache entry and
    # renamed into place only when complete: a build that is stopped leaves
    # no half Qt behind.
    local scratch
    scratch=$(mktemp -d "$cache/qt-win64/.build-XXXXXX")
    trap 'rm -rf --one-file-system "$scratch"' EXIT
    trap 'exit 130' INT TERM HUP
    fetch_qt_source "$scratch"
    local source
    source=$(find "$scratch" -mindepth 1 -maxdepth 1 -type d -name "$qt_source_package-*")
    mkdir "$scratch/build"
    # Every time stamp it writes (the DLLs' PE headers, the resources that
    # rcc compiles in) is the time of its Debian source, as Debian's own
    # builds have it.
    local SOURCE_DATE_EPOCH
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source/debian/changelog" -STimestamp)
    export SOURCE_DATE_EPOCH
    local started=$SECONDS
    (cd "$scratch/build" && "$source/configure" -prefix "$qt_prefix" "${qt_options[@]}" \
        -- "${qt_cmake_options[@]//<scratch>/$scratch}")
    cmake --build "$scratch/build" --parallel "$(nproc)"
    DESTDIR=$scratch/install cmake --install "$scratch/build"
    local bundled
    bundled=$(copy_licences "$source" "$scratch/build" "$scratch/install$qt_prefix/licences")
    # The first line is the source, as the program's build records it.
    { echo "$qt_source_package $qt_version"; echo "g++-mingw-w64-x86-64-posix $compiler_version"
      echo "configure -prefix $qt_prefix ${qt_options[*]} -- ${qt_cmake_options[*]}"
      echo "built in $((SECONDS - started)) s with $(nproc) jobs"
      echo "bundled libraries, with their licence files in licences/:"; echo "$bundled"
    } >"$scratch/install$qt_prefix/vesk-build-info.txt"
    # Another clone that built the same Qt meanwhile has put it in place.
    mv -T "$scratch/install$qt_prefix" "$qt_prefix" 2>/dev/null || [ -f "$qt_prefix/vesk-build-info.txt" ]
    rm -rf --one-file-system "$scratch"
    trap - EXIT INT TERM HUP
}

qt_prefix=$(cache_entry)
if [ ! -f "$qt_prefix/vesk-build-info.txt" ]; then
    # One build at a time in the cache, under its lock, held until the last
    # process of the build ends: a clone that needs the same Qt meanwhile
    # waits, and then finds it made. Holding the lock, a build finds no
    # other one under way, so any scratch folder there is what a build
    # killed outright left behind, and it goes.
    mkdir -p "$cache/qt-win64"
    exec 4>"$cache/qt-win64/.lock"
    if ! flock -n 4; then
        echo "Waiting for the Windows Qt that another build is making in $cache/qt-win64."
        flock 4
    fi
    rm -rf --one-file-system "$cache"/qt-win64/.build-*
fi
if [ -f "$qt_prefix/vesk-build-info.txt" ]; then
    echo "The Windows Qt from the cache: $qt_prefix"
else
    echo "Building the Windows Qt into $qt_prefix: a long build, made once for every later build and clone."
    build_qt
fi
echo "$qt_prefix" >&3
