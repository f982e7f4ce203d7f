# SPDX-License-Identifier: Zlib
"""The swimming heads. Each is drawn in the frame of the size at which it swims, so the
line weight matches everywhere in the level; the unmirrored heads look the way they swim,
to the right."""

import math
import random

import svg
from svg import g, path, circle, ellipse, smooth, poly, rect
from registry import art

LW = svg.LW


def stump(cx, y, rx, lw=LW, seed=3):
    """The ragged cut under a head: a macabre little neck."""
    r = random.Random(seed)
    pts = [(cx - rx, y - 10)]
    n = 9
    for i in range(n + 1):
        x = cx - rx + 2 * rx * i / n
        pts.append((x, y + (8 if i % 2 else 0) + r.uniform(-2, 2)))
    pts.append((cx + rx, y - 10))
    out = [path(smooth([(cx - rx, y - 24), (cx + rx, y - 24)] + pts[::-1][:1] + pts[1:-1][::-1]
                       + [pts[0]], closed=True), fill="blood", stroke="ink", lw=lw)]
    out.append(ellipse(cx, y - 4, rx * 0.28, 5, fill="bone", stroke="ink", lw=lw * 0.6))
    return out


def eye(x, y, r, look=(3, 1), lw=LW, white="white", pupil="ink", lid=False):
    out = [circle(x, y, r, fill=white, stroke="ink", lw=lw),
           circle(x + look[0], y + look[1], r * 0.42, fill=pupil, stroke=None),
           circle(x + look[0] - r * 0.15, y + look[1] - r * 0.2, r * 0.13, fill="white", stroke=None)]
    if lid:
        out.append(path("M %s %s A %s %s 0 0 1 %s %s Z" % (x - r, y, r, r, x + r, y),
                        fill="purple1", stroke="ink", lw=lw))
    return out


@art("head1.png", 178, 196)
def head1(w, h):
    """An ordinary fellow, a little surprised to be a head."""
    out = stump(89, 188, 34)
    out.append(path(smooth([(30, 60), (52, 26), (92, 16), (134, 28), (156, 66), (158, 116),
                            (140, 158), (92, 176), (46, 162), (24, 118)]),
                    fill="skin1", stroke="ink"))
    out.append(ellipse(22, 104, 11, 17, fill="skin2", stroke="ink"))
    out.append(ellipse(158, 104, 11, 17, fill="skin2", stroke="ink"))
    # hair
    out.append(path(smooth([(28, 74), (34, 34), (70, 12), (110, 8), (146, 26), (160, 64),
                            (140, 52), (118, 38), (96, 46), (70, 36), (50, 54)]),
                    fill="brown2", stroke="ink"))
    out += eye(66, 92, 17) + eye(114, 92, 17)
    out.append(path("M 50 66 q 14 -8 28 0 M 100 66 q 14 -8 28 0", stroke="ink", lw=LW))
    out.append(path(smooth([(86, 100), (98, 118), (86, 126), (80, 120)]), fill="skin2",
                    stroke="ink"))
    out.append(ellipse(92, 146, 12, 14, fill="blood2", stroke="ink"))
    out.append(circle(44, 128, 8, fill="pink2", stroke=None, op=0.6))
    out.append(circle(138, 128, 8, fill="pink2", stroke=None, op=0.6))
    return out


@art("head2.png")
def head2(w, h):
    """A lady with a tall pink bun and a green eye shadow."""
    cx = w / 2
    out = stump(cx, 218, 32)
    out.append(path(smooth([(cx - 12, 10), (cx + 30, 4), (cx + 50, 30), (cx + 36, 60),
                            (cx - 10, 66), (cx - 42, 50), (cx - 40, 22)]),
                    fill="pink3", stroke="ink"))
    out.append(path("M %s 24 q 20 14 44 4 M %s 40 q 20 10 40 0" % (cx - 26, cx - 22),
                    stroke="pink4", lw=LW * 0.8))
    out.append(path(smooth([(cx - 66, 112), (cx - 56, 74), (cx, 56), (cx + 56, 74), (cx + 68, 114),
                            (cx + 58, 170), (cx, 204), (cx - 58, 170)]),
                    fill="skin2", stroke="ink"))
    out.append(path(smooth([(cx - 70, 120), (cx - 60, 66), (cx, 50), (cx + 62, 66), (cx + 72, 124),
                            (cx + 54, 90), (cx, 76), (cx - 52, 90)]),
                    fill="pink3", stroke="ink"))
    for sx in (-1, 1):
        ex = cx + sx * 27
        out.append(path("M %s 118 a 18 16 0 0 1 36 0 Z" % (ex - 18), fill="green2", stroke=None))
        out += eye(ex, 124, 14, look=(-2 * sx, 2))
        out.append(path("M %s 108 l %s -8" % (ex + sx * 8, sx * 10), stroke="ink", lw=LW))
    out.append(path("M %s 136 q -6 16 6 18" % cx, stroke="skin3", lw=LW))
    out.append(path("M %s 172 q 22 14 44 0 q -22 -6 -44 0 Z" % (cx - 22), fill="pink3",
                    stroke="ink"))
    out.append(circle(cx - 66, 146, 7, fill="gold", stroke="ink", lw=LW * 0.7))
    return out


@art("head3.png")
def head3(w, h):
    """A tall, bald gentleman with a moustache and a monocle."""
    cx = w / 2
    out = stump(cx, 232, 30)
    out.append(path(smooth([(cx - 56, 140), (cx - 58, 70), (cx - 36, 20), (cx, 8), (cx + 38, 20),
                            (cx + 60, 72), (cx + 58, 150), (cx + 40, 200), (cx, 216),
                            (cx - 40, 200)]), fill="skin3", stroke="ink"))
    out.append(path("M %s 40 q 20 -12 40 -4" % (cx - 26), stroke="skin1", lw=LW * 1.4, op=0.7))
    out.append(path("M %s 60 q 10 -4 20 0 M %s 64 q 10 -4 20 0" % (cx - 20, cx - 10),
                    stroke="brown2", lw=LW * 0.7))
    out += eye(cx - 24, 112, 13) + eye(cx + 24, 112, 13)
    out.append(circle(cx + 24, 112, 19, stroke="gold", lw=LW))
    out.append(path("M %s 131 q 4 30 -10 50" % (cx + 42), stroke="gold", lw=LW * 0.6))
    out.append(path("M %s 94 l 24 -6 M %s 88 l 24 6" % (cx - 38, cx + 12), stroke="ink", lw=LW))
    out.append(path(smooth([(cx - 4, 116), (cx + 10, 146), (cx - 4, 150)], closed=False),
                    stroke="ink", lw=LW))
    out.append(path(smooth([(cx - 46, 176), (cx - 30, 156), (cx, 160), (cx + 30, 156),
                            (cx + 46, 176), (cx + 26, 168), (cx, 172), (cx - 26, 168)]),
                    fill="brown2", stroke="ink"))
    out.append(path("M %s 186 q 12 6 24 0" % (cx - 12), stroke="ink", lw=LW))
    return out


@art("dodo blorf.png")
def dodo(w, h):
    """The dodo: a grey bird head with a huge hooked beak; worth double."""
    out = stump(80, 216, 30)
    out.append(path(smooth([(30, 150), (24, 90), (48, 40), (90, 26), (128, 46), (136, 96),
                            (128, 150), (110, 196), (58, 198)]), fill="grey1", stroke="ink"))
    # tuft
    out.append(path(smooth([(70, 34), (60, 6), (80, 20), (92, 2), (100, 26), (116, 14), (110, 40)]),
                    fill="grey2", stroke="ink"))
    # the beak, pointing right
    out.append(path(smooth([(104, 96), (150, 84), (176, 104), (176, 140), (160, 168), (150, 146),
                            (132, 138), (108, 132)]), fill="gold", stroke="ink"))
    out.append(path(smooth([(110, 126), (144, 128), (162, 150)], closed=False), stroke="ink", lw=LW))
    out.append(path("M 148 92 q 8 6 4 14", stroke="orange", lw=LW))
    out.append(circle(158, 104, 3, fill="ink", stroke=None))
    out += eye(82, 86, 19, look=(6, 0), lid=True)
    out.append(path(smooth([(36, 150), (60, 168), (96, 170)], closed=False), stroke="grey2",
                    lw=LW * 1.2))
    return out


@art("jaja.png")
def jaja(w, h):
    """The laughing head: eyes screwed shut, mouth wide open, tears of joy."""
    cx = w / 2
    out = stump(cx, 206, 32)
    out.append(path(smooth([(cx - 74, 100), (cx - 60, 46), (cx, 22), (cx + 62, 46), (cx + 76, 104),
                            (cx + 60, 160), (cx, 192), (cx - 60, 160)]), fill="skin1",
                    stroke="ink"))
    # purple curls
    for i, (x, y, r) in enumerate([(-54, 50, 22), (-28, 30, 24), (4, 22, 26), (36, 30, 24),
                                   (60, 50, 22), (-70, 78, 16), (74, 80, 16)]):
        out.append(circle(cx + x, y, r, fill="purple2", stroke="ink"))
    out.append(path(smooth([(cx - 66, 80), (cx - 20, 52), (cx + 22, 50), (cx + 68, 80),
                            (cx + 30, 66), (cx - 30, 66)]), fill="purple2", stroke=None))
    for sx in (-1, 1):
        ex = cx + sx * 30
        out.append(path("M %s 100 l %s 10 l %s 10" % (ex - sx * 16, sx * 18, -sx * 18),
                        stroke="ink", lw=LW * 1.3))
        out.append(path(smooth([(ex + sx * 14, 116), (ex + sx * 22, 136), (ex + sx * 14, 142),
                                (ex + sx * 10, 132)]), fill="sky", stroke="ink", lw=LW * 0.7))
    out.append(path("M %s 128 Q %s 196 %s 128 Z" % (cx - 44, cx, cx + 44), fill="blood2",
                    stroke="ink"))
    out.append(path("M %s 130 L %s 130 L %s 140 L %s 140 Z" % (cx - 38, cx + 38, cx + 34, cx - 34),
                    fill="white", stroke=None))
    out.append(ellipse(cx, 164, 18, 10, fill="pink3", stroke=None))
    out.append(circle(cx - 56, 132, 9, fill="pink2", stroke=None, op=0.7))
    out.append(circle(cx + 56, 132, 9, fill="pink2", stroke=None, op=0.7))
    return out


def deadly(w, h, big=False):
    """The harmful head: purple-black skin, horns, red eyes and a mouthful of fangs."""
    sx, sy = w / 178.0, h / 196.0
    lw = LW / sx if big else LW
    r = random.Random(5)
    body = []
    body += stump(89, 190, 30, lw=lw)
    # horns
    for s in (-1, 1):
        body.append(path(smooth([(89 + s * 40, 50), (89 + s * 66, 22), (89 + s * 84, 2),
                                 (89 + s * 72, 36), (89 + s * 58, 62)]), fill="bone",
                         stroke="ink", lw=lw))
    body.append(path(smooth([(28, 100), (36, 52), (89, 30), (142, 52), (150, 100), (136, 150),
                             (89, 180), (42, 150)]), fill="purple3", stroke="ink", lw=lw))
    # spikes along the crown
    for i in range(5):
        x = 54 + i * 17.5
        body.append(path(poly([(x - 7, 42 - abs(i - 2) * -3), (x, 22 + abs(i - 2) * 4),
                               (x + 7, 42 - abs(i - 2) * -3)]), fill="purple2", stroke="ink",
                         lw=lw * 0.8))
    for s in (-1, 1):
        ex = 89 + s * 28
        body.append(path("M %s 100 L %s 86 L %s 106 Z" % (ex - s * 20, ex + s * 18, ex + s * 10),
                         fill="gold", stroke="ink", lw=lw))
        body.append(circle(ex - s * 2, 98, 4, fill="blood", stroke=None))
        body.append(path("M %s 92 L %s 72" % (ex - s * 22, ex + s * 16), stroke="ink", lw=lw * 1.6))
    body.append(path("M 44 126 Q 89 176 134 126 Q 89 140 44 126 Z", fill="night", stroke="ink",
                     lw=lw))
    n = 8
    for i in range(n):
        x = 50 + i * 78.0 / (n - 1)
        yt = 128 + 10 * math.sin(math.pi * i / (n - 1))
        body.append(path(poly([(x - 5, yt), (x + 5, yt), (x, yt + 13)]), fill="bone",
                         stroke="ink", lw=lw * 0.5))
    body.append(path(smooth([(60, 50), (70, 66), (64, 80)], closed=False), stroke="blood",
                     lw=lw * 0.8))
    body.append(path("M 118 140 q 4 14 0 22", stroke="blood", lw=lw * 1.3))
    if big:
        for i in range(6):
            x = r.uniform(40, 138)
            y = r.uniform(50, 120)
            body.append(path("M %.1f %.1f q %.1f %.1f %.1f %.1f" % (
                x, y, r.uniform(-8, 8), r.uniform(4, 10), r.uniform(-12, 12), r.uniform(10, 18)),
                stroke="blood2", lw=lw * 0.8))
        body.append(path("M 70 150 q 3 10 0 16 M 100 152 q 3 10 0 14", stroke="green1",
                         lw=lw * 1.2))
    return g(body, transform="scale(%s %s)" % (svg.f(sx), svg.f(sy)))


@art("deadly head.png", 178, 196)
def deadly_head(w, h):
    return deadly(w, h)


@art("mega deadly head.png")
def mega_head(w, h):
    return deadly(w, h, big=True)


@art("dino.png", 626 / 3, 676 / 3)
def dino(w, h):
    """The dinosaur head that every head wears in the last level: a friendly grin, too many
    teeth, and it gives nothing away."""
    out = stump(70, 216, 34)
    # back spikes
    for i, (x, y) in enumerate([(30, 60), (24, 96), (22, 134), (26, 170)]):
        out.append(path(poly([(x + 10, y - 14), (x - 18, y), (x + 10, y + 14)]), fill="pink2",
                        stroke="ink"))
    out.append(path(smooth([(30, 190), (26, 110), (50, 50), (100, 30), (150, 46), (196, 80),
                            (204, 120), (190, 154), (130, 170), (104, 196)]),
                    fill="green2", stroke="ink"))
    out.append(path(smooth([(92, 150), (150, 148), (196, 132), (184, 160), (130, 176), (96, 172)]),
                    fill="green3", stroke="ink"))
    for i in range(6):
        x = 112 + i * 14
        out.append(path(poly([(x, 150 - i * 0.6), (x + 10, 150 - i * 1.2), (x + 5, 160)]),
                        fill="bone", stroke="ink", lw=LW * 0.6))
    out.append(path(smooth([(96, 140), (150, 144), (194, 124)], closed=False), stroke="ink", lw=LW))
    out.append(ellipse(178, 88, 5, 3, fill="ink", stroke=None))
    out.append(ellipse(190, 96, 4, 3, fill="ink", stroke=None))
    out += eye(118, 78, 16, look=(5, 1))
    out.append(path("M 98 58 q 18 -10 36 0", stroke="ink", lw=LW * 1.4))
    for x, y in [(70, 110), (84, 130), (60, 140), (150, 110)]:
        out.append(circle(x, y, 5, fill="green3", stroke=None))
    return out
