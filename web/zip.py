#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""Packs the browser build's folder into one zip that a static host or a game portal takes
as it is: index.html at its root, every path in it relative, so that it plays from any
sub-path. The .gz and .br twins the local server sends are left out (a host compresses on
its own; see the README for one that serves them), and so are hidden files. The same
folder always makes the same bytes.

  python3 web/zip.py SITE_FOLDER OUT.zip
"""
import os
import sys
import zipfile


def members(site):
    """The files to pack, as paths relative to the folder, sorted."""
    out = []
    for top, dirs, files in os.walk(site):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in files:
            path = os.path.join(top, name)
            if name.startswith("."):
                continue
            stem, ext = os.path.splitext(path)
            if ext in (".gz", ".br") and os.path.isfile(stem):
                continue
            out.append(os.path.relpath(path, site))
    return sorted(out)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    site, target = sys.argv[1:]
    names = members(site)
    if "index.html" not in names:
        sys.exit("zip.py: %s has no index.html" % site)
    tmp = target + ".part"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for name in names:
            info = zipfile.ZipInfo(name.replace(os.sep, "/"), date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            with open(os.path.join(site, name), "rb") as f:
                z.writestr(info, f.read())
    os.replace(tmp, target)
    print("%s: %d files, %.2f MB" % (target, len(names), os.path.getsize(target) / 1e6))


if __name__ == "__main__":
    main()
