# SPDX-License-Identifier: Zlib
"""Writes assets/manifest.tsv: the catalogue's rows with the CRC-32 of each file made, and of
its files at the other rungs of the ladder ("@1.5x", "@2x", "@3x") where they are made. Runs
after every step that makes files, so the checksums are those of the files as they are.

    file  type  width  height  crc32  crc32@1.5x  crc32@2x  crc32@3x

A checksum is zlib's CRC-32 in eight lower-case hexadecimal digits; a sound or font leaves
the last three columns empty, as it does its width and height."""

import os
import sys
import zlib

import catalog

HEADER = "\t".join(["file", "type", "width", "height", "crc32"] +
                   ["crc32@%gx" % k for k in catalog.LADDER[1:]])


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
        sums = [crc_of(os.path.join(assets, name))]
        for k in catalog.LADDER[1:]:
            variant = os.path.join(assets, catalog.variant_name(name, k))
            picture = kind in ("image", "sheet")
            sums.append(crc_of(variant) if picture and os.path.exists(variant) else "")
        out.append("\t".join([row] + sums))
    return out


def main(assets):
    with open(os.path.join(assets, "manifest.tsv"), "w") as fh:
        fh.write("\n".join(lines(assets)) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
