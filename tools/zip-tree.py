#!/usr/bin/env python3
"""zip-tree.py [--in NAME] ZIP FOLDER [LIST]: writes ZIP with every file below FOLDER, or with
the files that LIST names (paths below FOLDER, each ended by a NUL), and the folders that hold
them; with --in NAME, all of them in a folder NAME.

The zip is written the way DOS tools write one, so that every unzipper and DOS package manager
reads it, from the central directory or from the local headers alone: each entry made by
MS-DOS, with DOS attributes (a folder, or an archived file) and nothing of Unix (no modes, no
owners, no extra fields); its CRC and sizes in its local header, with no data descriptor after
it; stored, or deflated where that is smaller. The entries are in the byte order of their names,
each folder before what it holds, and every one has the same time: SOURCE_DATE_EPOCH (the time
of the run when it is not set), as a DOS date and time in UTC. The same files give the same
bytes wherever the zip is made."""
import os
import sys
import time
import zipfile
import zlib

DOS_DIRECTORY = 0x10
DOS_ARCHIVE = 0x20
MADE_BY_DOS = 0


def names(folder, listing):
    """The files to hold, as paths with '/' below folder."""
    if listing is not None:
        with open(listing, "rb") as f:
            return [os.fsdecode(n) for n in f.read().split(b"\0") if n]
    found = []
    for top, folders, files in os.walk(folder):
        folders.sort()
        for name in files:
            found.append(os.path.relpath(os.path.join(top, name), folder).replace(os.sep, "/"))
    return found


def entry(name, when, attributes):
    info = zipfile.ZipInfo(name, when)
    info.create_system = MADE_BY_DOS
    info.external_attr = attributes
    return info


def main(argv):
    top = ""
    if len(argv) > 2 and argv[1] == "--in":
        top = argv[2].strip("/") + "/"
        argv = argv[2:]
    if len(argv) not in (3, 4) or top == "/":
        sys.exit("usage: zip-tree.py [--in NAME] ZIP FOLDER [LIST]")
    zip_path, folder = argv[1], argv[2]
    files = names(folder, argv[3] if len(argv) == 4 else None)
    epoch = int(os.environ.get("SOURCE_DATE_EPOCH") or time.time())
    when = time.gmtime(epoch)[:6]
    if when[0] < 1980:
        sys.exit("zip-tree.py: a DOS date begins in 1980")
    files = [top + f for f in files]
    folders = {"/".join(f.split("/")[:i]) + "/" for f in files for i in range(1, f.count("/") + 1)}
    with zipfile.ZipFile(zip_path, "w") as out:
        for name in sorted(folders | set(files), key=lambda n: n.encode()):
            if name.endswith("/"):
                out.writestr(entry(name, when, DOS_DIRECTORY), b"")
                continue
            with open(os.path.join(folder, name[len(top):]), "rb") as f:
                data = f.read()
            packed = zlib.compressobj(9, zlib.DEFLATED, -15)
            deflated = len(packed.compress(data) + packed.flush())
            method = zipfile.ZIP_DEFLATED if deflated < len(data) else zipfile.ZIP_STORED
            out.writestr(entry(name, when, DOS_ARCHIVE), data, method, 9)


if __name__ == "__main__":
    main(sys.argv)
