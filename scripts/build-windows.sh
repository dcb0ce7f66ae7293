#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the calculator for 64-bit Windows, every warning an error, and
# leaves in build-windows/ a portable zip and an installer:
#   vesk-<version>-win64.zip    vesk-<version>-setup.exe
# The Windows Qt is built once from the source of Debian's own qt6-base, the
# version of the host Qt whose tools the cross build runs, into a cache
# outside the repository that every clone shares:
#   $VESK_CACHE/qt-win64/<version>-<key>/ (by default ~/.cache/vesk)
# The machine's apt sources are left as they are: the source is fetched with
# an apt configuration of its own, kept in that cache.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

require_packages "${WINDOWS_BUILD_PACKAGES[@]}"

cache=$VESK_CACHE
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
# The Windows Qt keeps the path of the toolchain it was built with: a copy of
# it in the cache, named by its content, is the same for every clone.
qt_toolchain=$cache/toolchains/mingw-w64-x86_64-$(sha256sum <"$toolchain" | cut -c1-12).cmake
if [ ! -f "$qt_toolchain" ]; then
    mkdir -p "$cache/toolchains"
    cp "$toolchain" "$qt_toolchain.$$"
    mv "$qt_toolchain.$$" "$qt_toolchain"
fi
qt_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
qt_source_package=$(dpkg-query -W -f='${source:Package}' qt6-base-dev)
compiler_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)

# What the program needs of Qt, and nothing the build could find on this
# machine: every third-party library is Qt's bundled one. Debian's source has
# no wintab headers, hence no tablet events.
qt_options=(
    -release -opensource -confirm-license
    -xplatform win32-g++ -qt-host-path /usr
    -nomake tests -nomake examples
    -no-opengl -no-dbus -no-icu -no-vulkan
    -no-feature-sql -no-feature-network -no-feature-xml -no-feature-tabletevent
    -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-harfbuzz -qt-freetype -qt-doubleconversion
    -no-zstd
)
# Without the host's CMake folder named, the cross build looks for the host
# Qt in /usr/lib/cmake, where Debian has none.
qt_cmake_options=(
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    "-DCMAKE_TOOLCHAIN_FILE=$qt_toolchain"
)

# The cache key: a different source, compiler, option or toolchain is another
# Qt; the toolchain's name carries its content.
key=$( { echo "$qt_version"; echo "$compiler_version"; printf '%s\n' "${qt_options[@]}" "${qt_cmake_options[@]}"
       } | sed "s|$cache|<cache>|" | sha256sum | cut -c1-12)
qt_prefix=$cache/qt-win64/$qt_version-$key

# An apt of its own: the machine's sources for the same mirror and suite that
# the installed qt6-base-dev comes from, with a deb-src line, and lists and
# downloads in the cache.
fetch_qt_source() {
    local into=$1 apt=$cache/apt
    local origin uri suite_component suite component
    origin=$(apt-cache madison qt6-base-dev | awk -F' [|] ' -v v="$qt_version" '$2 == v { print $3; exit }')
    read -r uri suite_component _ <<<"$origin"
    suite=${suite_component%%/*}
    component=${suite_component#*/}
    if [ -z "$uri" ] || [ -z "$suite" ]; then
        echo "No apt source of qt6-base-dev $qt_version found on this machine." >&2
        exit 1
    fi
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $uri $suite $component" \
        >"$apt/sources.list"
    local apt_options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/sources.list.d"
                       -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
                       -o "APT::Sandbox::User=$(id -un)")
    apt-get "${apt_options[@]}" -q update
    (cd "$into" && apt-get "${apt_options[@]}" -q source "$qt_source_package=$qt_version")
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
    local started=$SECONDS
    (cd "$scratch/build" && "$source/configure" -prefix "$qt_prefix" "${qt_options[@]}" -- "${qt_cmake_options[@]}")
    cmake --build "$scratch/build" --parallel "$(nproc)"
    DESTDIR=$scratch/install cmake --install "$scratch/build"
    # The licences of what a program that ships this Qt ships: Qt's own and
    # those of the libraries built into it.
    local licences=$scratch/install$qt_prefix/licences third_party
    mkdir "$licences"
    cp "$source/LICENSES/LGPL-3.0-only.txt" "$licences/Qt-LGPL-3.0-only.txt"
    for third_party in zlib:LICENSE pcre2:LICENCE pcre2:LICENCE-SLJIT libpng:LICENSE libjpeg:LICENSE \
                       libjpeg:ijg-license.txt harfbuzz-ng:COPYING freetype:LICENSE.txt freetype:docs/FTL.TXT \
                       double-conversion:LICENSE md4c:LICENSE.md; do
        cp "$source/src/3rdparty/${third_party%%:*}/${third_party#*:}" \
           "$licences/${third_party%%:*}-$(basename "${third_party#*:}")"
    done
    { echo "qt6-base $qt_version"; echo "g++-mingw-w64-x86-64-posix $compiler_version"
      echo "configure -prefix $qt_prefix ${qt_options[*]} -- ${qt_cmake_options[*]}"
      echo "built in $((SECONDS - started)) s with $(nproc) jobs"; } >"$scratch/install$qt_prefix/vesk-build-info.txt"
    # Another clone that built the same Qt meanwhile has put it in place.
    mv -T "$scratch/install$qt_prefix" "$qt_prefix" 2>/dev/null || [ -f "$qt_prefix/vesk-build-info.txt" ]
    rm -rf --one-file-system "$scratch"
    trap - EXIT INT TERM HUP
}

if [ -f "$qt_prefix/vesk-build-info.txt" ]; then
    echo "The Windows Qt from the cache: $qt_prefix"
else
    echo "Building the Windows Qt once, into $qt_prefix (about 24 minutes on two cores)"
    build_qt
fi

# The calculator and its tests, with the Windows Qt's toolchain around the
# MinGW one; ctest runs the tests under Wine, with a Wine prefix of the build's own.
build=build-windows
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
runtime_dirs=("$qt_prefix/bin" "$gcc_runtime" /usr/x86_64-w64-mingw32/lib)
emulator="$PWD/scripts/wine-run.sh;$PWD/$build/wine;$qt_prefix/bin:$gcc_runtime:/usr/x86_64-w64-mingw32/lib"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_TOOLCHAIN_FILE=$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    "-DQT_CHAINLOAD_TOOLCHAIN_FILE=$toolchain" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$emulator" \
    -DVESK_WARNINGS_AS_ERRORS=ON -DCMAKE_INSTALL_BINDIR=. \
    "-DVESK_QT_SOURCE=$qt_source_package $qt_version"
cmake --build "$build" --parallel "$(nproc)"

# The folder the zip and the installer carry.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=vesk-$version-win64
stage=$build/$name
rm -rf --one-file-system "$stage" "$build/$name.zip" "$build/vesk-$version-setup.exe"
cmake --install "$build" --prefix "$stage" --strip
mkdir -p "$stage/platforms" "$stage/styles" "$stage/source"
cp "$qt_prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt_prefix/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"

# Every DLL that the program and its plug-ins load, found where this build
# took it from; what is found nowhere here is Windows's own.
pending=("$stage/vesk.exe" "$stage/platforms/qwindows.dll" "$stage/styles/qwindowsvistastyle.dll")
while [ ${#pending[@]} -gt 0 ]; do
    binary=${pending[0]}
    pending=("${pending[@]:1}")
    for dll in $(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p'); do
        [ -e "$stage/$dll" ] && continue
        for dir in "${runtime_dirs[@]}"; do
            if [ -e "$dir/$dll" ]; then
                cp "$dir/$dll" "$stage/"
                pending+=("$stage/$dll")
                break
            fi
        done
    done
done
find "$stage" -name '*.dll' -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

cp "$qt_prefix"/licences/* "$stage/licences/"
cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$stage/licences/GCC-runtime-copyright.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licences/MinGW-w64-copyright.txt"
# The program's source, as this build had it.
if git rev-parse --git-dir >/dev/null 2>&1 && git diff --quiet HEAD; then
    git archive --format=tar.gz --prefix="vesk-$version/" -o "$stage/source/vesk-$version.tar.gz" HEAD
else
    tar -czf "$stage/source/vesk-$version.tar.gz" --exclude='./build*' --exclude=./.git \
        --transform "s,^\.,vesk-$version," .
fi

(cd "$build" && zip -q -r -X "$name.zip" "$name")

# The installer, of what the folder holds.
make_installer "$stage" "$build/packaging/windows/defines.nsh" "$build/vesk-$version-setup.exe" "$build/nsis"

ls -l "$build/$name.zip" "$build/vesk-$version-setup.exe"
