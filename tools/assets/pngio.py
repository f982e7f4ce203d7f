# SPDX-License-Identifier: Zlib
"""Writes PNG files without time stamps (the static sheet is drawn pixel by pixel)."""

import struct
import zlib

import numpy as np


def _chunk(kind, data):
    c = struct.pack(">I", len(data)) + kind + data
    return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def write_rgba(path, img):
    """img: uint8 array of shape (height, width, 4)."""
    h, w, _ = img.shape
    raw = b"".join(b"\x00" + img[y].tobytes() for y in range(h))
    out = b"\x89PNG\r\n\x1a\n"
    out += _chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    out += _chunk(b"IDAT", zlib.compress(raw, 9))
    out += _chunk(b"IEND", b"")
    with open(path, "wb") as fh:
        fh.write(out)


def scale_nearest(img, k):
    return np.repeat(np.repeat(img, k, axis=0), k, axis=1)
