#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer under 64-bit Wine, as a user's silent install would
# run it: installs with /S into a fresh Wine prefix inside build-windows/,
# checks the files, the Start-menu shortcut and the entry of the list of
# programs, starts the installed program on a private Xvfb and closes its
# window, uninstalls with /S and checks that nothing of it is left.
# Needs scripts/build-windows.sh to have run.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/common.sh
require_packages "${WINDOWS_TEST_PACKAGES[@]}" xvfb xdotool

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
setup=$PWD/build-windows/vesk-$version-setup.exe
stage=build-windows/vesk-$version-win64
product="Calcul antenne VESK"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vesk'

wine_environment "$PWD/build-windows/wine-install"
xvfb=""
trap '"$WINESERVER" -k 2>/dev/null || true; [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM HUP
log=build-windows/wine-install.log
: >"$log"
new_wine_prefix "$log" 3
"$WINESERVER" -w

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
# What the prefix holds, apart from Wine's own folder and the temporary ones.
prefix_files() {
    (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | sort)
}
prefix_files >build-windows/wine-install.before
"$WINE" reg export 'HKLM\Software' build-windows/wine-install.before.reg /y </dev/null >>"$log" 2>&1

echo "== Silent install"
"$WINE" "$setup" /S >>"$log" 2>&1
"$WINESERVER" -w
installed="$WINEPREFIX/drive_c/Program Files/$product"
(cd "$stage" && find . -type f | sort) >build-windows/wine-install.expected
(cd "$installed" && find . -type f ! -name desinstaller.exe | sort) >build-windows/wine-install.got
diff -u build-windows/wine-install.expected build-windows/wine-install.got \
    || fail "the installed files are not those of the folder"
cmp -s "$stage/vesk.exe" "$installed/vesk.exe" || fail "the installed vesk.exe is not the built one"
[ -f "$installed/desinstaller.exe" ] || fail "no uninstaller"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$product.lnk"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
entry=$("$WINE" reg query "$key" 2>>"$log" | tr -d '\r') || fail "no entry in the list of programs"
for value in "DisplayName    REG_SZ    $product" "DisplayVersion    REG_SZ    $version" \
             "QuietUninstallString    REG_SZ    \"C:\\Program Files\\$product\\desinstaller.exe\" /S"; do
    grep -qF "$value" <<<"$entry" || fail "the list of programs lacks: $value"
done
echo "installed: $(wc -l <build-windows/wine-install.got) files, the shortcut and the entry of the list of programs"

echo "== The installed program starts, shows its window and ends when it is closed"
# On an Xvfb of its own, with no window manager: Wine's own frame takes
# Alt+F4 as a close box's click. As root (in CI), the server keeps its lock
# in a /tmp of its own, which goes with it; Wine reaches it by its abstract
# socket.
xvfb_command=(Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp)
if [ "$(id -u)" -eq 0 ]; then
    xvfb_command=(unshare --mount --propagation private sh -c 'mount -t tmpfs xvfb /tmp && exec "$@"' sh
                  "${xvfb_command[@]}")
fi
"${xvfb_command[@]}" 3>build-windows/wine-install.display >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s build-windows/wine-install.display ] && break; sleep 0.1; done
export DISPLAY=:$(cat build-windows/wine-install.display)
"$WINE" "C:\\Program Files\\$product\\vesk.exe" >>"$log" 2>&1 &
program=$!
window=""
for _ in $(seq 120); do
    window=$(xdotool search --name "^$product - Orsendil\$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.5
done
[ -n "$window" ] || fail "the installed program showed no window titled \"$product - Orsendil\""
sleep 1
xdotool windowfocus --sync "$window" key alt+F4
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.2; done
kill -0 "$program" 2>/dev/null && fail "the program did not end when its window was closed"
status=0
wait "$program" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
echo "started: its window showed, and the program ended with status 0 when it was closed"
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
xvfb=""
"$WINESERVER" -w

echo "== Silent uninstall"
# The uninstaller runs from a copy of itself in the temporary folder, so
# that it can remove itself: its end is the end of the prefix's last program.
"$WINE" "C:\\Program Files\\$product\\desinstaller.exe" /S >>"$log" 2>&1
"$WINESERVER" -w
[ ! -e "$installed" ] || fail "the installation folder is left: $(cd "$installed" && find . | head)"
[ ! -e "$shortcut" ] || fail "the shortcut is left"
if "$WINE" reg query "$key" >>"$log" 2>&1; then
    fail "the entry of the list of programs is left"
fi
prefix_files >build-windows/wine-install.after
diff -u build-windows/wine-install.before build-windows/wine-install.after || fail "files are left"
"$WINE" reg export 'HKLM\Software' build-windows/wine-install.after.reg /y </dev/null >>"$log" 2>&1
diff <(iconv -f UTF-16 -t UTF-8 build-windows/wine-install.before.reg) \
     <(iconv -f UTF-16 -t UTF-8 build-windows/wine-install.after.reg) | grep -i 'vesk\|antenne' \
    && fail "registry values are left"
echo "uninstalled: no file, shortcut or registry value left"
