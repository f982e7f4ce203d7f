# SPDX-License-Identifier: Zlib
"""The two sprite sheets: Pellwig's four frames and the four frames of screen static.

The player's frames are drawn in the untrimmed 512 x 650 source frame, so that every
frame placed at its offset shows the figure in the same place; each is then clipped to
its trimmed rectangle and moved to where the frame table puts it on the sheet.
"""

import math
import os
import subprocess

import numpy as np

import art_pellwig
import draw
import pngio
import svg

# frame: (sheet x, sheet y, width, height, offset x, offset y) in plain-sheet pixels
PLAYER_FRAMES = [
    (225, 1, 211, 449, 191, 40),
    (1, 447, 190, 449, 191, 40),
    (1, 1, 224, 446, 156, 40),
    (191, 451, 173, 449, 191, 40),
]
PLAYER_SHEET = (437, 900)

STATIC_FRAMES = [(1, 1), (113, 1), (1, 198), (113, 198)]
STATIC_FRAME = (110, 195)
STATIC_SHEET = (224, 394)


def player_sheet_svg():
    defs, body = [], []
    for i, (x, y, w, h, ox, oy) in enumerate(PLAYER_FRAMES):
        defs.append('<clipPath id="f%d">%s</clipPath>' % (
            i + 1, svg.el("rect", x=float(x), y=float(y), width=float(w), height=float(h))))
        frame = art_pellwig.player_frame(i + 1)
        body.append('<g clip-path="url(#f%d)"><g transform="translate(%d %d)">%s</g></g>' % (
            i + 1, x - ox, y - oy, frame))
    return svg.doc(PLAYER_SHEET[0], PLAYER_SHEET[1], body, "".join(defs))


# The static is drawn eightfold at opacity 0.4 over the whole level, four frames a quarter
# of a second: frames that each drew their own grain made a quarter of the screen flash at
# 16 changes a second. So the four frames hold most of each grain in common, the rest being
# each frame's own, and the snow seethes without the screen flashing (tools/flash measures
# it). STATIC_SHARED is that common share; STATIC_SPREAD how far the grain reaches either
# side of mid grey (0.5: from black to white); STATIC_BAND the brightness of the band that
# rolls down the frames; STATIC_ROWS how much each frame's scan lines flicker.
STATIC_SHARED = 0.6
STATIC_SPREAD = 0.5
STATIC_BAND = 0.16
STATIC_ROWS = 0.05


def static_frames():
    """The four frames of screen static: grain over scan lines, and a faint bright band that
    rolls down a quarter of the frame from one to the next."""
    w, h = STATIC_FRAME
    rng = np.random.default_rng(1000)
    base = rng.random((h, w))
    rows = 0.8 + 0.2 * rng.random((h, 1))
    yy = np.arange(h).reshape(h, 1)
    band_at = rng.integers(0, h)
    # Two sums of uniform grain have a narrower spread than one: widened back to one's.
    widen = 1 / math.hypot(STATIC_SHARED, 1 - STATIC_SHARED)
    out = []
    for i in range(len(STATIC_FRAMES)):
        own = np.random.default_rng(1001 + i)
        grain = STATIC_SHARED * base + (1 - STATIC_SHARED) * own.random((h, w))
        grain = 0.5 + (grain - 0.5) * widen * 2 * STATIC_SPREAD
        row = rows * (1 - STATIC_ROWS + STATIC_ROWS * own.random((h, 1)))
        band_y = (band_at + i * h / len(STATIC_FRAMES)) % h
        gap = np.minimum(np.abs(yy - band_y), h - np.abs(yy - band_y))  # round the frame
        band = STATIC_BAND * np.exp(-(gap / 16.0) ** 2)
        lum = np.clip(grain * row + band, 0, 1)
        lum[::3, :] *= 0.8
        lum = np.round(lum * 11) / 11
        tint = np.array([0.92, 1.0, 0.94])  # a faint green cast, as on an old screen
        rgb = (lum[..., None] * tint * 235 + 10).astype(np.uint8)
        alpha = np.full((h, w, 1), 255, np.uint8)
        out.append(np.concatenate([rgb, alpha], axis=2))
    return out


def make(assets, work):
    sp = os.path.join(work, "svg", "Untitled_Pellwig.svg")
    with open(sp, "w") as fh:
        fh.write(player_sheet_svg())
    for k in (1, 2, 3):
        name = "Untitled_Pellwig.png" if k == 1 else "Untitled_Pellwig@%dx.png" % k
        tmp = os.path.join(work, "sheet%d.png" % k)
        subprocess.run(["rsvg-convert", "-w", str(PLAYER_SHEET[0] * k), "-h",
                        str(PLAYER_SHEET[1] * k), "-o", tmp, sp], check=True)
        draw.squeeze(tmp, os.path.join(assets, name))

    sheet = np.zeros((STATIC_SHEET[1], STATIC_SHEET[0], 4), np.uint8)
    fw, fh_ = STATIC_FRAME
    for (x, y), frame in zip(STATIC_FRAMES, static_frames()):
        sheet[y:y + fh_, x:x + fw] = frame
    for k in (1, 2, 3):
        name = "Untitled_UntitledSheet.png" if k == 1 else "Untitled_UntitledSheet@%dx.png" % k
        tmp = os.path.join(work, "static%d.png" % k)
        pngio.write_rgba(tmp, pngio.scale_nearest(sheet, k))
        draw.squeeze(tmp, os.path.join(assets, name))
