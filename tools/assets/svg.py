# SPDX-License-Identifier: Zlib
"""Small helpers for writing the game's pictures as SVG: one palette, one line weight."""

import math
import random

# The one palette of the game. Every picture takes its colours from here.
PAL = {
    "ink": "#2a1730",        # every outline
    "ink2": "#4a2d52",       # soft inner lines
    "white": "#fff7f2",
    "bone": "#f3e6cf",
    "pink0": "#fde3ee",
    "pink1": "#f9bdd6",
    "pink2": "#f28cba",
    "pink3": "#e05d9a",
    "pink4": "#a8336f",
    "green0": "#dcf8d8",
    "green1": "#a6ecaa",
    "green2": "#6fd38a",
    "green3": "#3ea86c",
    "green4": "#1f6e4f",
    "green5": "#134434",
    "teal": "#49b8a8",
    "skin1": "#f6cfae",
    "skin2": "#e9a985",
    "skin3": "#c9805f",
    "zombie1": "#bfe0a0",
    "zombie2": "#88b876",
    "grey1": "#c9c1d6",
    "grey2": "#958aa8",
    "grey3": "#62577a",
    "steel": "#b8c4d0",
    "blood": "#c4203a",
    "blood2": "#7d0f25",
    "gold": "#ffd166",
    "orange": "#f59a4a",
    "purple1": "#b58fd6",
    "purple2": "#7a4fa3",
    "purple3": "#4b2d6e",
    "brown1": "#9a6a4a",
    "brown2": "#6b4430",
    "sky": "#cfe8ff",
    "night": "#1a1024",
}

# The one line weight, in canvas units at the size the game draws a picture.
LW = 4.0


def f(x):
    return ("%.2f" % x).rstrip("0").rstrip(".")


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = f(v)
        out.append('%s="%s"' % (k, v))
    return " ".join(out)


def el(tag, body=None, **kw):
    a = attrs(**kw)
    if body is None:
        return "<%s %s/>" % (tag, a)
    return "<%s %s>%s</%s>" % (tag, a, body, tag)


def style(fill="none", stroke=None, lw=None, op=None, cap="round", join="round"):
    d = {"fill": PAL.get(fill, fill)}
    if stroke:
        d["stroke"] = PAL.get(stroke, stroke)
        d["stroke_width"] = float(LW if lw is None else lw)
        d["stroke_linecap"] = cap
        d["stroke_linejoin"] = join
    if op is not None:
        d["opacity"] = float(op)
    return d


def path(d, fill="none", stroke="ink", lw=None, op=None, **kw):
    return el("path", d=d, **style(fill, stroke, lw, op), **kw)


def circle(cx, cy, r, fill="none", stroke="ink", lw=None, op=None, **kw):
    return el("circle", cx=float(cx), cy=float(cy), r=float(r), **style(fill, stroke, lw, op), **kw)


def ellipse(cx, cy, rx, ry, fill="none", stroke="ink", lw=None, op=None, rot=0, **kw):
    t = "rotate(%s %s %s)" % (f(rot), f(cx), f(cy)) if rot else None
    return el("ellipse", cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry),
              transform=t, **style(fill, stroke, lw, op), **kw)


def rect(x, y, w, h, rx=0, fill="none", stroke="ink", lw=None, op=None, **kw):
    return el("rect", x=float(x), y=float(y), width=float(w), height=float(h), rx=float(rx),
              **style(fill, stroke, lw, op), **kw)


def g(body, transform=None, op=None, **kw):
    return el("g", "".join(body) if isinstance(body, (list, tuple)) else body,
              transform=transform, opacity=None if op is None else float(op), **kw)


def text(x, y, s, size, fill="white", stroke=None, lw=None, anchor="middle",
         font="Creepster", op=None, spacing=None, paint_order="stroke"):
    s = s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    kw = style(fill, stroke, lw, op)
    return el("text", s, x=float(x), y=float(y), font_family=font, font_size=float(size),
              text_anchor=anchor, letter_spacing=spacing,
              paint_order=paint_order if stroke else None, **kw)


def smooth(points, closed=True, t=1.0):
    """A smooth path through the points (Catmull-Rom turned into cubic curves)."""
    p = list(points)
    n = len(p)
    if n < 3:
        return "M %s %s L %s %s" % (f(p[0][0]), f(p[0][1]), f(p[-1][0]), f(p[-1][1]))
    d = ["M %s %s" % (f(p[0][0]), f(p[0][1]))]
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = p[(i - 1) % n] if closed or i > 0 else p[0]
        p1 = p[i]
        p2 = p[(i + 1) % n]
        p3 = p[(i + 2) % n] if closed or i + 2 < n else p[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) * t / 6, p1[1] + (p2[1] - p0[1]) * t / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) * t / 6, p2[1] - (p3[1] - p1[1]) * t / 6)
        d.append("C %s %s %s %s %s %s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]),
                                          f(p2[0]), f(p2[1])))
    if closed:
        d.append("Z")
    return " ".join(d)


def poly(points, closed=True):
    d = "M " + " L ".join("%s %s" % (f(x), f(y)) for x, y in points)
    return d + (" Z" if closed else "")


def blob(cx, cy, rx, ry, n=12, wobble=0.06, seed=1, rot=0.0):
    """A hand-drawn looking ellipse."""
    r = random.Random(seed)
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n + rot
        k = 1 + r.uniform(-wobble, wobble)
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return smooth(pts)


def spiral_points(cx, cy, r0, r1, turns, step=0.12, sign=1):
    pts = []
    a_end = 2 * math.pi * turns
    a = 0.0
    while a <= a_end:
        r = r0 + (r1 - r0) * a / a_end
        pts.append((cx + r * math.cos(sign * a), cy + r * math.sin(sign * a)))
        a += step
    return pts


def doc(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" '
            'viewBox="0 0 %s %s" preserveAspectRatio="none">%s%s</svg>\n' % (
                f(w), f(h), f(w), f(h), "<defs>%s</defs>" % defs if defs else "",
                "".join(body) if isinstance(body, (list, tuple)) else body))


def band(top, bottom, x0=None, x1=None):
    """A filled band under a smooth top edge, with straight sides down to `bottom`."""
    x0 = top[0][0] if x0 is None else x0
    x1 = top[-1][0] if x1 is None else x1
    return smooth(top, closed=False) + " L %s %s L %s %s Z" % (f(x1), f(bottom), f(x0), f(bottom))


_widths = {}


def text_width(s, size, font_file):
    """Width of a line of text in the font, measured by ImageMagick at 100 points."""
    import os
    import subprocess
    key = (s, font_file)
    if key not in _widths:
        out = subprocess.run([os.environ.get("CONVERT", "convert"), "-font", font_file,
                              "-pointsize", "100", "label:" + s.replace("%", "%%"), "-format",
                              "%w", "info:"], check=True, capture_output=True, text=True)
        _widths[key] = int(out.stdout.strip())
    return _widths[key] * size / 100.0


def wrap(words, size, width, font_file):
    lines, cur = [], ""
    for w in words.split():
        trial = (cur + " " + w).strip()
        if cur and text_width(trial, size, font_file) > width:
            lines.append(cur)
            cur = w
        else:
            cur = trial
    if cur:
        lines.append(cur)
    return lines
