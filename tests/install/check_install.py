#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks an installed calculator: its files where a desktop expects them,
with its manual page and copyright file, its desktop entry and metainfo
accepted by the freedesktop validators, and the program itself starting,
showing its window, and ending with status 0 when that window is closed;
and the place its desktop entry takes in GNOME's and LXDE's menus, as the
freedesktop menu files of Debian's gnome-menus and lxmenu-data lay them out.

usage: check_install.py --build BUILD_DIR   installs BUILD_DIR into a scratch prefix first
       check_install.py --prefix PREFIX     checks what is already installed there
Fails, naming them, when tools it needs are missing: a check that did not
run has not passed."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

# The tree stays as it was: no byte code beside the scripts it imports.
sys.dont_write_bytecode = True
# Where xsession.py is, which needs python3-xlib: imported once that is known.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))

APP_ID = "fr.orsendil.Vesk"
TITLE = "Calcul antenne VESK - Orsendil"
TOOLS = ["desktop-file-validate", "appstreamcli", "Xvfb", "dbus-run-session", "dbus-daemon"]
# Where a user finds the calculator: each desktop's menu file, the Debian
# package that has it, and the submenu the entry's categories give there.
# Education, without Science: GNOME's Science takes the entries of both, but
# LXDE's, from Debian 13 on, every entry of Science, which would then show
# there twice, under Education too.
MENUS = [
    ("GNOME", "/etc/xdg/menus/gnome-applications.menu", "gnome-menus", ["Applications", "Education"]),
    ("LXDE", "/etc/xdg/menus/lxde-applications.menu", "lxmenu-data", ["Applications", "Education"]),
]
# The XDG menu standard's additional category for amateur radio.
HAM_RADIO = "HamRadio"


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def appstream_major():
    """The major version of the installed AppStream tools."""
    version = subprocess.run(["appstreamcli", "--version"], capture_output=True, text=True).stdout
    return int(version.rsplit(" ", 1)[-1].split(".")[0])


def check_menus(desktop):
    """The entry's categories, and the menu each desktop puts it in: that of
    its main category, never the catch-all "Other" where an entry with none
    that the desktop knows ends up, which desktop-file-validate accepts."""
    import xdgmenu

    names = xdgmenu.categories(xdgmenu.desktop_entry(desktop))
    if not xdgmenu.MAIN_CATEGORIES.intersection(names):
        fail(f"{desktop} names no main category of the XDG menu standard (Categories: {names})")
    if HAM_RADIO not in names:
        fail(f"{desktop} does not name the category {HAM_RADIO} (Categories: {names})")
    for desktop_name, menu_file, _, expected in MENUS:
        found = xdgmenu.places(menu_file, os.path.basename(desktop), names)
        where = ", ".join(" > ".join(path) + (" (the catch-all)" if catch_all else "")
                          for path, catch_all in found) or "no menu"
        if found != [(expected, False)]:
            fail(f"{desktop_name}'s menu puts {os.path.basename(desktop)} in {where},"
                 f" not in {' > '.join(expected)}")
        print(f"{desktop_name}'s menu: {where}")


def check(prefix):
    binary = os.path.join(prefix, "bin", "vesk")
    desktop = os.path.join(prefix, "share", "applications", APP_ID + ".desktop")
    metainfo = os.path.join(prefix, "share", "metainfo", APP_ID + ".metainfo.xml")
    manual = os.path.join(prefix, "share", "man", "man1", "vesk.1.gz")
    copyright = os.path.join(prefix, "share", "doc", "vesk", "copyright")
    for path in (binary, desktop, metainfo, manual, copyright):
        if not os.path.isfile(path):
            fail(f"{path} is not installed")
    if not os.access(binary, os.X_OK):
        fail(f"{binary} cannot be run")

    validate_metainfo = ["appstreamcli", "validate", "--no-net", metainfo]
    with open(metainfo, encoding="utf-8") as text:
        if '<url type="homepage">' not in text.read() and appstream_major() >= 1:
            # The project has no home page of its own: a packager who has one
            # gives it with VESK_HOMEPAGE_URL, and there is no address to
            # invent. AppStream 1.0 warns of that; older versions know no such
            # remark, and refuse to hear of it.
            validate_metainfo.insert(2, "--override=url-homepage-missing=info")
    for command in (["desktop-file-validate", desktop], validate_metainfo):
        result = subprocess.run(command, capture_output=True, text=True)
        print(result.stdout + result.stderr, end="")
        if result.returncode != 0:
            fail(" ".join(command))

    check_menus(desktop)

    import xsession  # pylint: disable=import-outside-toplevel

    try:
        session = xsession.XSession()
    except xsession.XSessionError as error:
        fail(error)
    # As a desktop session starts it, with a session bus of its own; and with
    # no bus at all, where Qt finds none to talk to.
    with session:
        for where, command in (("in a session bus", ["dbus-run-session", "--", binary]),
                               ("with no bus", [binary])):
            failure = xsession.show_and_close(session, command, TITLE, 20)
            if failure:
                fail(f"{where}: {failure}")
            print(f"{binary}, {where}: shown, closed, ended with status 0")


def main():
    parser = argparse.ArgumentParser()
    where = parser.add_mutually_exclusive_group(required=True)
    where.add_argument("--build")
    where.add_argument("--prefix")
    args = parser.parse_args()

    missing = [tool for tool in TOOLS if not shutil.which(tool)]
    missing += [package for _, menu_file, package, _ in MENUS if not os.path.isfile(menu_file)]
    try:
        import Xlib  # noqa: F401
    except ImportError:
        missing.append("python3-xlib")
    if missing:
        fail("missing: " + ", ".join(missing))
    # Nothing that the check starts outlives it.
    from xsession import contain  # pylint: disable=import-outside-toplevel
    contain()

    if args.prefix:
        check(args.prefix)
        return
    with tempfile.TemporaryDirectory() as prefix:
        subprocess.run(["cmake", "--install", args.build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        check(prefix)


if __name__ == "__main__":
    main()
