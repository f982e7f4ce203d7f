# SPDX-License-Identifier: Zlib
"""Pellwig himself: the sprite frames, his head, the menu picture and the tutorial
pictures all come from the one figure drawn here."""

import math

import svg
from svg import PAL, el, g, path, circle, ellipse, smooth, poly
from registry import art

_ids = [0]


def uid(prefix):
    _ids[0] += 1
    return "%s%d" % (prefix, _ids[0])


def tube(points, width, colour, lw, closed=False):
    """A limb or sleeve: an outlined thick stroke along the points."""
    d = smooth(points, closed=False) if len(points) > 2 else svg.poly(points, closed=False)
    return (path(d, stroke="ink", lw=width + 2 * lw) +
            path(d, stroke=colour, lw=width))


# ---------------------------------------------------------------------------------------
# The head, in its own frame: the face's centre at (0, 0), looking to the left.

def drips_on(x0, x1, y, lw, seed=4):
    """Blood running down from under the cap's brim."""
    import random
    r = random.Random(seed)
    out = []
    for i in range(6):
        x = x0 + (x1 - x0) * (i + 0.5) / 6 + r.uniform(-4, 4)
        ln = r.uniform(8, 26)
        wd = r.uniform(2.5, 4.5)
        out.append(path(smooth([(x - wd, y), (x + wd, y), (x + wd * 0.5, y + ln * 0.7), (x, y + ln),
                                (x - wd * 0.5, y + ln * 0.7)]), fill="blood", stroke="ink",
                        lw=lw * 0.6))
    return "".join(out)


def head(lw, mood="plain", cap=True):
    """mood: plain, happy, scared, sad, evil, scream, stitched, hungry."""
    evil = mood in ("evil", "scream", "stitched", "hungry")
    # the faces of the scare: the same head gone grey, its cap faded to blood and ash
    dead = mood in ("scream", "stitched", "hungry")
    stripe_a, stripe_b = ("blood2", "grey3") if dead else ("pink2", "green2")
    brim = "grey3" if dead else "green3"
    skin = "grey1" if dead else ("zombie1" if evil else "skin1")
    skin_dark = "grey2" if dead else ("zombie2" if evil else "skin2")
    out = []
    cap_id = uid("cap")
    cap_shape = smooth([(-62, -40), (-56, -74), (-28, -97), (8, -103), (40, -95), (62, -74),
                        (72, -50), (68, -36)])
    tail = smooth([(36, -92), (66, -72), (80, -40), (74, 4), (64, 6), (60, -30), (44, -62)])
    if cap:
        # the floppy tail of the cap and its pom-pom hang behind the head
        out.append(path(tail, fill=stripe_a, stroke="ink", lw=lw))
        out.append(path(smooth([(64, -30), (78, -28), (76, -14), (62, -16)]), fill=stripe_b,
                        stroke="ink2", lw=lw * 0.6))
        pom = [circle(70, 12, 14, fill="bone" if dead else "white", stroke="ink", lw=lw)]
        out += pom
    # ear
    out.append(ellipse(44, 8, 13, 18, fill=skin_dark, stroke="ink", lw=lw))
    # face
    out.append(path(smooth([(-56, -20), (-50, -52), (-10, -68), (36, -60), (58, -28), (58, 18),
                            (40, 52), (6, 68), (-34, 60), (-54, 30)]),
                    fill=skin, stroke="ink", lw=lw))
    if dead:
        # a shadow down the far side of the face, and rings round the eyes
        out.append(path(smooth([(20, -60), (46, -48), (58, -20), (58, 18), (40, 52), (12, 66),
                                (30, 30), (34, -10)]), fill="grey3", stroke=None, op=0.45))
        for ex, ey in [(-30, -10), (4, -12)]:
            out.append(ellipse(ex, ey + 2, 22, 24, fill="grey3", stroke=None, op=0.7))
    # stubble / rot spots
    for x, y in [(-18, 50), (-6, 56), (6, 52), (18, 56), (-26, 42), (28, 46)]:
        out.append(circle(x, y, 1.6, fill=skin_dark, stroke=None))
    if evil:
        out.append(path(smooth([(20, -40), (28, -20), (22, -4), (30, 12)], closed=False),
                        stroke="green4", lw=lw * 0.6))
        out.append(path(smooth([(-40, 20), (-30, 30), (-34, 44)], closed=False),
                        stroke="green4", lw=lw * 0.6))
    # eyes: the near one large, the far one smaller
    eye_r = [(-30, -10, 15, 16), (4, -12, 14, 15)]
    for ex, ey, rx, ry in eye_r:
        if mood in ("plain", "happy", "sad", "scared"):
            out.append(path(smooth([(ex - rx, ey + ry * 0.6), (ex, ey + ry * 1.5),
                                    (ex + rx, ey + ry * 0.6), (ex, ey + ry * 1.05)]),
                            fill="purple1", stroke=None, op=0.7))
    for ex, ey, rx, ry in eye_r:
        if mood == "happy":
            out.append(path("M %s %s Q %s %s %s %s" % (ex - rx, ey + 4, ex, ey - ry, ex + rx, ey + 4),
                            stroke="ink", lw=lw * 1.2))
            continue
        if mood == "stitched":
            out.append(ellipse(ex, ey, rx, ry * 0.9, fill="night", stroke="ink", lw=lw))
            for k in (-1, 0, 1):
                out.append(path("M %s %s L %s %s" % (ex + k * rx * 0.55 - 4, ey - ry, ex + k * rx * 0.55 + 4, ey + ry),
                                stroke="bone", lw=lw * 0.8))
            continue
        sc = 1.25 if mood == "scared" else 1.0
        white = "gold" if mood == "evil" else ("night" if mood == "scream" else "white")
        out.append(ellipse(ex, ey, rx * sc, ry * sc, fill=white, stroke="ink", lw=lw))
        if mood == "evil":
            out.append(ellipse(ex - 3, ey + 1, 3.5, ry * 0.7, fill="blood2", stroke=None))
        elif mood == "scream":
            out.append(circle(ex - 2, ey + 2, 3.5, fill="blood", stroke=None))
        elif mood == "hungry":
            out.append(circle(ex - 4, ey + 2, 7, fill="blood", stroke=None))
            out.append(circle(ex - 4, ey + 2, 3, fill="ink", stroke=None))
        else:
            pr = 4 if mood == "scared" else 6
            out.append(circle(ex - 5, ey + 3, pr, fill="ink", stroke=None))
            out.append(circle(ex - 7, ey, 1.8, fill="white", stroke=None))
        if mood == "sad":
            out.append(path("M %s %s L %s %s" % (ex - rx, ey - ry * 0.9, ex + rx, ey - ry * 0.3),
                            stroke="ink", lw=lw * 1.3))
    # brows
    if mood in ("evil", "hungry", "stitched"):
        out.append(path("M -48 -34 L -14 -22", stroke="ink", lw=lw * 1.6))
        out.append(path("M -6 -24 L 20 -34", stroke="ink", lw=lw * 1.6))
    elif mood == "scared":
        out.append(path("M -48 -32 Q -32 -40 -16 -34", stroke="ink", lw=lw * 1.4))
        out.append(path("M -8 -34 Q 6 -42 20 -34", stroke="ink", lw=lw * 1.4))
    elif mood != "sad":
        out.append(path("M -46 -28 Q -32 -34 -18 -28", stroke="ink", lw=lw * 1.4))
        out.append(path("M -8 -30 Q 6 -35 18 -29", stroke="ink", lw=lw * 1.4))
    # mouth
    if mood == "plain":
        out.append(path("M -36 34 Q -18 42 2 30", stroke="ink", lw=lw))
    elif mood == "happy":
        out.append(path("M -38 28 Q -16 56 8 26 Z", fill="blood2", stroke="ink", lw=lw))
        out.append(path("M -30 32 L 0 30 L -2 36 L -28 37 Z", fill="white", stroke=None))
    elif mood == "sad":
        out.append(path("M -34 42 Q -16 30 2 40", stroke="ink", lw=lw))
        out.append(path(smooth([(-36, 2), (-33, 12), (-36, 16), (-39, 12)]), fill="sky",
                        stroke="ink", lw=lw * 0.6))
    elif mood == "scared":
        out.append(ellipse(-16, 38, 13, 17, fill="night", stroke="ink", lw=lw))
        out.append(path(smooth([(56, -46), (60, -36), (56, -32), (52, -36)]), fill="sky",
                        stroke="ink", lw=lw * 0.6))
    elif mood == "evil":
        out.append(path("M -44 22 Q -12 66 30 20 Q -6 40 -44 22 Z", fill="night", stroke="ink", lw=lw))
        teeth = []
        for i in range(6):
            x0 = -40 + i * 11.5
            teeth.append((x0, 24 + (x0 + 8) * 0.02 + abs(x0 + 6) * 0.05))
        for x0, y0 in teeth:
            out.append(path(poly([(x0, y0 + 2), (x0 + 9, y0 + 3), (x0 + 4.5, y0 + 14)]),
                            fill="bone", stroke="ink", lw=lw * 0.5))
    elif mood == "scream":
        out.append(ellipse(-14, 40, 20, 26, fill="night", stroke="ink", lw=lw))
        out.append(ellipse(-14, 54, 10, 7, fill="blood2", stroke=None))
    elif mood == "stitched":
        out.append(path("M -40 36 Q -14 44 14 32", stroke="ink", lw=lw * 1.2))
        for i in range(6):
            x0 = -36 + i * 9
            out.append(path("M %s %s L %s %s" % (x0, 30, x0 + 2, 46), stroke="ink", lw=lw * 0.7))
        for ex, ey in [(-30, 6), (4, 4)]:
            out.append(path(smooth([(ex - 3, ey - 2), (ex + 3, ey - 2), (ex + 4, ey + 26),
                                    (ex, ey + 34), (ex - 4, ey + 26)]), fill="blood",
                            stroke="ink", lw=lw * 0.5))
    elif mood == "hungry":
        out.append(path("M -46 18 Q -10 80 34 16 Q -8 30 -46 18 Z", fill="night", stroke="ink", lw=lw))
        out.append(path(smooth([(-26, 34), (-10, 40), (-6, 66), (-16, 76), (-24, 62)]),
                        fill="pink3", stroke="ink", lw=lw * 0.7))
        for i in range(7):
            x0 = -42 + i * 10.5
            out.append(path(poly([(x0, 19 + i * 0.4), (x0 + 8, 19 + i * 0.4), (x0 + 4, 30)]),
                            fill="bone", stroke="ink", lw=lw * 0.5))
        out.append(path(smooth([(20, 32), (24, 40), (22, 58), (18, 40)]), fill="green0",
                        stroke="ink", lw=lw * 0.4, op=0.9))
    # the nose, big and drooping, over everything on the face
    nose_fill = skin_dark
    out.append(path(smooth([(-40, -6), (-70, 2), (-87, 17), (-77, 30), (-46, 26), (-30, 10)]),
                    fill=nose_fill, stroke="ink", lw=lw))
    if cap:
        defs_id = uid("cc")
        stripes = []
        for i in range(-3, 8):
            y0 = -110 + i * 18
            stripes.append(path(poly([(-80, y0), (90, y0 - 30), (90, y0 - 21), (-80, y0 + 9)]),
                                fill=stripe_b, stroke=None))
        out.append('<clipPath id="%s">%s</clipPath>' % (defs_id, el("path", d=cap_shape)))
        out.append(path(cap_shape, fill=stripe_a, stroke=None))
        out.append('<g clip-path="url(#%s)">%s</g>' % (defs_id, "".join(stripes)))
        out.append(path(cap_shape, stroke="ink", lw=lw))
        # the turned-up brim
        out.append(path(smooth([(-66, -52), (-20, -62), (30, -60), (74, -46), (72, -30),
                                (30, -42), (-20, -44), (-64, -36)]),
                        fill=brim, stroke="ink", lw=lw))
        if dead:
            out.append(drips_on(-60, 62, -36, lw))
        # a fishing fly stuck in the cap
        out.append(path("M 16 -76 q 8 -10 16 -2 q -2 10 -12 8", stroke="steel", lw=lw * 0.7))
        out.append(path(smooth([(10, -84), (22, -92), (26, -82), (16, -76)]), fill="gold",
                        stroke="ink", lw=lw * 0.5))
    return "".join(out)


# ---------------------------------------------------------------------------------------
# The whole figure, in the sprite's 512 x 650 source frame.

HEAD_AT = (280, 145)
HANDS = (254, 298)

# legs per frame: (hip, knee, ankle, boot angle in degrees; positive turns the toe up)
LEGS = {
    4: [((266, 378), (262, 430), (257, 463), 0), ((306, 378), (310, 430), (314, 463), 0)],
    1: [((268, 378), (258, 428), (250, 463), 0), ((306, 378), (340, 428), (384, 450), -28)],
    2: [((268, 378), (266, 430), (262, 463), 0), ((306, 378), (330, 424), (363, 439), -40)],
    3: [((268, 378), (228, 428), (196, 448), 16), ((306, 378), (336, 428), (362, 450), -24)],
}


def boot(ankle, angle, lw):
    ax, ay = ankle
    shape = smooth([(-40, 6), (-38, -6), (-20, -14), (2, -18), (14, -10), (16, 8),
                    (14, 22), (-36, 22), (-42, 16)])
    sole = "M -44 22 L 18 22"
    t = "translate(%s %s) rotate(%s)" % (svg.f(ax), svg.f(ay + 1), svg.f(-angle))
    return g([path(shape, fill="brown2", stroke="ink", lw=lw),
              path(sole, stroke="ink", lw=lw * 1.6),
              path("M -12 -8 L 8 -10", stroke="brown1", lw=lw * 0.8)], transform=t)


def elbow(shoulder, hand, bend):
    mx, my = (shoulder[0] + hand[0]) / 2, (shoulder[1] + hand[1]) / 2
    dx, dy = hand[0] - shoulder[0], hand[1] - shoulder[1]
    n = math.hypot(dx, dy) or 1
    return (mx - dy / n * bend, my + dx / n * bend)


def figure(lw, legs, arms="rod", mood="plain", extra_back="", extra_front="", held=""):
    """arms: "rod" (both hands on the rod's butt) or a pair of hand points (far, near);
    held is drawn between the arms and the hands (a rod, a glass)."""
    out = [extra_back]
    if arms == "rod":
        far_hand, near_hand = (258, 292), (250, 304)
        far_elbow, near_elbow = (246, 268), (316, 286)
    else:
        far_hand, near_hand = arms
        far_elbow = elbow((262, 236), far_hand, -14)
        near_elbow = elbow((306, 236), near_hand, 16)
    # far arm, behind the coat
    out.append(tube([(262, 236), far_elbow, far_hand], 24, "green4", lw))
    # legs and boots
    for hip, knee, ankle, ang in legs:
        out.append(tube([hip, knee, ankle], 26, "purple3", lw))
    for hip, knee, ankle, ang in legs:
        out.append(boot(ankle, ang, lw))
    # the coat
    coat = smooth([(246, 208), (312, 206), (336, 232), (346, 330), (352, 412), (300, 424),
                   (240, 418), (230, 330), (232, 240)])
    out.append(path(coat, fill="green3", stroke="ink", lw=lw))
    out.append(path("M 266 250 Q 270 330 262 414", stroke="green4", lw=lw * 0.8))
    for y in (270, 312, 354):
        out.append(circle(272 - (y - 270) * 0.05, y, 6, fill="pink3", stroke="ink", lw=lw * 0.7))
    out.append(path("M 300 360 l 26 0 l -2 22 l -22 0 z", fill="green4", stroke="ink", lw=lw * 0.7))
    # scarf with a tail down the back
    out.append(path(smooth([(316, 218), (340, 236), (346, 290), (332, 292), (322, 244)]),
                    fill="pink3", stroke="ink", lw=lw))
    out.append(path(smooth([(236, 204), (284, 196), (326, 204), (330, 224), (282, 230),
                            (238, 226)]), fill="pink3", stroke="ink", lw=lw))
    out.append(path("M 250 212 L 320 212", stroke="pink4", lw=lw * 0.6))
    # head
    hx, hy = HEAD_AT
    out.append(g(head(lw, mood), transform="translate(%d %d)" % (hx, hy)))
    # near arm, in front of the coat, and the hands
    out.append(tube([(306, 236), near_elbow, near_hand], 26, "green3", lw))
    out.append(held)
    out.append(circle(far_hand[0], far_hand[1], 12, fill="skin1", stroke="ink", lw=lw))
    out.append(circle(near_hand[0], near_hand[1], 13, fill="skin1", stroke="ink", lw=lw))
    out.append(extra_front)
    return "".join(out)


SPRITE_LW = svg.LW / 0.82  # the level draws the sprite at 0.82


def player_frame(i):
    """Pellwig in the 512 x 650 source frame: 4 standing, 1 to 3 the walking steps."""
    return figure(SPRITE_LW, LEGS[i])


# ---------------------------------------------------------------------------------------
# Pictures of Pellwig

def head_picture(w, h, mood):
    # the head with its cap spans about x -76..86, y -102..70 in its own frame
    s = min(w / 180.0, h / 180.0)
    lw = svg.LW / s
    cx, cy = w / 2 + 1 * s, h / 2 + 16 * s
    return g(head(lw, mood), transform="translate(%s %s) scale(%s)" % (svg.f(cx), svg.f(cy), svg.f(s)))


@art("pel head.png")
def pel_head(w, h):
    return head_picture(w, h, "plain")


@art("evil pel head.png", 611 / 3, 212)
def evil_pel_head(w, h):
    return head_picture(w, h, "evil")


def scare_face(w, h, mood, backdrop):
    """A face that fills the screen in the scare: the evil likeness, close up."""
    s = w / 182.0
    lw = svg.LW * 1.5 / s
    out = [backdrop]
    # shoulders and scarf far below the face
    out.append(g([path(svg.band([(-150, 150), (-110, 118), (-40, 98), (40, 98), (110, 118),
                                 (150, 150)], 260), fill="green5", stroke="ink", lw=lw),
                  path(smooth([(-70, 104), (0, 90), (70, 104), (60, 130), (0, 122), (-60, 130)]),
                       fill="blood2", stroke="ink", lw=lw)],
                 transform="translate(%s %s) scale(%s)" % (svg.f(w / 2), svg.f(h * 0.42), svg.f(s))))
    out.append(g(head(lw, mood), transform="translate(%s %s) scale(%s)" % (
        svg.f(w / 2 + 2 * s), svg.f(h * 0.42), svg.f(s))))
    return out


def drips(w, y, n, seed, colour="blood", lw=4, scale=1.0):
    import random
    r = random.Random(seed)
    out = []
    for _ in range(n):
        x = r.uniform(0, w)
        ln = r.uniform(20, 90) * scale
        wd = r.uniform(6, 14) * scale
        out.append(path(smooth([(x - wd, y), (x + wd, y), (x + wd * 0.4, y + ln * 0.7),
                                (x, y + ln), (x - wd * 0.4, y + ln * 0.7)]),
                        fill=colour, stroke="ink", lw=lw))
    return "".join(out)


@art("evil pel.png")
def evil_pel(w, h):
    glow = circle(w / 2, h * 0.45, w * 0.48, fill="blood2", stroke=None, op=0.35)
    return scare_face(w, h, "scream", glow)


@art("evil pel2.png")
def evil_pel2(w, h):
    glow = circle(w / 2, h * 0.45, w * 0.48, fill="purple3", stroke=None, op=0.4)
    return scare_face(w, h, "stitched", glow)


@art("evil pel3.png")
def evil_pel3(w, h):
    glow = circle(w / 2, h * 0.45, w * 0.48, fill="green5", stroke=None, op=0.45)
    return scare_face(w, h, "hungry", glow)
