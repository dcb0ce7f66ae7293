#!/usr/bin/env bash
# Builds the Debian package from a configured build folder, checks what it
# holds, its computed dependencies and the hardening of its binary, then
# installs it as a user would, starts the program from it, and removes it.
#
# usage: packaging/check-deb.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
build=$1

require_packages dpkg-dev file binutils
rm -f "$build"/vesk_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/vesk_*.deb)
echo "Built $deb"

fail() { echo "FAIL: $*"; exit 1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/vesk ./usr/share/applications/fr.orsendil.Vesk.desktop \
            ./usr/share/metainfo/fr.orsendil.Vesk.metainfo.xml; do
    grep -qx "$path" <<<"$contents" || fail "$path is not in the package"
done
unexpected=$(grep -v -e '/$' -e '^./usr/bin/vesk$' -e '^./usr/share/applications/' -e '^./usr/share/metainfo/' <<<"$contents" || true)
[ -z "$unexpected" ] || fail "the package holds more than the program: $unexpected"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    grep -q "\b$library (>= " <<<"$depends" || fail "$library is not among the computed dependencies"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
binary=$scratch/usr/bin/vesk
readelf -h "$binary" | grep -q 'DYN (Position-Independent Executable' || fail "not a PIE"
readelf -lW "$binary" | grep -q GNU_RELRO || fail "no RELRO"
readelf -d "$binary" | grep -q 'BIND_NOW' || fail "relocations not bound at start (no -z now)"
nm -D "$binary" | grep -q __stack_chk_fail || fail "no stack protector"
grep -q -- '-D_FORTIFY_SOURCE=2' "$build"/app/CMakeFiles/vesk.dir/flags.make || fail "not built fortified"
[ -z "$(readelf -d "$binary" | grep -E 'RPATH|RUNPATH')" ] || fail "the binary has a run path"
echo "Hardening: PIE, RELRO, BIND_NOW, stack protector, fortify"

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$(realpath "$deb")"
status=0
tests/install/check_install.py --prefix /usr || status=$?
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q vesk
[ "$status" -eq 0 ] || fail "the installed package does not run"
