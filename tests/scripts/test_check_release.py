#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What scripts/check-release.sh finds in a release made wrong: a copy of a
whole release (the one named, which the check must pass as it is), with one
fault each, must fail the check with the FAIL lines that name that fault,
and no other.

usage: VESK_SIGNING_KEY_FILE=KEY tests/scripts/test_check_release.py RELEASE_FOLDER
RELEASE_FOLDER is dist/vesk-<version>, as release.sh made it, signed with
the secret key in the file KEY: a copy whose sums are written again is
signed again with it, so that only the fault itself is wrong.
The copies are made in build-release-faults/ in the checkout, and the
keyrings the test uses there."""

import hashlib
import os
import re
import shutil
import subprocess
import sys
import tarfile
import unittest
import zipfile

CHECKOUT = os.path.realpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CHECK = os.path.join(CHECKOUT, "scripts", "check-release.sh")
SCRATCH = os.path.join(CHECKOUT, "build-release-faults")
RELEASE = None  # the release folder given
RELEASE_KEYRING = os.path.join(SCRATCH, "release-keyring")  # the release's key, from its key file
OTHER_KEYRING = os.path.join(SCRATCH, "other-keyring")  # another key, made for the test
VERSION = None


def named(text):
    """A row's file name, with the release's version."""
    return text.replace("{V}", VERSION)


def rewrite_zip(path, drop=(), replace=None, add=None):
    """The zip at path again, without the entries drop (a name ending in *
    drops every entry that begins with what comes before it), with
    replace's and add's entries (name to bytes)."""
    replace, add = replace or {}, add or {}
    kept = path + ".new"
    with zipfile.ZipFile(path) as old, zipfile.ZipFile(kept, "w", zipfile.ZIP_DEFLATED) as new:
        for info in old.infolist():
            if info.filename in drop or any(
                    name.endswith("*") and info.filename.startswith(name[:-1]) for name in drop):
                continue
            new.writestr(info, replace.get(info.filename, old.read(info)))
        for name, data in add.items():
            new.writestr(name, data)
    os.replace(kept, path)


def remove(name):
    return lambda folder: os.remove(os.path.join(folder, named(name)))


def write(name, data):
    def change(folder):
        path = os.path.join(folder, named(name))
        if os.path.exists(path):
            os.remove(path)  # a new file, not the copy's bytes changed in place
        with open(path, "wb") as new:
            new.write(data)
    return change


def copy(source, target):
    def change(folder):
        os.remove(os.path.join(folder, named(target)))
        shutil.copyfile(os.path.join(folder, named(source)), os.path.join(folder, named(target)))
    return change


def in_zip(name, **changes):
    def change(folder):
        rewrite_zip(os.path.join(folder, named(name)),
                    drop={named(entry) for entry in changes.get("drop", ())},
                    replace={named(entry): data for entry, data in changes.get("replace", {}).items()},
                    add={named(entry): data for entry, data in changes.get("add", {}).items()})
    return change


def installer_from_zip(folder):
    """The installer replaced by the program it installs: a Windows program
    of the version, which NSIS did not make."""
    with zipfile.ZipFile(os.path.join(folder, named("vesk-{V}-win64.zip"))) as windows:
        write("vesk-{V}-setup.exe", windows.read(named("vesk-{V}-win64/vesk.exe")))(folder)


def package_version(text):
    """The amd64 package rebuilt with its control file's Version text."""
    def change(folder):
        deb = os.path.join(folder, named("vesk_{V}_amd64.deb"))
        tree = os.path.join(folder, "unpacked")
        subprocess.run(["dpkg-deb", "-R", deb, tree], check=True)
        control = os.path.join(tree, "DEBIAN", "control")
        with open(control) as old:
            fields = re.sub(r"^Version: .*$", "Version: " + text, old.read(), flags=re.M)
        with open(control, "w") as new:
            new.write(fields)
        os.remove(deb)
        subprocess.run(["dpkg-deb", "--root-owner-group", "-b", tree, deb], check=True, stdout=subprocess.DEVNULL)
        shutil.rmtree(tree)
    return change


def source_recompressed(folder):
    """The source archive's tar, the same files and commit, gzipped again:
    not git archive's bytes."""
    path = os.path.join(folder, named("vesk-{V}.tar.gz"))
    data = subprocess.run(["gzip", "-dc", path], check=True, capture_output=True).stdout
    write("vesk-{V}.tar.gz", subprocess.run(["gzip", "-1n"], input=data, check=True, capture_output=True).stdout)(folder)


def source_without_git(folder):
    """A tar.gz of the version's folder that git archive did not make."""
    path = os.path.join(folder, named("vesk-{V}.tar.gz"))
    os.remove(path)
    with tarfile.open(path, "w:gz") as archive:
        archive.add(os.path.join(CHECKOUT, "LICENSE"), arcname=named("vesk-{V}/LICENSE"))


def sums_edited(edit):
    """SHA256SUMS's lines as edit gives them."""
    def change(folder):
        path = os.path.join(folder, "SHA256SUMS")
        with open(path) as old:
            lines = old.read().splitlines()
        write("SHA256SUMS", ("\n".join(edit(lines)) + "\n").encode())(folder)
    return change


def flipped_sum(lines):
    digit = "0" if lines[0][0] != "0" else "1"
    return [digit + lines[0][1:]] + lines[1:]


def gpg(home, *arguments):
    return subprocess.run(["gpg", "--homedir", home, "--batch", "--quiet", *arguments],
                          check=True, capture_output=True)


def sign(home, path, signature, inline=False):
    """signature, path's ASCII-armoured signature by the one key of home."""
    if os.path.exists(signature):
        os.remove(signature)
    gpg(home, "--clearsign" if inline else "--armor", *([] if inline else ["--detach-sign"]),
        "--output", signature, path)


def resum(folder):
    """SHA256SUMS as release.sh writes it, of the files there, and signed
    again with the release's key."""
    lines = []
    for name in sorted(os.listdir(folder)):
        if name.startswith("vesk"):
            with open(os.path.join(folder, name), "rb") as data:
                lines.append(f"{hashlib.sha256(data.read()).hexdigest()}  {name}")
    write("SHA256SUMS", ("\n".join(lines) + "\n").encode())(folder)
    sign(RELEASE_KEYRING, os.path.join(folder, "SHA256SUMS"), os.path.join(folder, "SHA256SUMS.asc"))


def repository_signed_by_another_key(folder):
    dists = os.path.join(folder, "apt", "dists", "stable")
    sign(OTHER_KEYRING, os.path.join(dists, "Release"), os.path.join(dists, "InRelease"), inline=True)
    sign(OTHER_KEYRING, os.path.join(dists, "Release"), os.path.join(dists, "Release.gpg"))


def sums_signed_by_another_key(folder):
    sign(OTHER_KEYRING, os.path.join(folder, "SHA256SUMS"), os.path.join(folder, "SHA256SUMS.asc"))


def signed_all_through_by_another_key(folder):
    """The key, the sums' signature and the repository's signatures all
    another key's: consistent in itself, but not the configured key's."""
    write("vesk-release-key.asc", gpg(OTHER_KEYRING, "--armor", "--export").stdout)(folder)
    resum(folder)
    sums_signed_by_another_key(folder)
    repository_signed_by_another_key(folder)


def secret_key_as_public(folder):
    write("vesk-release-key.asc", gpg(OTHER_KEYRING, "--armor", "--export-secret-keys").stdout)(folder)


# A fault: what it is, the change made to the copy, whether its sums are
# then written again (so that only the fault itself is wrong), and the
# beginnings, after "FAIL: <folder>", of every FAIL line that the check must
# give, in order: a missing file is also missing from the sums, a source
# archive that is not the release's is not the Windows folder's either.
NOT_SUMMED = "/SHA256SUMS does not name each file once"
NOT_CARRIED = ("/vesk-{V}-win64.zip does not carry vesk-{V}.tar.gz", "/vesk-{V}-web.zip does not carry vesk-{V}.tar.gz")
NOT_SIGNED = "/SHA256SUMS.asc is not the release key's signature of SHA256SUMS"
POOL = "/apt/pool/main/v/vesk/"
# A package of the release that is not the repository's.
NOT_IN_POOL = {arch: POOL + f"vesk_{{V}}_{arch}.deb is not the release's vesk_{{V}}_{arch}.deb" for arch in ("amd64", "arm64")}
# A package of the release that is not the one its build recorded, nor the
# repository's.
CHANGED = {arch: (f"/vesk_{{V}}_{arch}.buildinfo does not give the sum of vesk_{{V}}_{arch}.deb", NOT_IN_POOL[arch])
           for arch in ("amd64", "arm64")}
FAULTS = [
    ("no arm64 package", remove("vesk_{V}_arm64.deb"), True, "/ lacks vesk_{V}_arm64.deb", *CHANGED["arm64"], NOT_SUMMED),
    ("no source archive", remove("vesk-{V}.tar.gz"), True, "/ lacks vesk-{V}.tar.gz", *NOT_CARRIED, NOT_SUMMED),
    ("no sums", remove("SHA256SUMS"), False, "/ lacks SHA256SUMS", NOT_SIGNED),
    ("a file no release has", write("notes.txt", b"notes\n"), False, "/ holds notes.txt, which a release has not"),
    ("the amd64 package as the arm64 one", copy("vesk_{V}_amd64.deb", "vesk_{V}_arm64.deb"), True,
     "/vesk_{V}_arm64.deb says Architecture amd64, not arm64", *CHANGED["arm64"]),
    ("a package of another version", package_version("0.9.0"), True, "/vesk_{V}_amd64.deb says Version 0.9.0, not {V}",
     *CHANGED["amd64"]),
    ("a package that is not one", write("vesk_{V}_arm64.deb", b"not a package\n"), True,
     "/vesk_{V}_arm64.deb is not a Debian package", *CHANGED["arm64"]),
    ("the source gzipped again", source_recompressed, True, "/vesk-{V}.tar.gz is not what git archive gives for HEAD",
     *NOT_CARRIED),
    ("a source that git archive did not make", source_without_git, True,
     "/vesk-{V}.tar.gz is not an archive that git archive made", *NOT_CARRIED),
    ("a Windows zip without vesk.exe", in_zip("vesk-{V}-win64.zip", drop=["vesk-{V}-win64/vesk.exe"]), True,
     "/vesk-{V}-win64.zip's vesk-{V}-win64/vesk.exe is not"),
    ("a Windows zip with a file outside its folder", in_zip("vesk-{V}-win64.zip", add={"vesk.exe": b"MZ"}), True,
     "/vesk-{V}-win64.zip holds entries outside vesk-{V}-win64/: vesk.exe"),
    ("a Windows zip with another source", in_zip("vesk-{V}-win64.zip", replace={"vesk-{V}-win64/source/vesk-{V}.tar.gz": b""}),
     True, NOT_CARRIED[0]),
    ("the program as the installer", installer_from_zip, True, "/vesk-{V}-setup.exe is not an installer that NSIS made"),
    ("an installer that is no Windows program", write("vesk-{V}-setup.exe", b"#!/bin/sh\n"), True,
     "/vesk-{V}-setup.exe is not a 64-bit Windows program"),
    ("a web zip without its WebAssembly", in_zip("vesk-{V}-web.zip", drop=["vesk-{V}-web/vesk.wasm"]), True,
     "/vesk-{V}-web.zip's vesk-{V}-web/vesk.wasm is not WebAssembly"),
    ("a web zip without the simulation's engine", in_zip("vesk-{V}-web.zip", drop=["vesk-{V}-web/nec2c.wasm"]), True,
     "/vesk-{V}-web.zip's vesk-{V}-web/nec2c.wasm is not WebAssembly"),
    ("a web zip without nec2c's source", in_zip("vesk-{V}-web.zip", drop=["vesk-{V}-web/source/nec2c_*"]), True,
     "/vesk-{V}-web.zip does not carry nec2c's source"),
    ("a web zip with another source", in_zip("vesk-{V}-web.zip", replace={"vesk-{V}-web/source/vesk-{V}.tar.gz": b""}),
     True, NOT_CARRIED[1]),
    ("a web zip whose page is no page", in_zip("vesk-{V}-web.zip", replace={"vesk-{V}-web/index.html": b"\x00\x01"}), True,
     "/vesk-{V}-web.zip's vesk-{V}-web/index.html is not HTML document"),
    ("a file's sum named twice", sums_edited(lambda lines: lines + lines[:1]), False, NOT_SUMMED, NOT_SIGNED),
    ("a file's sum left out", sums_edited(lambda lines: lines[1:]), False, NOT_SUMMED, NOT_SIGNED),
    ("a wrong sum", sums_edited(flipped_sum), False, "/SHA256SUMS: sha256sum -c fails", NOT_SIGNED),
    ("no signature of the sums", remove("SHA256SUMS.asc"), False, "/ lacks SHA256SUMS.asc"),
    ("the sums signed by another key", sums_signed_by_another_key, False, NOT_SIGNED),
    ("no public key", remove("vesk-release-key.asc"), True, "/ lacks vesk-release-key.asc",
     "/apt is signed by no key that the release has", NOT_SUMMED, NOT_SIGNED),
    ("a secret key as the public key", secret_key_as_public, True, "/vesk-release-key.asc holds a secret key",
     "/apt is signed by no key that the release has", NOT_SIGNED),
    ("the amd64 build's record as the arm64 one", copy("vesk_{V}_amd64.buildinfo", "vesk_{V}_arm64.buildinfo"), True,
     "/vesk_{V}_arm64.buildinfo is not of vesk {V} for arm64"),
    ("a build record of another package", write("vesk_{V}_amd64.buildinfo", b"Format: 1.0\n"), True,
     "/vesk_{V}_amd64.buildinfo has no field Source"),
    ("the repository signed by another key", repository_signed_by_another_key, False,
     "/apt's InRelease is not signed by the release's key"),
    ("the release signed all through by another key", signed_all_through_by_another_key, False,
     "/vesk-release-key.asc is the key "),
    ("the repository's arm64 package changed", copy("vesk_{V}_amd64.deb", "apt/pool/main/v/vesk/vesk_{V}_arm64.deb"),
     False, NOT_IN_POOL["arm64"]),
]


def check(folder):
    # The maintainer is the release's own, unchecked: this test names none.
    environment = {k: v for k, v in os.environ.items() if k not in ("DEBFULLNAME", "DEBEMAIL")}
    return subprocess.run([CHECK, folder], capture_output=True, text=True, env=environment)


class ReleaseCheck(unittest.TestCase):
    def copy(self, name):
        folder = os.path.join(SCRATCH, name.replace(" ", "-"), "vesk-" + VERSION)
        shutil.copytree(RELEASE, folder)
        self.addCleanup(shutil.rmtree, os.path.dirname(folder))
        return folder

    def test_whole_release_passes(self):
        result = check(self.copy("whole"))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotIn("FAIL:", result.stdout)

    def test_each_fault_is_named(self):
        for what, change, sums_again, *expected in FAULTS:
            with self.subTest(what):
                folder = self.copy(what)
                change(folder)
                if sums_again:
                    resum(folder)
                result = check(folder)
                failures = [line for line in result.stdout.splitlines() if line.startswith("FAIL:")]
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertEqual(len(failures), len(expected), result.stdout)
                for failure, beginning in zip(failures, expected):
                    self.assertTrue(failure.startswith("FAIL: " + folder + named(beginning)), failure)


if __name__ == "__main__":
    if len(sys.argv) != 2 or not os.path.isfile(os.path.join(sys.argv[1], "SHA256SUMS")):
        sys.exit(__doc__)
    RELEASE = os.path.realpath(sys.argv[1])
    VERSION = os.path.basename(RELEASE).removeprefix("vesk-")
    if not os.path.isfile(os.environ.get("VESK_SIGNING_KEY_FILE", "")):
        sys.exit("VESK_SIGNING_KEY_FILE must name the secret key file that signed the release.\n" + __doc__)
    shutil.rmtree(SCRATCH, ignore_errors=True)
    os.makedirs(SCRATCH)
    try:
        for keyring in (RELEASE_KEYRING, OTHER_KEYRING):
            os.makedirs(keyring, mode=0o700)
        gpg(RELEASE_KEYRING, "--import", os.environ["VESK_SIGNING_KEY_FILE"])
        gpg(OTHER_KEYRING, "--pinentry-mode", "loopback", "--passphrase", "",
            "--quick-gen-key", "another key", "ed25519", "sign", "never")
        unittest.main(argv=sys.argv[:1], verbosity=2)
    finally:
        for keyring in (RELEASE_KEYRING, OTHER_KEYRING):
            # The agents' socket folder too, which GnuPG makes under
            # /run/user/UID where that exists.
            for end in ("--kill", "all"), ("--remove-socketdir",):
                subprocess.run(["gpgconf", "--homedir", keyring, *end], check=False)
        shutil.rmtree(SCRATCH, ignore_errors=True)
