# SPDX-License-Identifier: Zlib
"""The contact sheet of every picture, and mock-up screens composed from the positions at
which the game places its pictures: level 0, the main menu and the first tutorial page."""

import os
import subprocess
import sys
import base64

import catalog
import sheets
import svg

W, H = 800, 1423  # a 16:9 phone
CX, CY = W / 2, H / 2


class Screen:
    def __init__(self, assets):
        self.assets = assets
        self.items = []
        self.filters = {}

    def _data(self, file):
        # rsvg only reads pictures beside the drawing, so each is inlined
        with open(os.path.join(self.assets, file), "rb") as fh:
            return "data:image/png;base64," + base64.b64encode(fh.read()).decode()

    def _tint(self, rgb):
        key = "t%d" % len(self.filters) if rgb not in self.filters else None
        if key:
            self.filters[rgb] = key
        return self.filters[rgb]

    def image(self, name, w, h, x, y, rot=0, op=1.0, tint=None, fx=False, fy=False,
              anchor="centre", scale_y=1.0):
        """Places a picture as the game does: by its centre (or the middle of its top
        edge), turned clockwise by rot degrees about that point."""
        href = self._data(catalog.variant_name(name, 1))
        ox, oy = -w / 2, (-h / 2 if anchor == "centre" else 0)
        t = "translate(%s %s) rotate(%s) scale(%s %s)" % (
            svg.f(x), svg.f(y), svg.f(rot), -1 if fx else 1, (-1 if fy else 1) * scale_y)
        filt = ' filter="url(#%s)"' % self._tint(tint) if tint else ""
        self.items.append(
            '<g transform="%s" opacity="%s"%s><image href="%s" x="%s" y="%s" width="%s" '
            'height="%s" preserveAspectRatio="none"/></g>' % (
                t, svg.f(op), filt, href, svg.f(ox), svg.f(oy),
                svg.f(w), svg.f(h)))

    def rect(self, w, h, x, y, fill, op=1.0, rot=0, anchor="centre"):
        ox, oy = -w / 2, (-h / 2 if anchor == "centre" else 0)
        r, g_, b = fill
        self.items.append('<g transform="translate(%s %s) rotate(%s)"><rect x="%s" y="%s" '
                          'width="%s" height="%s" fill="rgb(%d,%d,%d)" opacity="%s"/></g>' % (
                              svg.f(x), svg.f(y), svg.f(rot), svg.f(ox), svg.f(oy), svg.f(w),
                              svg.f(h), r * 255, g_ * 255, b * 255, svg.f(op)))

    def text(self, s, size, x, y, fill=(1, 1, 1), op=1.0, anchor="middle", font="Creepster",
             baseline=None):
        r, g_, b = fill
        # the game centres a line of text on its position; the baseline sits below it
        by = y + size * 0.33 if baseline is None else baseline
        self.items.append('<text x="%s" y="%s" font-family="%s" font-size="%s" '
                          'text-anchor="%s" fill="rgb(%d,%d,%d)" opacity="%s">%s</text>' % (
                              svg.f(x), svg.f(by), font, svg.f(size), anchor, r * 255,
                              g_ * 255, b * 255, svg.f(op), s))

    def sprite_frame(self, frame, cx, cy, scale):
        """A frame of the player's sheet, placed by its untrimmed source frame."""
        fx, fy, fw, fh, ox, oy = sheets.PLAYER_FRAMES[frame - 1]
        left = cx - 512 * scale / 2 + ox * scale
        top = cy - 650 * scale / 2 + oy * scale
        href = self._data("Untitled_Pellwig.png")
        self.items.append(
            '<svg x="%s" y="%s" width="%s" height="%s" viewBox="%d %d %d %d" '
            'preserveAspectRatio="none"><image href="%s" width="437" height="900" '
            'preserveAspectRatio="none"/></svg>' % (
                svg.f(left), svg.f(top), svg.f(fw * scale), svg.f(fh * scale), fx, fy, fw, fh,
                href))

    def sheet_frame(self, sheet, rect_, cx, cy, scale, op=1.0):
        x, y, w, h = rect_
        self.items.append(
            '<g opacity="%s"><svg x="%s" y="%s" width="%s" height="%s" viewBox="%d %d %d %d" '
            'preserveAspectRatio="none"><image href="%s" width="224" height="394" '
            'style="image-rendering:pixelated" preserveAspectRatio="none"/></svg></g>' % (
                svg.f(op), svg.f(cx - w * scale / 2), svg.f(cy - h * scale / 2), svg.f(w * scale),
                svg.f(h * scale), x, y, w, h, self._data(sheet)))

    def write(self, out_png, work):
        defs = "".join(
            '<filter id="%s" color-interpolation-filters="sRGB"><feColorMatrix type="matrix" '
            'values="%s 0 0 0 0 0 %s 0 0 0 0 0 %s 0 0 0 0 0 1 0"/></filter>' % (
                k, svg.f(r), svg.f(g_), svg.f(b)) for (r, g_, b), k in self.filters.items())
        doc = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
               'viewBox="0 0 %d %d"><defs>%s</defs><rect width="%d" height="%d" fill="black"/>'
               '%s</svg>' % (W, H, W, H, defs, W, H, "".join(self.items)))
        sp = os.path.join(work, os.path.basename(out_png) + ".svg")
        with open(sp, "w") as fh:
            fh.write(doc)
        subprocess.run(["rsvg-convert", "-o", out_png, sp], check=True)


PEL = 611 / 3
LEVEL0_SWIMMERS = [
    ("deadly head.png", 178, 196, 610, 1010, True, (0.85, 0.85, 0.85)),
    ("deadly head.png", 178, 196, 180, 1150, False, (0.98, 0.98, 0.98)),
    ("head1.png", 178, 196, 120, 820, False, (0.9, 0.9, 0.9)),
    ("head2.png", 192.8, 226, 420, 690, False, (0.95, 0.95, 0.95)),
    ("dodo blorf.png", 180, 224.4, 300, 1000, False, None),
    ("head3.png", 178, 240.8, 690, 600, True, None),
    ("dodo blorf.png", 180, 224.4, 700, 1180, True, (0.9, 0.9, 0.9))]
LEVEL3_SWIMMERS = [
    ("evil pel head.png", PEL, 212, 610, 1010, False, (0.85, 0.85, 0.85)),
    ("evil pel head.png", PEL, 212, 180, 1150, True, (0.98, 0.98, 0.98)),
    ("pel head.png", PEL, 212, 120, 820, True, (0.9, 0.9, 0.9)),
    ("pel head.png", PEL, 212, 420, 690, True, (0.95, 0.95, 0.95)),
    ("pel head.png", PEL, 212, 300, 1000, True, None),
    ("pel head.png", PEL, 212, 690, 600, False, None),
    ("pel head.png", PEL, 212, 700, 1180, False, (0.9, 0.9, 0.9))]


def level0(assets, out, work, scare=False):
    s = Screen(assets)
    s.image("pink background.png", 1100, 400, CX, 200, tint=(1, 0.6, 0.6) if scare else None)
    s.image("green background.png", 1100, 1200, CX, 980, tint=(1, 0.5, 0.5) if scare else None)
    s.image("green background.png", 1100, 1200, CX, 980, tint=(0.15, 0.15, 0.15), op=0.9)
    for name, size, x, y, rot in [("left pink spiral.png", 150, 50, 80, 30),
                                  ("right pink spiral.png", 200, 250, 30, -50),
                                  ("right pink spiral.png", 200, 750, 40, -120),
                                  ("left pink spiral.png", 250, 500, 80, 200)]:
        s.image(name, size, size, x, y, rot=rot)
    # the rod hangs from its tip, turned 40 degrees counter-clockwise to the player's hands
    s.rect(10, 200, CX + 95, 60, (0.2, 0.2, 0.2), rot=-40, anchor="top")
    for name, size, x, y in [("left green spiral.png", 300, 50, 1300),
                             ("right green spiral.png", 250, 360, 1400),
                             ("left green spiral.png", 320, 700, 1350),
                             ("right green spiral.png", 200, 470, 1180),
                             ("left green spiral.png", 200, 20, 1030),
                             ("left green spiral.png", 200, 260, 1150)]:
        s.image(name, size, size, x, y, rot=40)
    for (w, h, op), (x, y) in zip([(111.25, 122.5, 0.8), (89, 98, 0.5), (127.14, 140, 0.7),
                                   (111.25, 122.5, 0.4), (89, 98, 0.25)],
                                  [(120, 640), (560, 900), (330, 1080), (700, 760), (90, 980)]):
        s.image("head1.png", w, h, x, y, tint=(0, 0, 0), op=op)
    for name, w, h, x, y, fx, tint in (LEVEL3_SWIMMERS if scare else LEVEL0_SWIMMERS):
        s.image(name, w, h, x, y, fx=fx, tint=tint)
    s.image("left button.png", 300, 100, W / 4, H - 90)
    s.image("right button.png", 300, 100, 3 * W / 4, H - 90)
    # the line let down to the water, the hook at its end
    line = 620
    s.rect(5.95, line, CX + 100, 70, (0.2, 0.2, 0.2), anchor="top", op=0.5 if scare else 1)
    for i, x in enumerate((35, 105, 175)):
        s.image("heart.png", 60, 60, x, 35)
    if scare:
        s.text("score:", 80, 100, 100, fill=(0.3, 0.4, 0.41))
        s.text("1560", 80, 200, 110, fill=(0.3, 0.4, 0.41), anchor="start")
        s.text("target:", 70, 100, 160, fill=(0.3, 0.4, 0.41))
        s.text("3000", 70, 200, 165, fill=(0.3, 0.4, 0.41), anchor="start")
    else:
        s.text("350", 100, 10, 110, fill=(0.3, 0.4, 0.41), anchor="start")
    s.image("wave.png", 990, 60.5, CX, 450, op=0.2)
    s.image("wave.png", 1250, 60.5, CX - 80, 520, op=0.4, fx=True, fy=True)
    s.image("wave.png", 990, 60.5, CX - 80, 580, op=0.7, fy=True)
    s.image("pause.png", 40, 60, 250, 36)
    s.sprite_frame(4, CX + 225, 235, 0.82)
    s.image("hook.png", 80, 100, CX + 102, 70 + line - 10, anchor="top", op=0.5 if scare else 1)
    if scare:
        # the face comes up to 0.8 and 20 lower, the static over it to 0.4
        s.image("evil pel.png", 910, 1360, CX, CY + 120, op=0.8)
        s.sheet_frame("Untitled_UntitledSheet.png", (1, 1, 110, 195), CX, CY, 8, op=0.4)
    s.write(out, work)


def panel(assets, out, work):
    """The death panel over level 0."""
    level0(assets, os.path.join(work, "under.png"), work)
    s = Screen(assets)
    href = "data:image/png;base64," + base64.b64encode(
        open(os.path.join(work, "under.png"), "rb").read()).decode()
    s.items.append('<image href="%s" width="%d" height="%d"/>' % (href, W, H))
    s.rect(2000, 3000, CX, CY, (0.1, 0.15, 0.1), op=0.9)
    s.image("option background.png", 428, 377, CX, CY)
    s.image("restart.png", 318, 118, CX, CY - 80)
    s.image("main menu button.png", 318, 118, CX, CY + 80)
    s.text("You're dead.", 150, CX, CY - 300, fill=(0.8, 0.6, 0.61))
    s.text("Your score:", 120, CX, CY + 280, fill=(0.6, 0.7, 0.71))
    s.text("350", 200, CX, CY + 420, fill=(0.6, 0.7, 0.71))
    s.write(out, work)


def splash(assets, out, work):
    s = Screen(assets)
    s.rect(2000, 3000, CX, CY, (1, 1, 1))
    s.image("vorlith.png", 500, 500, CX, CY - 350)
    # the monogram stands on its bottom edge; the second name is written across it
    s.text("T", 500, CX, 0, fill=(0, 0, 0), font="Libre Baskerville", baseline=CY + 555 - 10)
    s.text("Mara Quillon", 100, CX, CY - 48, fill=(0, 0, 0), font="Bangers")
    s.text("Teo Brandt", 100, CX, CY + 475, fill=(0, 0, 0), font="Bangers")
    s.write(out, work)


def about(assets, out, work):
    menu(assets, os.path.join(work, "menu_under.png"), work)
    s = Screen(assets)
    href = "data:image/png;base64," + base64.b64encode(
        open(os.path.join(work, "menu_under.png"), "rb").read()).decode()
    s.items.append('<image href="%s" width="%d" height="%d"/>' % (href, W, H))
    s.rect(2000, 3000, CX, CY, (0, 0, 0), op=0.9)
    s.image("aboutBackground.png", 774.5454545454545, 1090.9090909090908, CX, CY)
    s.image("aboutText.png", 730.9090909090909, 894.5454545454545, CX, CY)
    s.text("version 0.1.0", 25, CX, CY - 350)
    s.write(out, work)


def menu(assets, out, work):
    s = Screen(assets)
    s.image("start pink sky.png", 1000, 2000, CX, CY)
    s.image("trees.png", 1121.6, 1212.8, CX, H - 1080 - 5)
    s.image("start ground.png", 1024, 554, CX, H - 275)
    s.image("start pellwig.png", 429, 721, CX + 30, H - 855)
    s.rect(6, 50, 225, H - 720, (0, 0, 0), anchor="top")
    s.image("head1.png", 222, 245, 225, H - 560, rot=-30)
    s.image("title.png", 751.8, 198.8, CX, H - 300)
    s.image("play.png", 321.1, 113.4, W / 2 - 180, H - 100)
    s.image("about.png", 321.1, 113.4, W / 2 + 180, H - 100)
    s.text("0.1.0", 25, W - 60, H - 30, op=0.7)
    s.write(out, work)


def tutorial(assets, out, work, advice):
    s = Screen(assets)
    s.image("green background.png", 2000, 3000, CX, CY, tint=(0.3, 0.2, 0.25))
    d = 0 if advice else 1500
    s.image("deadly head.png", 445, 490, CX + 10, CY - 250 + d)
    s.text("AVOID!", 250, CX + 10, CY + 100 + d, fill=(0.7, 0.6, 0.61))
    s.text("to move left or right", 90, CX, CY + 320 + d, fill=(0.5, 0.6, 0.61))
    s.text("Click the buttons", 100, CX, CY + 250 + d, fill=(0.5, 0.6, 0.61))
    s.text("to release the hook", 90, CX, CY + 480 + d, fill=(0.5, 0.6, 0.61))
    s.text("Click anywhere else", 100, CX, CY + 410 + d, fill=(0.5, 0.6, 0.61))
    s.text("level 1", 250, CX + 10, CY - 500 - (500 if advice else 0), fill=(0.7, 0.6, 0.61))
    s.image("how1 pel.png", 728.4615384615385, 1121.5384615384614,
            W - 350 + (900 if advice else 0), CY + 160)
    s.write(out, work)


def contact_sheet(assets, out, work):
    convert = os.environ.get("CONVERT", "convert")
    tiles = []
    font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    for name, (kind, w, h) in sorted(catalog.IMAGES.items(), key=lambda kv: kv[0].lower()):
        src = os.path.join(assets, name)
        tile = os.path.join(work, "tile%03d.png" % len(tiles))
        label = "%s\n%s x %s" % (name, catalog.fmt(w), catalog.fmt(h))
        subprocess.run([convert, src, "-resize", "230x230>", "-background", "#7a6f86",
                        "-gravity", "center", "-extent", "240x240", "(", "-size", "240x44",
                        "-background", "#2a1730", "-fill", "white", "-font", font,
                        "-pointsize", "13", "-gravity", "center", "label:" + label, ")",
                        "-append", "-bordercolor", "#2a1730", "-border", "3", tile],
                       check=True)
        tiles.append(tile)
    cols = 8
    rows = []
    for i in range(0, len(tiles), cols):
        row = os.path.join(work, "row%02d.png" % (i // cols))
        subprocess.run([convert] + tiles[i:i + cols] + ["-background", "#2a1730", "+append",
                                                         row], check=True)
        rows.append(row)
    subprocess.run([convert] + rows + ["-background", "#2a1730", "-append", "-strip",
                                       "-define", "png:exclude-chunks=date,time", out],
                   check=True)


def main(assets, docs, work):
    mock = os.path.join(docs, "mockups")
    os.makedirs(mock, exist_ok=True)
    level0(assets, os.path.join(mock, "level0.png"), work)
    level0(assets, os.path.join(mock, "level3_scare.png"), work, scare=True)
    panel(assets, os.path.join(mock, "death_panel.png"), work)
    menu(assets, os.path.join(mock, "main_menu.png"), work)
    about(assets, os.path.join(mock, "about.png"), work)
    splash(assets, os.path.join(mock, "splash.png"), work)
    tutorial(assets, os.path.join(mock, "tutorial_level1_title.png"), work, False)
    tutorial(assets, os.path.join(mock, "tutorial_level1_advice.png"), work, True)
    contact_sheet(assets, os.path.join(docs, "contact_sheet.png"), work)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3])
