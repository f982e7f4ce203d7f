# SPDX-License-Identifier: Zlib
"""Writes assets/manifest.tsv: the catalogue's rows with the CRC-32 of each file made, and of
its "@2x" and "@3x" files where they are made. Runs after every step that makes files, so the
checksums are those of the files as they are.

    file  type  width  height  crc32  crc32@2x  crc32@3x

A checksum is zlib's CRC-32 in eight lower-case hexadecimal digits; a sound or font leaves
the last two columns empty, as it does its width and height."""

import os
import sys
import zlib

import catalog

HEADER = "file\ttype\twidth\theight\tcrc32\tcrc32@2x\tcrc32@3x"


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
        sums = [crc_of(os.path.join(assets, name)), "", ""]
        if kind in ("image", "sheet"):
            for k in (2, 3):
                variant = os.path.join(assets, catalog.variant_name(name, k))
                if os.path.exists(variant):
                    sums[k - 1] = crc_of(variant)
        out.append("\t".join([row] + sums))
    return out


def main(assets):
    with open(os.path.join(assets, "manifest.tsv"), "w") as fh:
        fh.write("\n".join(lines(assets)) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
