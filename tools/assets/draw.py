# SPDX-License-Identifier: Zlib
"""Draws every picture of the game: SVG sources rendered by rsvg-convert at every rung of the
catalogue's ladder (1x, @1.5x, @2x, @3x) and the two sprite sheets (manifest.py writes the
manifest after them)."""

import concurrent.futures as cf
import os
import subprocess
import sys

import catalog
import svg
from registry import ART

import art_level  # noqa: F401  (each module registers its pictures)
import art_heads  # noqa: F401
import art_pellwig  # noqa: F401
import art_menu  # noqa: F401
import art_story
import sheets


def placeholder(w, h, name):
    return [svg.rect(2, 2, w - 4, h - 4, rx=min(w, h) / 8, fill="pink1"),
            svg.text(w / 2, h / 2, name[:-4], min(h / 3, w / max(4, len(name))), fill="ink",
                     font="DejaVu Sans")]


def source(name):
    kind, w, h = catalog.IMAGES[name]
    if name in ART:
        fn, dw, dh = ART[name]
        dw = w if dw is None else dw
        dh = h if dh is None else dh
        out = fn(dw, dh)
    else:
        dw, dh = w, h
        out = placeholder(w, h, name)
    body, defs = out if isinstance(out, tuple) else (out, "")
    return svg.doc(dw, dh, body, defs)


def squeeze(src, dst):
    """Flat cartoon colours fit a 256-colour palette; the files shrink to a third."""
    subprocess.run(["pngquant", "--speed", "1", "--nofs", "--strip", "--force", "--output", dst,
                    "256", src], check=True)


def render(svg_path, png_path, pw, ph):
    tmp = svg_path + ".%dx%d.png" % (pw, ph)
    subprocess.run(["rsvg-convert", "-w", str(pw), "-h", str(ph), "-o", tmp, svg_path],
                   check=True)
    squeeze(tmp, png_path)


def main(assets, work, only=None):
    os.makedirs(os.path.join(work, "svg"), exist_ok=True)
    jobs = []
    for name, (kind, _, _) in catalog.IMAGES.items():
        if kind != "image" or (only and name not in only):
            continue
        sp = os.path.join(work, "svg", name[:-4] + ".svg")
        with open(sp, "w") as fh:
            fh.write(source(name))
        for k in catalog.LADDER:
            pw, ph = catalog.pixel_size(name, k)
            jobs.append((sp, os.path.join(assets, catalog.variant_name(name, k)), pw, ph))
    with cf.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as ex:
        for fut in [ex.submit(render, *j) for j in jobs]:
            fut.result()
    for name in art_story.PICTURES:
        if not only or name in only:
            for k in catalog.LADDER:
                art_story.check_seen(os.path.join(assets, catalog.variant_name(name, k)))
    if not only or any(catalog.IMAGES[n][0] == "sheet" for n in only):
        sheets.make(assets, work)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], set(sys.argv[3:]) or None)
