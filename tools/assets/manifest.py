# SPDX-License-Identifier: Zlib
"""Writes assets/manifest.tsv: the catalogue's rows with the CRC-32 and the size of each file
made, and of its files at the other rungs of the ladder ("@1.5x", "@2x", "@3x") where they
are made. Runs after every step that makes files, so the checksums and sizes are those of
the files as they are.

    file  type  width  height  crc32  crc32@1.5x  crc32@2x  crc32@3x  size  size@1.5x  ...

A checksum is zlib's CRC-32 in eight lower-case hexadecimal digits, a size the file's length
in bytes in decimal digits; a sound or font leaves the other rungs' columns empty, as it
does its width and height."""

import os
import sys
import zlib

import catalog

HEADER = "\t".join(["file", "type", "width", "height", "crc32"] +
                   ["crc32@%gx" % k for k in catalog.LADDER[1:]] + ["size"] +
                   ["size@%gx" % k for k in catalog.LADDER[1:]])


def crc_of(path):
    crc = 0
    with open(path, "rb") as fh:
        for block in iter(lambda: fh.read(1 << 20), b""):
            crc = zlib.crc32(block, crc)
    return "%08x" % crc


def lines(assets):
    out = [HEADER]
    for row in catalog.manifest_lines()[1:]:
        name, kind = row.split("\t")[:2]
        plain = os.path.join(assets, name)
        sums, sizes = [crc_of(plain)], [str(os.path.getsize(plain))]
        for k in catalog.LADDER[1:]:
            variant = os.path.join(assets, catalog.variant_name(name, k))
            made = kind in ("image", "sheet") and os.path.exists(variant)
            sums.append(crc_of(variant) if made else "")
            sizes.append(str(os.path.getsize(variant)) if made else "")
        out.append("\t".join([row] + sums + sizes))
    return out


def main(assets):
    with open(os.path.join(assets, "manifest.tsv"), "w") as fh:
        fh.write("\n".join(lines(assets)) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
