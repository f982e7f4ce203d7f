# SPDX-License-Identifier: Zlib
"""Every file the game names, with its kind and the size at which the game draws it.

The manifest (assets/manifest.tsv) is written from this table, and the drawing code takes
its pixel sizes from it, so the two never disagree.
"""

import math

# Pictures drawn larger than this on a side are rendered at LARGE_SCALE of their drawn size
# for the plain file. The ladder then makes them at 0.75, 1.125, 1.5 and 2.25 pixels a unit:
# a 1080-wide phone (1.35 pixels a unit) draws the "@2x" file, and a level's water (this
# background drawn at 0.55 of its width) the plain one, while the sharpest screens the game
# is played on (1440-wide phones, the browser at three and a half device pixels a CSS pixel:
# up to 1.9 pixels a unit) draw the "@3x" file no larger than its own pixels. At full size
# their "@3x" files would hold 1.8 times the pixels, for no screen that needs them.
LARGE_ABOVE = 1100
LARGE_SCALE = 0.75

# name: (kind, drawn width, drawn height) in canvas units, the largest use of each file.
IMAGES = {
    "Untitled_Pellwig.png": ("sheet", 437, 900),
    "Untitled_UntitledSheet.png": ("sheet", 224, 394),
    "about.png": ("image", 321.1, 113.4),
    "aboutBackground.png": ("image", 774.5454545454545, 1090.9090909090908),
    "aboutText.png": ("image", 730.9090909090909, 894.5454545454545),
    "continue.png": ("image", 318, 118),
    "deadly head.png": ("image", 445, 490),
    "dino.png": ("image", 563.4, 608.4),
    "dodo blorf.png": ("image", 180, 224.4),
    "epi.png": ("image", 1000, 5000),
    "evil pel head.png": ("image", 611, 636),
    "evil pel.png": ("image", 910, 1360),
    "evil pel2.png": ("image", 910, 1360),
    "evil pel3.png": ("image", 910, 1360),
    "green background.png": ("image", 2000, 3000),
    "head1.png": ("image", 222, 245),
    "head2.png": ("image", 192.8, 226),
    "head3.png": ("image", 178, 240.8),
    "heart.png": ("image", 60, 60),
    "hook.png": ("image", 80, 100),
    "how1 pel.png": ("image", 728.4615384615385, 1121.5384615384614),
    "how2 pel.png": ("image", 1082.2222222222222, 1468.888888888889),
    "how3 pel.png": ("image", 865.8, 1768),
    "how4 pel.png": ("image", 789.1666666666667, 1215),
    "how5 pel.png": ("image", 816.3, 1207.8),
    "intro.png": ("image", 1000, 5000),
    "jaja.png": ("image", 589 / 3, 643 / 3),
    "left button.png": ("image", 300, 100),
    "left green spiral.png": ("image", 320, 320),
    "left pink spiral.png": ("image", 250, 250),
    "main menu button.png": ("image", 318, 118),
    "mega deadly head.png": ("image", 913.9, 993.2),
    "nextLevel.png": ("image", 318, 118),
    "option background.png": ("image", 428, 377),
    "pause.png": ("image", 40, 60),
    "pel head.png": ("image", 611 / 3, 212),
    "pink background.png": ("image", 1100, 400),
    "play.png": ("image", 321.1, 113.4),
    # Made 20 x 100 and stretched twice in height by the rain: 20 x 200 on the screen.
    "rain.png": ("image", 20, 200),
    "restart.png": ("image", 318, 118),
    "right button.png": ("image", 300, 100),
    "right green spiral.png": ("image", 250, 250),
    "right pink spiral.png": ("image", 200, 200),
    "start ground.png": ("image", 1024, 554),
    "start pellwig.png": ("image", 429, 721),
    "start pink sky.png": ("image", 1000, 2000),
    "title.png": ("image", 766.43, 202.86),
    "trees.png": ("image", 1121.6, 1212.8),
    "vorlith.png": ("image", 500, 500),
    "wave.png": ("image", 1250, 60.5),
}

# Thin pictures keep their full size even though they are wide: made smaller, the wave
# would be 42 pixels high.
FULL_SIZE = {"wave.png"}

SOUNDS = [
    "75.mp3", "Amazing.wav", "Ambition.mp3", "Delicious Flesh.wav", "Epi4.mp3",
    "Excellent.wav", "HA HA HA.wav", "I would rather.wav", "Intro Final.mp3",
    "It's gonna be huge.wav", "Magnificent.wav", "Martini.wav", "Save Me.wav", "creepy.wav",
    "creepyintro.wav", "epibgm.wav", "game bg 1.wav", "hurt.wav", "lv2.wav", "lv3.wav",
    "lv5.wav", "mega.wav", "monster.mp3", "mother.wav", "part.mp3", "physical.mp3",
    "rainy.wav", "scary.mp3", "start bg.wav", "success.wav", "walk.wav", "wind up.wav",
]

FONTS = ["BELLB.TTF", "GhoulFriAOE.ttf", "pricedown bl.ttf"]


def rnd(x):
    """Rounds halves up (Python's round() rounds them to even)."""
    return int(math.floor(x + 0.5))


def base_size(name):
    """The plain file's size in pixels as floats (the drawn size, or LARGE_SCALE of it)."""
    kind, w, h = IMAGES[name]
    if kind == "image" and max(w, h) > LARGE_ABOVE and name not in FULL_SIZE:
        return w * LARGE_SCALE, h * LARGE_SCALE
    return float(w), float(h)


# The densities a picture is made at, in pixels of its plain file: the runtime draws the
# smallest that covers what the screen shows, so that the common screens need no reduction
# when a scene is made (1.5 for a phone 1080 pixels wide, which shows 1.35 pixels a unit).
# The sheets are made at 1, 2 and 3 only: their frames lie on whole pixels of each.
LADDER = (1, 1.5, 2, 3)


def pixel_size(name, k):
    """Pixel size of variant k (a rung of LADDER)."""
    w, h = base_size(name)
    return rnd(w * k), rnd(h * k)


def variant_name(name, k):
    if k == 1:
        return name
    stem, ext = name.rsplit(".", 1)
    return "%s@%sx.%s" % (stem, fmt(k), ext)


def fmt(x):
    s = ("%.3f" % x).rstrip("0").rstrip(".")
    return s


def manifest_lines():
    rows = []
    for name, (kind, w, h) in IMAGES.items():
        rows.append((name, kind, fmt(w), fmt(h)))
    for name in SOUNDS:
        rows.append((name, "sound", "", ""))
    for name in FONTS:
        rows.append((name, "font", "", ""))
    rows.sort(key=lambda r: r[0].lower())
    return ["file\ttype\twidth\theight"] + ["\t".join(r) for r in rows]


if __name__ == "__main__":
    total = len(IMAGES) + len(SOUNDS) + len(FONTS)
    assert total == 85, total
    print("\n".join(manifest_lines()))
