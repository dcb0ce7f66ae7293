#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the calculator for 64-bit Windows, every warning an error, and
# leaves in build-windows/ a portable zip and an installer:
#   vesk-<version>-win64.zip    vesk-<version>-setup.exe
# With the Windows Qt that scripts/build-windows-qt.sh builds once into the
# project's cache, or finds there.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
source_date_epoch

require_packages "${WINDOWS_BUILD_PACKAGES[@]}"

qt_prefix=$(scripts/build-windows-qt.sh)
# The Qt's source, as its build recorded it, for the program to name.
qt_source=$(head -n 1 "$qt_prefix/vesk-build-info.txt")
toolchain=$PWD/cmake/mingw-w64-x86_64.cmake

# The calculator and its tests, with the Windows Qt's toolchain around the
# MinGW one; ctest runs the tests under Wine, with a Wine prefix of the build's own.
build=build-windows
# CMake keeps the Qt that a build folder was first configured with: one made
# with another Windows Qt (another source, compiler or option) starts afresh.
if [ -f "$build/CMakeCache.txt" ] \
    && [ "$(sed -n 's/^Qt6_DIR:[A-Z]*=//p' "$build/CMakeCache.txt")" != "$qt_prefix/lib/cmake/Qt6" ]; then
    echo "$build was configured with another Windows Qt: it is made afresh."
    rm -rf --one-file-system "$build"
fi
gcc_runtime=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
runtime_dirs=("$qt_prefix/bin" "$gcc_runtime" /usr/x86_64-w64-mingw32/lib)
emulator="$PWD/scripts/wine-run.sh;$PWD/$build/wine;$qt_prefix/bin:$gcc_runtime:/usr/x86_64-w64-mingw32/lib"
# The links name the Windows Qt through build-windows/windows-qt, the same
# path on every machine: the order of the program's imports depends on it
# (scripts/windows-link.sh).
mkdir -p "$build"
ln -sfn "$qt_prefix" "$build/windows-qt"
# NEC-2, the engine beside the program: Debian's own nec2c source, of the
# version installed here, ported to Windows by the project's patch, fetched
# and unpacked afresh in the build folder each time (a second or two; the
# build itself a few seconds).
nec2c_fetched=$build/nec2c-source
fetch_nec2c_source "$nec2c_fetched"
patch -d "$nec2c_source" -p1 --no-backup-if-mismatch -s <packaging/windows/nec2c-mingw.patch
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_LINKER_LAUNCHER=$PWD/scripts/windows-link.sh;$qt_prefix;windows-qt" \
    "-DCMAKE_TOOLCHAIN_FILE=$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    "-DQT_CHAINLOAD_TOOLCHAIN_FILE=$toolchain" \
    "-DCMAKE_CROSSCOMPILING_EMULATOR=$emulator" \
    -DVESK_WARNINGS_AS_ERRORS=ON -DCMAKE_INSTALL_BINDIR=. \
    "-DVESK_QT_SOURCE=$qt_source" \
    "-DVESK_NEC2C_SOURCE=$PWD/$nec2c_source" "-DVESK_NEC2C_VERSION=$nec2c_version"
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
pending=("$stage/vesk.exe" "$stage/nec2c.exe" "$stage/platforms/qwindows.dll" "$stage/styles/qwindowsvistastyle.dll")
while [ ${#pending[@]} -gt 0 ]; do
    binary=${pending[0]}
    pending=("${pending[@]:1}")
    # Every Windows binary imports at least from KERNEL32.dll: a list that
    # is empty was not read.
    headers=$(x86_64-w64-mingw32-objdump -p "$binary") \
        || { echo "objdump could not read the imports of $binary." >&2; exit 1; }
    mapfile -t dlls < <(sed -n 's/^\s*DLL Name: //p' <<<"$headers")
    if [ ${#dlls[@]} -eq 0 ]; then
        echo "objdump listed no DLL that $binary imports from." >&2
        exit 1
    fi
    for dll in "${dlls[@]}"; do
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
# The program's source, as this build had it: the archive VESK_SOURCE_ARCHIVE
# names (a release's), or what git archive gives for the commit, or, with
# uncommitted changes or no git, the files as they are, in the order of their
# names, with the commit's time.
if [ -n "${VESK_SOURCE_ARCHIVE:-}" ]; then
    cp "$VESK_SOURCE_ARCHIVE" "$stage/source/vesk-$version.tar.gz"
elif git rev-parse --git-dir >/dev/null 2>&1 && git diff --quiet HEAD; then
    git archive --format=tar.gz --prefix="vesk-$version/" -o "$stage/source/vesk-$version.tar.gz" HEAD
else
    tar -c --exclude='./build*' --exclude=./.git --exclude=./dist --transform "s,^\.,vesk-$version," \
        --sort=name ${SOURCE_DATE_EPOCH:+--mtime="@$SOURCE_DATE_EPOCH"} --owner=0 --group=0 --numeric-owner . \
        | gzip -9n >"$stage/source/vesk-$version.tar.gz"
fi

# nec2c's source, as Debian ships it, which the patch in the program's source
# ports: the GNU GPL that nec2c.exe is under asks for it beside the program.
cp "$nec2c_fetched"/nec2c_*.dsc "$nec2c_fetched"/nec2c_*.tar.* "$stage/source/"

# The zip, which also gives every file the time the installer keeps.
reproducible_zip "$stage" "$build/$name.zip"

# The installer, of what the folder holds.
make_installer "$stage" "$build/packaging/windows/defines.nsh" "$build/vesk-$version-setup.exe" "$build/nsis"

ls -l "$build/$name.zip" "$build/vesk-$version-setup.exe"
