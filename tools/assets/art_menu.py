# SPDX-License-Identifier: Zlib
"""The menus' and panels' pictures: title, buttons, panel, splash logo, the main menu's
scenery and standing Pellwig, the about page, and the tutorial pictures of Pellwig."""

import math
import os
import random

import art_heads
import art_pellwig as pw
import svg
from svg import g, path, circle, ellipse, rect, smooth, poly, text
from registry import art

LW = svg.LW
ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
GHOUL = os.path.join(ASSETS, "GhoulFriAOE.ttf")


def drip_edge(x0, x1, y, seed, fill, lw=LW, n=5, depth=22):
    """Slime hanging from an edge."""
    r = random.Random(seed)
    out = []
    for i in range(n):
        x = x0 + (x1 - x0) * (i + 0.5) / n + r.uniform(-10, 10)
        d = r.uniform(depth * 0.4, depth)
        wd = r.uniform(5, 9)
        out.append(path(smooth([(x - wd * 1.8, y - 4), (x + wd * 1.8, y - 4), (x + wd * 0.6, y + d * 0.6),
                                (x, y + d), (x - wd * 0.6, y + d * 0.6)]), fill=fill, stroke="ink",
                        lw=lw))
    return out


def button(w, h, word, fill="pink2", light="pink0", seed=1):
    size = min(h * 0.62, (w - 50) / max(1.0, svg.text_width(word, 1, GHOUL)))
    out = drip_edge(40, w - 40, h - 12, seed, "green2", n=4, depth=14)
    out.append(rect(4, 4, w - 8, h - 16, rx=(h - 16) / 2.6, fill=fill, stroke="ink"))
    out.append(path("M %s 16 Q %s 8 %s 16" % (svg.f(h * 0.35), svg.f(w / 2), svg.f(w - h * 0.35)),
                    stroke=light, lw=LW, op=0.9))
    out.append(text(w / 2, (h - 12) / 2 + size * 0.36, word, size, fill="white", stroke="ink",
                    lw=LW * 1.6))
    return out


for _name, _word, _seed in [("restart.png", "restart", 2), ("main menu button.png", "main menu", 3),
                            ("nextLevel.png", "next level", 4), ("continue.png", "continue", 5),
                            ("play.png", "play", 6), ("about.png", "about", 7)]:
    art(_name)(lambda w, h, _word=_word, _seed=_seed: button(w, h, _word, seed=_seed))


@art("title.png")
def title(w, h):
    size = 230
    out = drip_edge(90, w - 90, h - 40, 9, "green2", n=7, depth=34)
    out.append(text(w / 2 + 6, h - 42 + 6, "Pellwig", size, fill="ink", stroke="ink", lw=LW * 3))
    out.append(text(w / 2, h - 42, "Pellwig", size, fill="pink2", stroke="ink", lw=LW * 3))
    # a hook hangs from the last letter
    out.append(path("M %s 60 L %s 120 Q %s 140 %s 120" % (w - 64, w - 64, w - 80, w - 92),
                    stroke="steel", lw=LW * 1.5))
    out.append(path("M %s 20 L %s 60" % (w - 64, w - 64), stroke="ink", lw=2))
    return out


@art("option background.png")
def option_background(w, h):
    """The panel behind the Overlays' buttons; plain enough to be squeezed."""
    out = [rect(6, 6, w - 12, h - 12, rx=36, fill="purple3", stroke="ink", lw=LW * 1.5),
           rect(22, 22, w - 44, h - 44, rx=24, fill="none", stroke="pink2", lw=LW)]
    for x, y in [(38, 38), (w - 38, 38), (38, h - 38), (w - 38, h - 38)]:
        out.append(circle(x, y, 7, fill="bone", stroke="ink", lw=LW * 0.7))
    for i in range(9):
        x = 70 + i * (w - 140) / 8
        out.append(path("M %s 14 l 0 10 M %s %s l 0 10" % (svg.f(x), svg.f(x), svg.f(h - 24)),
                        stroke="pink3", lw=LW * 0.8))
    return out


@art("vorlith.png")
def vorlith(w, h):
    """The maker's mark on the white splash card: a fish skeleton caught on a hook."""
    out = [circle(250, 220, 190, fill="green4", stroke="ink", lw=LW * 2),
           circle(250, 220, 170, fill="none", stroke="pink2", lw=LW * 1.5)]
    # the fish's bones
    out.append(path("M 120 240 L 330 240", stroke="bone", lw=14))
    for i in range(6):
        x = 150 + i * 30
        out.append(path("M %d 190 Q %d 240 %d 290" % (x, x + 16, x), stroke="bone", lw=9))
    out.append(path(smooth([(330, 240), (360, 196), (400, 214), (404, 252), (364, 282)]),
                    fill="bone", stroke="ink", lw=LW))
    out.append(circle(374, 228, 9, fill="ink", stroke=None))
    out.append(path("M 120 240 L 86 200 L 96 240 L 86 280 Z", fill="bone", stroke="ink", lw=LW))
    # the hook through its jaw
    out.append(path("M 380 60 L 380 220 Q 380 262 350 256", stroke="steel", lw=10))
    out.append(path("M 380 20 L 380 60", stroke="ink", lw=4))
    out.append(text(250, 478, "VORLITH", 64, fill="ink", font="Libre Baskerville", spacing=4))
    return out


@art("start pink sky.png")
def start_sky(w, h):
    out = [rect(0, 0, w, h, fill="pink2", stroke=None)]
    for i, (y, c) in enumerate([(420, "pink1"), (900, "pink0"), (1350, "pink1")]):
        pts = [(-20, y)] + [(w * k / 5, y + (24 if k % 2 else -24)) for k in range(1, 5)] + \
            [(w + 20, y)]
        out.append(path(svg.band(pts, h + 20), fill=c, stroke=None))
    r = random.Random(21)
    for i in range(40):
        x, y = r.uniform(20, w - 20), r.uniform(40, 900)
        s = r.uniform(4, 9)
        out.append(path(poly([(x, y - s), (x + s * 0.3, y - s * 0.3), (x + s, y), (x + s * 0.3, y + s * 0.3),
                              (x, y + s), (x - s * 0.3, y + s * 0.3), (x - s, y), (x - s * 0.3, y - s * 0.3)]),
                        fill="white", stroke=None, op=0.8))
    # a spiral moon
    out.append(circle(780, 520, 90, fill="bone", stroke="ink"))
    out.append(path(smooth(svg.spiral_points(780, 520, 2, 70, 2.5, 0.15), closed=False),
                    stroke="pink1", lw=10))
    for i, (x, y, s) in enumerate([(160, 430, 50), (520, 330, 40), (330, 700, 60), (820, 860, 44),
                                   (120, 1000, 40), (600, 1150, 56)]):
        from art_level import cloud
        out.append(cloud(x, y, s, seed=40 + i))
    return out


def tree(x, base, height, crown, colours, seed, lw=LW):
    r = random.Random(seed)
    out = []
    trunk = [(x - 18, base), (x - 12 + r.uniform(-20, 20), base - height * 0.5),
             (x - 6, base - height), (x + 6, base - height), (x + 14 + r.uniform(-20, 20), base - height * 0.5),
             (x + 20, base)]
    out.append(path(smooth(trunk), fill="purple3", stroke="ink", lw=lw))
    for i in range(5):
        a = r.uniform(0, 2 * math.pi)
        out.append(circle(x + math.cos(a) * crown * 0.45, base - height + math.sin(a) * crown * 0.35,
                          crown * r.uniform(0.45, 0.6), fill=colours[i % len(colours)], stroke="ink",
                          lw=lw))
    # what hangs from the branches: little skulls
    for i in range(2):
        sx = x + r.uniform(-crown * 0.6, crown * 0.6)
        sy = base - height + crown * 0.5
        out.append(path("M %.1f %.1f l 0 %.1f" % (sx, sy - 20, 40), stroke="ink", lw=2))
        out.append(circle(sx, sy + 30, 13, fill="bone", stroke="ink", lw=lw * 0.7))
        out.append(circle(sx - 4, sy + 28, 3, fill="ink", stroke=None))
        out.append(circle(sx + 4, sy + 28, 3, fill="ink", stroke=None))
    return out


@art("trees.png")
def trees(w, h):
    out = []
    base = h - 40
    for x, ht, cr, cols, sd in [(90, 700, 220, ("green2", "green3"), 1),
                                (300, 520, 160, ("pink2", "pink3"), 2),
                                (830, 560, 170, ("pink2", "pink1"), 3),
                                (1030, 760, 230, ("green2", "green1"), 4),
                                (560, 380, 120, ("green1", "green2"), 5)]:
        out += tree(x, base, ht, cr, cols, sd)
    return out


@art("start ground.png")
def start_ground(w, h):
    out = [path(svg.band([(-20, 60), (160, 40), (360, 56), (520, 44), (700, 58), (880, 40),
                          (1044, 52)], h + 20), fill="green3", stroke="ink"),
           path(svg.band([(-20, 140), (200, 126), (420, 146), (640, 130), (860, 148), (1044, 132)],
                         h + 20), fill="brown1", stroke="ink"),
           path(svg.band([(-20, 330), (240, 312), (480, 334), (760, 316), (1044, 330)], h + 20),
                fill="brown2", stroke="ink")]
    r = random.Random(31)
    for i in range(60):
        x = r.uniform(0, w)
        y = r.uniform(46, 120)
        out.append(path("M %.1f %.1f l -5 -12 M %.1f %.1f l 4 -14" % (x, y, x + 3, y), stroke="green4",
                        lw=LW * 0.7))
    for i in range(14):
        x, y = r.uniform(30, w - 30), r.uniform(60, 120)
        out.append(circle(x, y, 7, fill="pink1", stroke="ink", lw=LW * 0.6))
        out.append(circle(x, y, 2.5, fill="gold", stroke=None))
    # what lies under the ground
    for x, y in [(160, 250), (620, 220), (880, 420), (360, 450)]:
        out.append(ellipse(x, y, 34, 28, fill="bone", stroke="ink"))
        out.append(circle(x - 12, y - 4, 7, fill="ink", stroke=None))
        out.append(circle(x + 12, y - 4, 7, fill="ink", stroke=None))
        out.append(path("M %d %d l 40 16 M %d %d l 36 -10" % (x + 40, y + 10, x - 80, y + 30),
                        stroke="bone", lw=8))
    return out


@art("start pellwig.png")
def start_pellwig(w, h):
    """Pellwig on the menu, rod out to his left; the menu's line hangs from its tip at
    (9.5, 495.5) of this picture."""
    s, ox, oy = 1.45, 110, 50
    lw = LW / s
    tip = ((9.5 - ox) / s + 191, (495.5 - oy) / s + 40)
    hands = ((246, 296), (238, 306))
    rod = path("M %s %s L %s %s" % (svg.f(tip[0]), svg.f(tip[1]), 242, 300),
               stroke="ink", lw=10 / s, cap="round")
    fig = pw.figure(lw, pw.LEGS[4], arms=hands, mood="happy", held=rod)
    return g(fig, transform="translate(%s %s) scale(%s) translate(-191 -40)" % (ox, oy, s))


def picture_of(w, h, fit_h, mood, arms, legs=4, held="", front="", back="", top=20):
    """Pellwig standing in a tutorial picture, scaled so that he is fit_h tall."""
    s = fit_h / 449.0
    lw = LW / s
    ox = w / 2 - (277 - 191) * s
    fig = pw.figure(lw, pw.LEGS[legs], arms=arms, mood=mood, held=held, extra_front=front,
                    extra_back=back)
    return g(fig, transform="translate(%s %s) scale(%s) translate(-191 -40)" % (
        svg.f(ox), svg.f(top), svg.f(s)))


@art("how1 pel.png")
def how1(w, h):
    """Level 1: a martini to steady the nerves, with an eye for an olive."""
    s = (h - 60) / 449.0
    glass = g([path("M 180 176 L 236 176 L 208 210 Z", fill="sky", stroke="ink", lw=LW / s),
               path("M 208 210 L 208 246 M 194 248 L 222 248", stroke="ink", lw=LW / s),
               circle(204, 186, 9, fill="white", stroke="ink", lw=LW * 0.7 / s),
               circle(201, 187, 4, fill="blood", stroke=None),
               path("M 214 168 L 196 196", stroke="brown2", lw=LW * 0.8 / s)])
    return picture_of(w, h, h - 60, "happy", ((346, 318), (212, 236)), held=glass)


@art("how2 pel.png")
def how2(w, h):
    """Level 2: something enormous is in the water."""
    s = (h * 0.74) / 449.0
    sweat = "".join(path(smooth([(x, y), (x + 5, y + 12), (x, y + 16), (x - 5, y + 12)]),
                         fill="sky", stroke="ink", lw=LW * 0.7 / s)
                    for x, y in [(360, 110), (372, 150), (200, 96)])
    out = [picture_of(w, h, h * 0.74, "scared", ((214, 168), (340, 170)), front=sweat,
                      top=h * 0.22)]
    return out


@art("how3 pel.png")
def how3(w, h):
    """Level 3: Pellwig holds his own head, and it looks back."""
    fit = 1000.0
    s = fit / 449.0
    own = g(pw.head(LW / s / 0.75, "plain"), transform="translate(262 300) scale(0.75)")
    return picture_of(w, h, fit, "sad", ((214, 330), (306, 334)), held=own, top=30)


@art("how4 pel.png")
def how4(w, h):
    """Level 4: twenty hooks and not one more."""
    s = (h - 80) / 449.0
    lw = LW / s
    big_hook = g([path("M 200 120 L 200 200 Q 200 226 180 224 Q 164 222 166 200",
                       stroke="ink", lw=lw * 3.2),
                  path("M 200 120 L 200 200 Q 200 226 180 224 Q 164 222 166 200",
                       stroke="steel", lw=lw * 1.4),
                  path(poly([(166, 190), (158, 208), (166, 204), (173, 208)]), fill="steel",
                       stroke="ink", lw=lw * 0.6)])
    sign = g([rect(300, 250, 70, 48, rx=8, fill="bone", stroke="ink", lw=lw),
              text(335, 288, "20", 40, fill="blood", font="Creepster")])
    return picture_of(w, h, h - 80, "plain", ((330, 268), (204, 206)), held=big_hook + sign)


@art("how5 pel.png")
def how5(w, h):
    """Level 5: things are getting physical."""
    s = (h - 60) / 449.0
    lw = LW / s
    bell = g([path("M 176 150 L 176 110", stroke="ink", lw=lw * 2.5),
              rect(160, 96, 32, 14, rx=4, fill="grey3", stroke="ink", lw=lw),
              rect(160, 150, 32, 14, rx=4, fill="grey3", stroke="ink", lw=lw)])
    band = path("M 222 96 L 336 100", stroke="blood", lw=lw * 3)
    return picture_of(w, h, h - 60, "happy", ((360, 150), (186, 130)), held=bell, front=band)


@art("aboutBackground.png")
def about_background(w, h):
    out = [rect(8, 8, w - 16, h - 16, rx=40, fill="night", stroke="ink", lw=LW * 2),
           rect(26, 26, w - 52, h - 52, rx=28, fill="none", stroke="pink2", lw=LW * 1.5),
           rect(40, 40, w - 80, h - 80, rx=20, fill="none", stroke="green3", lw=LW)]
    for x, y, sgn in [(60, 60, 1), (w - 60, 60, -1), (60, h - 60, -1), (w - 60, h - 60, 1)]:
        out.append(path(smooth(svg.spiral_points(x, y, 2, 26, 2.0, 0.2, sgn), closed=False),
                        stroke="pink2", lw=LW))
    out += drip_edge(120, w - 120, 30, 12, "pink3", n=6, depth=40)
    return out


ABOUT = [
    ("Pellwig", 110, "pink2"),
    ("", 30, None),
    ("A small fishing game", 50, "white"),
    ("with a macabre streak.", 50, "white"),
    ("", 24, None),
    ("Hold a finger down to lower", 42, "green1"),
    ("the hook, lift it to reel in.", 42, "green1"),
    ("Catch the heads, and keep", 42, "green1"),
    ("away from the deadly ones.", 42, "green1"),
    ("", 30, None),
    ("made by", 44, "pink1"),
    ("Mara Quillon", 60, "white"),
    ("and Teo Brandt", 60, "white"),
    ("voice: Iris Vale", 46, "white"),
    ("", 26, None),
    ("fonts: Creepster, Bangers and", 34, "grey1"),
    ("Libre Baskerville (SIL OFL)", 34, "grey1"),
]


@art("aboutText.png")
def about_text(w, h):
    out = []
    top, bottom = 135, h - 30  # the version line sits above the text
    total = sum(size * 1.12 for _, size, _ in ABOUT)
    k = min(1.0, (bottom - top) / total)
    y = top
    for line, size, colour in ABOUT:
        y += size * 1.12 * k
        if line:
            out.append(text(w / 2, y - size * k * 0.12, line, size * k, fill=colour,
                            stroke="ink", lw=LW))
    return out
