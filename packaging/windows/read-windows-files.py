#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the installer check reads of the Windows files it is given:

    read-windows-files.py manifest PROGRAM.exe
        prints the program's application manifest, the resource that
        Windows reads before it starts the program (type RT_MANIFEST, 1);
    read-windows-files.py shortcut SHORTCUT.lnk
        prints the shortcut's working folder, the one the program it starts
        starts in, or nothing where it names none.

Either exits 1, saying why in one line, when the file has no such thing.
"""

import struct
import sys

RT_MANIFEST = 24
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1


def manifest(data):
    """The manifest's bytes, from the PE file's resource tree: type, then
    name, then the first language."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a Windows program")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    # The data directories of a 64-bit program's optional header start at
    # 112; the resource directory is the third.
    if struct.unpack_from("<H", data, optional)[0] != 0x20B:
        raise ValueError("not a 64-bit Windows program")
    resources_rva = struct.unpack_from("<I", data, optional + 112 + 2 * 8)[0]

    def offset(rva):
        for i in range(sections):
            size, address, _, raw = struct.unpack_from("<IIII", data, optional + optional_size + i * 40 + 8)
            if address <= rva < address + size:
                return rva - address + raw
        raise ValueError("a resource lies outside every section")

    root = offset(resources_rva)

    def entries(directory):
        named, numbered = struct.unpack_from("<HH", data, root + directory + 12)
        for i in range(named + numbered):
            yield struct.unpack_from("<II", data, root + directory + 16 + i * 8)

    def child(directory, wanted):
        for name, target in entries(directory):
            if wanted is None or name == wanted:
                return target
        return None

    types = child(0, RT_MANIFEST)
    names = child(types & 0x7FFFFFFF, CREATEPROCESS_MANIFEST_RESOURCE_ID) if types else None
    leaf = child(names & 0x7FFFFFFF, None) if names else None
    if leaf is None or leaf & 0x80000000:
        raise ValueError("no application manifest (RT_MANIFEST 1)")
    rva, size = struct.unpack_from("<II", data, root + leaf)
    return data[offset(rva):offset(rva) + size]


def working_folder(data):
    """The shortcut's working folder, from the string data that follows the
    header, the list of item identifiers and the link information."""
    header_size, flags = struct.unpack_from("<I16xI", data, 0)
    if header_size != 0x4C:
        raise ValueError("not a Windows shortcut")
    HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR = 0x1, 0x2, 0x4, 0x8, 0x10
    IS_UNICODE = 0x80
    at = header_size
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if flags & HAS_LINK_INFO:
        at += struct.unpack_from("<I", data, at)[0]
    width = 2 if flags & IS_UNICODE else 1
    # The strings come in a fixed order, each only where its flag is set.
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR):
        if not flags & flag:
            continue
        count = struct.unpack_from("<H", data, at)[0]
        text = data[at + 2:at + 2 + count * width]
        at += 2 + count * width
        if flag == HAS_WORKING_DIR:
            # Wine counts the terminating null in, Windows does not.
            return text.decode("utf-16-le" if width == 2 else "cp1252").rstrip("\0")
    return ""


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("manifest", "shortcut"):
        sys.exit(__doc__.strip())
    with open(sys.argv[2], "rb") as file:
        data = file.read()
    try:
        if sys.argv[1] == "manifest":
            sys.stdout.write(manifest(data).decode("utf-8"))
        else:
            print(working_folder(data))
    except (ValueError, struct.error) as error:
        print(f"{sys.argv[2]}: {error}", file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
