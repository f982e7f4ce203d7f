# SPDX-License-Identifier: Zlib
"""The level's pictures: sky with its ledge, water, waves, spirals, hook, hearts, the pause
sign, the rain streak and the walk buttons."""

import math
import random

import svg
from svg import PAL, el, g, path, circle, ellipse, rect, smooth, poly, text
from registry import art

LW = svg.LW


def cloud(cx, cy, s, fill="pink0", seed=1, op=None):
    r = random.Random(seed)
    pts = []
    n = 9
    for i in range(n):
        a = math.pi + math.pi * i / (n - 1)
        k = 1 + r.uniform(-0.05, 0.25) * (1 if i % 2 else 0.3)
        pts.append((cx + 1.6 * s * math.cos(a) * k, cy + s * math.sin(a) * k))
    pts += [(cx + 1.5 * s, cy + 0.25 * s), (cx - 1.5 * s, cy + 0.25 * s)]
    return path(smooth(pts), fill=fill, stroke="ink", lw=LW, op=op)


@art("pink background.png")
def pink_background(w, h):
    """The sky of the level, 1100 x 400, with the ledge Pellwig walks on along its foot.
    The level puts its top at y 0; the water covers it from y 380 down."""
    out = [rect(0, 0, w, h, fill="pink1", stroke=None)]
    # flat bands of dusk, darker towards the top
    out[0] = rect(0, 0, w, h, fill="pink2", stroke=None)
    for i, (y, c) in enumerate([(60, "pink1"), (170, "pink0")]):
        out.append(path(svg.band([(-20, y + 30), (w * 0.3, y + 10), (w * 0.6, y + 40),
                                  (w + 20, y + 20)], h), fill=c, stroke=None))
    # a pale moon with a sleepy face
    out.append(circle(940, 110, 46, fill="bone", stroke="ink"))
    out.append(path("M 918 104 q 8 6 16 0 M 950 104 q 8 6 16 0", stroke="ink", lw=LW))
    out.append(path("M 930 128 q 12 8 24 0", stroke="ink", lw=LW))
    for i, (x, y, s) in enumerate([(110, 170, 34), (380, 120, 26), (640, 190, 38),
                                   (1010, 240, 30), (820, 290, 22)]):
        out.append(cloud(x, y, s, seed=i + 3))
    # far hills of the dream country
    out.append(path(svg.band([(-20, 330), (120, 292), (260, 320), (420, 286), (600, 318),
                              (780, 280), (940, 312), (1120, 290)], 400),
                    fill="green1", stroke="ink"))
    # the ledge: a grassy top with a lip of rock, the whole width of the screen
    out.append(path(svg.band([(-20, 356), (140, 350), (300, 356), (470, 348), (640, 356),
                              (820, 350), (980, 357), (1120, 352)], 420),
                    fill="green3", stroke="ink"))
    out.append(path(svg.band([(-20, 372), (160, 368), (330, 374), (500, 367), (690, 374),
                              (870, 368), (1120, 372)], 420),
                    fill="brown2", stroke="ink"))
    r = random.Random(7)
    for i in range(40):
        x = 10 + i * 27 + r.uniform(-6, 6)
        out.append(path("M %.1f 356 l -4 -10 M %.1f 356 l 3 -12 M %.1f 356 l 8 -8" % (x, x + 4, x + 8),
                        stroke="green4", lw=LW * 0.7))
    # a few bones in the rock, for those who look
    for x in (230, 610, 905):
        out.append(path("M %d 386 l 26 -4" % x, stroke="bone", lw=LW * 1.6))
        out.append(circle(x, 386, 4, fill="bone", stroke=None))
        out.append(circle(x + 26, 382, 4, fill="bone", stroke=None))
    return out


@art("green background.png")
def green_background(w, h):
    """The dream water, 2000 x 3000. The level squeezes it to 1100 x 1200 below the ledge
    and darkens it with its night shade; the tutorial pages show its middle, tinted.
    Broad flat bands only, so it bears being stretched either way."""
    out = [rect(0, 0, w, h, fill="green2", stroke=None)]
    # the rock face under the ledge
    out.append(path("M -20 -20 L %s -20 " % (w + 20) + "L" + smooth(
        [(w + 20, 70), (w * 0.8, 95), (w * 0.55, 70), (w * 0.3, 100), (-20, 80)],
        closed=False)[1:] + " Z", fill="brown2", stroke="ink", lw=6))
    bands = ["green1", "green2", "teal", "green3", "green4", "green3", "green4", "green5"]
    y = 150
    for i, c in enumerate(bands):
        pts = [(-40, y)]
        for k in range(1, 9):
            pts.append((k * w / 8, y + (18 if k % 2 else -18) + 6 * math.sin(i + k)))
        pts.append((w + 40, y))
        out.append(path(svg.band(pts, h + 40), fill=c, stroke=None))
        y += 360
    # drifting streaks of light
    r = random.Random(11)
    for i in range(26):
        x = r.uniform(0, w)
        yy = r.uniform(200, h - 200)
        ln = r.uniform(120, 360)
        out.append(path("M %.0f %.0f q %.0f -16 %.0f 0" % (x, yy, ln / 2, ln),
                        stroke="green0", lw=8, op=0.5))
    # bubbles
    for i in range(60):
        x = r.uniform(0, w)
        yy = r.uniform(200, h - 100)
        rr = r.uniform(6, 22)
        out.append(circle(x, yy, rr, fill="green0", stroke="ink", lw=4, op=0.6))
    # weeds and bones on the bottom
    for i in range(22):
        x = i * w / 21 + r.uniform(-30, 30)
        ht = r.uniform(150, 380)
        out.append(path(smooth([(x, h + 10), (x - 30, h - ht * 0.4), (x + 20, h - ht * 0.7),
                                (x - 10, h - ht)], closed=False),
                        stroke="green5", lw=26))
    for i in range(7):
        x = 150 + i * 280 + r.uniform(-40, 40)
        out.append(ellipse(x, h - 40, 34, 28, fill="bone", stroke="ink", lw=5))
        out.append(circle(x - 12, h - 44, 7, fill="ink", stroke=None))
        out.append(circle(x + 12, h - 44, 7, fill="ink", stroke=None))
    return out


@art("wave.png")
def wave(w, h):
    """A long row of curling crests; the level shows three, faded and mirrored."""
    n = 14
    step = w / n
    crest = []
    for i in range(n + 1):
        x = i * step
        crest += [(x, 30), (x + step * 0.35, 14), (x + step * 0.62, 12), (x + step * 0.8, 22)]
    crest = [(x, y) for x, y in crest if x <= w]
    under = [(x, y + 16 + 6 * math.sin(x / step * math.pi)) for x, y in crest]
    body = smooth(crest, closed=False) + " L" + smooth(under[::-1], closed=False)[1:] + " Z"
    out = [path(body, fill="green1", stroke=None, op=0.6),
           path(smooth(crest, closed=False), stroke="white", lw=LW * 1.2)]
    for i in range(n):
        x = i * step + step * 0.62
        # the curl of each crest, and a fleck of foam under it
        out.append(path("M %s 12 q %s 2 %s 12" % (svg.f(x), svg.f(step * 0.16), svg.f(step * 0.05)),
                        stroke="white", lw=LW))
        out.append(circle(x - step * 0.3, 38, 3, fill="white", stroke=None, op=0.8))
    out.append(path(smooth([(x, y + 18) for x, y in crest], closed=False), stroke="green0",
                    lw=LW, op=0.7))
    return out


def spiral(w, h, colour, edge, sign):
    cx, cy = w / 2, h / 2
    R = w / 2 - 4
    pts = svg.spiral_points(cx, cy, 2, R * 0.92, 3.2, step=0.08, sign=sign)
    d = smooth(pts, closed=False)
    width = R * 0.16
    return [circle(cx, cy, R, fill=edge, stroke=None, op=0.35),
            path(d, stroke="ink", lw=width + 2 * LW * w / 250),
            path(d, stroke=colour, lw=width),
            circle(cx, cy, width * 0.7, fill=colour, stroke="ink", lw=LW * w / 250)]


@art("left pink spiral.png")
def left_pink(w, h):
    return spiral(w, h, "pink2", "pink0", 1)


@art("right pink spiral.png")
def right_pink(w, h):
    return spiral(w, h, "pink2", "pink0", -1)


@art("left green spiral.png")
def left_green(w, h):
    return spiral(w, h, "green1", "green3", 1)


@art("right green spiral.png")
def right_green(w, h):
    return spiral(w, h, "green1", "green3", -1)


@art("hook.png")
def hook(w, h):
    """80 x 100: the eye at the top middle where the line ties on, the bend low down and a
    barb on the point. The catching circle (radius 40 about the centre) covers the bend."""
    shank = "M 40 12 L 40 66 Q 40 90 22 88 Q 8 86 10 66"
    out = [circle(40, 8, 6.5, stroke="ink", lw=LW * 2.4),
           circle(40, 8, 6.5, stroke="steel", lw=LW),
           path(shank, stroke="ink", lw=LW * 2.6),
           path(shank, stroke="steel", lw=LW),
           # the barb
           path(poly([(10, 52), (3, 70), (10, 66), (16, 70)]), fill="steel", stroke="ink", lw=LW * 0.7),
           path("M 41 20 L 41 60", stroke="white", lw=1.5, op=0.8)]
    return out


@art("heart.png")
def heart(w, h):
    d = ("M 30 52 C 10 38 4 28 4 19 C 4 10 11 5 18 5 C 24 5 28 9 30 13 "
         "C 32 9 36 5 42 5 C 49 5 56 10 56 19 C 56 28 50 38 30 52 Z")
    return [path(d, fill="blood", stroke="ink", lw=LW),
            path("M 13 15 Q 15 10 21 10", stroke="pink1", lw=LW),
            path("M 27 24 l 6 6 M 33 24 l -6 6", stroke="blood2", lw=2.5)]


@art("pause.png")
def pause(w, h):
    return [rect(4, 6, 12, 48, rx=4, fill="pink0", stroke="ink"),
            rect(24, 6, 12, 48, rx=4, fill="pink0", stroke="ink")]


@art("rain.png")
def rain(w, h):
    return [path(smooth([(10, 2), (13, h * 0.5), (11, h - 3), (9, h - 3), (7, h * 0.5)]),
                 fill="sky", stroke=None, op=0.9),
            path("M 10 4 L 10 %s" % svg.f(h - 6), stroke="white", lw=2)]


def walk_button(w, h, word, left):
    out = [rect(4, 6, w - 8, h - 10, rx=34, fill="pink2", stroke="ink"),
           path("M 20 22 Q %s 12 %s 22" % (svg.f(w / 2), svg.f(w - 20)), stroke="pink0", lw=LW,
                op=0.8)]
    ax = 58 if left else w - 58
    s = -1 if left else 1
    out.append(path(poly([(ax + s * 28, 50), (ax - s * 8, 26), (ax - s * 8, 40), (ax - s * 32, 40),
                          (ax - s * 32, 60), (ax - s * 8, 60), (ax - s * 8, 74)]),
                    fill="green1", stroke="ink"))
    tx = w / 2 + (22 if left else -22)
    out.append(text(tx, 70, word, 52, fill="white", stroke="ink", lw=LW * 1.5))
    return out


@art("left button.png")
def left_button(w, h):
    return walk_button(w, h, "left", True)


@art("right button.png")
def right_button(w, h):
    return walk_button(w, h, "right", False)
