# SPDX-License-Identifier: Zlib
"""The two sprite sheets: Pellwig's four frames and the four frames of screen static.

The player's frames are drawn in the untrimmed 512 x 650 source frame, so that every
frame placed at its offset shows the figure in the same place; each is then clipped to
its trimmed rectangle and moved to where the frame table puts it on the sheet.
"""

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


def static_frame(seed):
    """One frame of screen static: grain, scan lines and a rolling bright band."""
    w, h = STATIC_FRAME
    rng = np.random.default_rng(seed)
    grain = rng.random((h, w))
    rows = 0.75 + 0.25 * rng.random((h, 1))
    band_y = rng.integers(0, h)
    yy = np.arange(h).reshape(h, 1)
    band = 0.35 * np.exp(-((yy - band_y) / 9.0) ** 2)
    lum = np.clip(grain * rows + band, 0, 1)
    lum[::3, :] *= 0.8
    lum = np.round(lum * 11) / 11
    tint = np.array([0.92, 1.0, 0.94])  # a faint green cast, as on an old screen
    rgb = (lum[..., None] * tint * 235 + 10).astype(np.uint8)
    alpha = np.full((h, w, 1), 255, np.uint8)
    return np.concatenate([rgb, alpha], axis=2)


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
    for i, (x, y) in enumerate(STATIC_FRAMES):
        sheet[y:y + fh_, x:x + fw] = static_frame(1000 + i)
    for k in (1, 2, 3):
        name = "Untitled_UntitledSheet.png" if k == 1 else "Untitled_UntitledSheet@%dx.png" % k
        tmp = os.path.join(work, "static%d.png" % k)
        pngio.write_rgba(tmp, pngio.scale_nearest(sheet, k))
        draw.squeeze(tmp, os.path.join(assets, name))
