#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows installer under 64-bit Wine, as a French user runs it, in a
# fresh Wine prefix inside build-windows/ and on an X server of its own:
# - an older version installed, then this one over it, then this one again:
#   each time exactly this version's files, a file of the user's own kept,
#   the Start-menu shortcut starting the program in its folder, the entry of
#   the list of programs, and the program's manifest;
# - with the program running, the uninstaller and the installer, silent and
#   interactive: silent, each fails and changes nothing; interactive, each
#   asks to close the program, changes nothing when the user cancels, and
#   goes on once it is closed;
# - uninstalling, interactive and silent, leaves only the user's file.
# What the user sees is kept in build-windows/check-installer/: the window
# (window.png) and the installer's and the uninstaller's question
# (installer-question.png, uninstaller-question.png).
# Needs scripts/build-windows.sh to have run.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/common.sh
out=$PWD/build-windows/check-installer
if [ -z "${VESK_INSTALLER_CHECK_DISPLAY:-}" ]; then
    require_packages "${WINDOWS_TEST_PACKAGES[@]}" locales xvfb python3-xlib xdotool imagemagick
    rm -rf --one-file-system "$out"
    mkdir -p "$out/locales"
    # Wine speaks the language of the locale it starts in: a French one,
    # made here, for minimal systems have none installed.
    localedef -i fr_FR -f UTF-8 "$out/locales/fr_FR.UTF-8"
    # All the rest on an Xvfb of its own, which ends with it. No window
    # manager: Wine draws its own frames.
    exec env VESK_INSTALLER_CHECK_DISPLAY=1 LOCPATH="$out/locales" LC_ALL=fr_FR.UTF-8 \
        scripts/xsession.py --run -- "$0" "$@"
fi

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
setup=build-windows/vesk-$version-setup.exe
stage=build-windows/vesk-$version-win64
product="Calcul antenne VESK"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vesk'
log=$out/wine.log

new_wine_prefix "$PWD/build-windows/wine-install" "$log" 3
"$WINESERVER" -w
installed="$WINEPREFIX/drive_c/Program Files/$product"
windows_folder="C:\\Program Files\\$product"
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/$product.lnk"
users_file="$installed/mes-antennes.txt"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# What the prefix holds, apart from Wine's own folder and the temporary
# ones, each file with its size and time of change; and the entry of the
# list of programs.
state() {
    (cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -printf '%p %s %T@\n' | sort)
    "$WINE" reg query "$key" /s 2>/dev/null </dev/null | tr -d '\r' || true
}
# The registry's HKLM\Software, as text.
registry() {
    "$WINE" reg export 'HKLM\Software' "$out/registry.reg" /y </dev/null >>"$log" 2>&1
    iconv -f UTF-16 -t UTF-8 "$out/registry.reg" | tr -d '\r'
}
# A value of the entry of the list of programs.
entry() {
    "$WINE" reg query "$key" /v "$1" 2>>"$log" </dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z]* *//p"
}
# run_line LINE: the Windows command line LINE, "PROGRAM" ARGUMENT..., run
# as Windows runs the commands of the list of programs: Wine quotes only the
# words that hold a space, the program's path here, and so hands on LINE as
# it is.
run_line() {
    local program=${1#\"}
    program=${program%%\"*}
    local arguments
    read -r -a arguments <<<"${1#\""$program"\"}"
    "$WINE" "$program" "${arguments[@]}" </dev/null >>"$log" 2>&1
}

# The windows shown now, by id.
windows() {
    xdotool search --onlyvisible --name . 2>/dev/null | sort || true
}
# new_window SHOWN WHAT: the id of a window shown that SHOWN, a list of ids,
# does not hold, once it is drawn.
new_window() {
    local id
    for _ in $(seq 120); do
        id=$(comm -13 <(echo "$1") <(windows) | head -n 1)
        if [ -n "$id" ]; then
            sleep 1
            echo "$id"
            return
        fi
        sleep 0.5
    done
    fail "no $2 showed"
}
press() {
    xdotool windowfocus --sync "$1" key "$2"
}
# finish WINDOW: presses WINDOW's default button until the window is gone.
finish() {
    for _ in $(seq 60); do
        windows | grep -qx "$1" || return 0
        press "$1" Return 2>/dev/null || true
        sleep 1
    done
    fail "the window \"$(xdotool getwindowname "$1")\" stayed"
}
screenshot() {
    import -window root "$out/$1.png"
}

start_program() {
    local shown
    shown=$(windows)
    "$WINE" "$windows_folder\\vesk.exe" </dev/null >>"$log" 2>&1 &
    program=$!
    program_window=$(new_window "$shown" "window of the installed program")
    [ "$(xdotool getwindowname "$program_window")" = "$product - Orsendil" ] \
        || fail "the program's window is titled \"$(xdotool getwindowname "$program_window")\""
}
# What a window manager sends when the close box is clicked.
ask_to_close() {
    /usr/bin/python3 -c 'import sys; from Xlib import X, display; from Xlib.protocol.event import ClientMessage
d = display.Display(); atom = d.intern_atom; w = d.create_resource_object("window", int(sys.argv[1]))
w.send_event(ClientMessage(window=w, client_type=atom("WM_PROTOCOLS"), data=(32, [atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0])))
d.flush()' "$1"
}
# The program closed as a user closes it: the close box clicked, and
# clicked again every 4 s for as long as the window stays, for under Wine an
# idle program now and then never acts on the request. Measured here: 6 of
# about 370 closes, 4 of them in one batch of 120. In the one traced, no
# event reached the program after the request; in the 4 where it was sent
# again, the second request closed the program. It must end, with status 0,
# within 20 s of the first.
close_program() {
    local requests=0
    for tick in $(seq 0 99); do
        kill -0 "$program" 2>/dev/null || break
        if [ $((tick % 20)) -eq 0 ] && windows | grep -qx "$program_window"; then
            ask_to_close "$program_window"
            requests=$((requests + 1))
        fi
        sleep 0.2
    done
    if kill -0 "$program" 2>/dev/null; then
        screenshot not-closed
        windows | grep -qx "$program_window" \
            && fail "the program's window stayed open, asked $requests times to close (see $out/not-closed.png)"
        fail "the program's window closed, but the program did not end (see $out/not-closed.png)"
    fi
    [ "$requests" -eq 1 ] || echo "the program ended once asked $requests times to close"
    local status=0
    wait "$program" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# expect_status STATUS WHAT COMMAND...: runs COMMAND, which must end with STATUS.
expect_status() {
    local expected=$1 what=$2 status=0
    shift 2
    "$@" || status=$?
    [ "$status" -eq "$expected" ] || fail "$what ended with status $status, not $expected"
    echo "$what: status $status"
}

# check_installed VERSION FOLDER: exactly FOLDER's files are installed, with
# the uninstaller and the user's file, the shortcut and the entry of the
# list of programs for VERSION.
check_installed() {
    local version=$1 folder=$2
    (cd "$folder" && { find . -type f; echo ./desinstaller.exe; echo "./${users_file##*/}"; } | sort) >"$out/expected"
    (cd "$installed" && find . -type f | sort) >"$out/got"
    diff -u "$out/expected" "$out/got" || fail "the installed files are not those of $folder"
    while read -r file; do
        cmp -s "$folder/$file" "$installed/$file" || fail "the installed $file is not that of $folder"
    done < <(cd "$folder" && find . -type f)
    # The simulation's engine, which the program runs from its own folder.
    [ -f "$installed/nec2c.exe" ] || fail "nec2c.exe is not installed beside vesk.exe"
    [ "$(cat "$users_file")" = "144 MHz" ] || fail "the user's own file changed"
    [ -f "$shortcut" ] || fail "no Start-menu shortcut"
    local working
    working=$(packaging/windows/read-windows-files.py shortcut "$shortcut")
    [ "$working" = "$windows_folder" ] || fail "the shortcut starts the program in \"$working\""
    [ "$(entry DisplayName)" = "$product" ] || fail "the list of programs names \"$(entry DisplayName)\""
    [ "$(entry DisplayVersion)" = "$version" ] || fail "the list of programs has version \"$(entry DisplayVersion)\""
    [ "$(entry QuietUninstallString)" = "\"$windows_folder\\desinstaller.exe\" /S _?=$windows_folder" ] \
        || fail "the list of programs uninstalls with: $(entry QuietUninstallString)"
    echo "installed $version: $(($(wc -l <"$out/got") - 1)) files, the user's file kept, the shortcut starting in $working"
}
unchanged() {
    state | diff -u "$out/state" - || fail "$1 changed the installation"
}

registry >"$out/before.reg"
(cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | sort) >"$out/before"

echo "== An older version, then this one over it, then this one again"
# An older version as this installer would have made it, which shipped a
# file that this one no longer ships, in a folder of its own, and one
# beside the program.
older=$out/vesk-0.9.0-win64
cp -a "$stage" "$older"
mkdir "$older/imageformats"
echo "0.9.0" >"$older/imageformats/qjpeg.dll"
echo "0.9.0" >"$older/ancien.txt"
sed 's/^!define VERSION .*/!define VERSION "0.9.0"/' build-windows/packaging/windows/defines.nsh >"$out/defines-0.9.0.nsh"
make_installer "$older" "$out/defines-0.9.0.nsh" "$out/vesk-0.9.0-setup.exe" "$out/nsis-0.9.0"
expect_status 0 "silent install of 0.9.0" "$WINE" "$out/vesk-0.9.0-setup.exe" /S
echo "144 MHz" >"$users_file"
check_installed 0.9.0 "$older"
expect_status 0 "silent install of $version over 0.9.0" "$WINE" "$setup" /S
check_installed "$version" "$stage"
# The same version again puts back what it installs.
echo "abîmé" >"$installed/LISEZMOI.txt"
expect_status 0 "silent install of $version over itself" "$WINE" "$setup" /S
check_installed "$version" "$stage"

packaging/windows/read-windows-files.py manifest "$installed/vesk.exe" >"$out/vesk.exe.manifest" \
    || fail "vesk.exe has no manifest"
/usr/bin/python3 - "$out/vesk.exe.manifest" <<'EOF' || fail "the manifest of vesk.exe, $out/vesk.exe.manifest, is wrong"
import sys
import xml.etree.ElementTree as ET

ns = {"asm1": "urn:schemas-microsoft-com:asm.v1", "asm3": "urn:schemas-microsoft-com:asm.v3",
      "compat": "urn:schemas-microsoft-com:compatibility.v1",
      "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
root = ET.parse(sys.argv[1]).getroot()
settings = "asm3:application/asm3:windowsSettings/"
wanted = {
    "Windows 10 and 11": "compat:compatibility/compat:application/"
                         "compat:supportedOS[@Id='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}']",
    "Common Controls 6": "asm1:dependency/asm1:dependentAssembly/asm1:assemblyIdentity"
                         "[@name='Microsoft.Windows.Common-Controls'][@version='6.0.0.0']",
    "per-monitor DPI awareness, version 2": settings + "ws2016:dpiAwareness",
    "long paths": settings + "ws2016:longPathAware",
}
values = {"per-monitor DPI awareness, version 2": "PerMonitorV2", "long paths": "true"}
missing = [what for what, path in wanted.items()
           if (element := root.find(path, ns)) is None or (what in values and element.text != values[what])]
if root.tag != "{urn:schemas-microsoft-com:asm.v1}assembly" or missing:
    sys.exit("The manifest lacks: " + ", ".join(missing or ["its assembly"]))
EOF
echo "vesk.exe's manifest: Windows 10 and 11, Common Controls 6, PerMonitorV2, long paths"

echo "== With the program running"
start_program
sleep 2
screenshot window
state >"$out/state"
uninstall=$(entry UninstallString)
quiet_uninstall=$(entry QuietUninstallString)
expect_status 2 "silent uninstall" run_line "$quiet_uninstall"
unchanged "the silent uninstall"
expect_status 2 "silent install" "$WINE" "$setup" /S
unchanged "the silent install"

# Interactive, the wizard: Return accepts the licence, then installs into
# the folder proposed, where the installer asks to close the program.
interactive_install() {
    local shown wizard
    shown=$(windows)
    "$WINE" "$setup" </dev/null >>"$log" 2>&1 &
    installer=$!
    wizard=$(new_window "$shown" "installer")
    press "$wizard" Return
    sleep 2
    shown=$(windows)
    press "$wizard" Return
    question=$(new_window "$shown" "question of the installer")
    installer_wizard=$wizard
}
interactive_install
screenshot installer-question
press "$question" Escape
finish "$installer_wizard"
expect_status 1 "interactive install, cancelled" wait "$installer"
unchanged "the cancelled install"
interactive_install
close_program
press "$question" Return
finish "$installer_wizard"
expect_status 0 "interactive install, the program closed and tried again" wait "$installer"
check_installed "$version" "$stage"

start_program
state >"$out/state"
shown=$(windows)
run_line "$uninstall" &
uninstaller=$!
question=$(new_window "$shown" "question of the uninstaller")
screenshot uninstaller-question
press "$question" Escape
expect_status 1 "interactive uninstall, cancelled" wait "$uninstaller"
unchanged "the cancelled uninstall"

# The uninstaller asks in the installation folder, then hands over to its
# copy in the temporary folder, which confirms and uninstalls.
shown=$(windows)
run_line "$uninstall" &
uninstaller=$!
question=$(new_window "$shown" "question of the uninstaller")
close_program
shown=$(windows)
press "$question" Return
expect_status 0 "interactive uninstall, the program closed and tried again" wait "$uninstaller"
finish "$(new_window "$shown" "uninstaller's confirmation")"
"$WINESERVER" -w
# Gone but for the user's file, which keeps the folder.
left=$(cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | sort \
    | diff "$out/before" - | sed -n 's/^> //p' || true)
[ "$left" = "$(printf '%s\n' "./Program Files/$product" "./Program Files/$product/${users_file##*/}")" ] \
    || fail "the uninstall left: $left"
"$WINE" reg query "$key" </dev/null >>"$log" 2>&1 && fail "the uninstall left the entry of the list of programs"
echo "uninstalled, interactive: only the user's file left"

echo "== Silent, with the program closed"
expect_status 0 "silent install" "$WINE" "$setup" /S
check_installed "$version" "$stage"
expect_status 0 "silent uninstall" run_line "$quiet_uninstall"
"$WINESERVER" -w
rm "$users_file"
rmdir "$installed"
(cd "$WINEPREFIX/drive_c" && find . -path ./windows -prune -o -path '*/Temp' -prune -o -print | sort) >"$out/after"
diff -u "$out/before" "$out/after" || fail "files are left"
registry >"$out/after.reg"
grep -i 'vesk\|antenne' <(diff "$out/before.reg" "$out/after.reg") && fail "registry values are left"
echo "uninstalled, silent: no file, shortcut or registry value left but the user's file"
