#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks an installed calculator: its files where a desktop expects them,
with its manual page and copyright file, its desktop entry and metainfo
accepted by the freedesktop validators, and the program itself starting,
showing its window, and ending with status 0 when that window is closed.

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


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def appstream_major():
    """The major version of the installed AppStream tools."""
    version = subprocess.run(["appstreamcli", "--version"], capture_output=True, text=True).stdout
    return int(version.rsplit(" ", 1)[-1].split(".")[0])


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
