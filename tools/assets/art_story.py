# SPDX-License-Identifier: Zlib
"""The story pictures: our own text set in the game's font, on transparent ground (the
screens put black behind them)."""

import os
import subprocess

import story
import svg
from svg import path, text
from registry import art

WORK = os.environ.get("PELLWIG_WORK", "/tmp")
PICTURES = ("intro.png", "epi.png")


def check_seen(png):
    """Fails unless every inked pixel of a rendered story picture lies inside the middle
    SEEN_W of its width, the part that every screen shows."""
    out = subprocess.run([os.environ.get("CONVERT", "convert"), png, "-alpha", "extract",
                          "-format", "%w %@", "info:"], check=True, capture_output=True,
                         text=True).stdout.split()
    size, x, _ = out[1].split("+")  # the inked box: WxH+X+Y
    unit = int(out[0]) / float(story.PICTURE_W)
    left, right = int(x) / unit, (int(x) + int(size.split("x")[0])) / unit
    side = (story.PICTURE_W - story.SEEN_W) / 2.0
    assert side <= left and right <= story.PICTURE_W - side, (png, left, right)


def story_picture(name, w, h):
    out = []
    for k, para in enumerate(story.layout(name, WORK)):
        for i, line in enumerate(para["lines"]):
            y = para["top"] + (i + 0.8) * story.SIZE * story.LEADING
            colour = "pink1" if k % 2 == 0 else "green1"
            out.append(text(w / 2, y, line, story.SIZE, fill=colour, stroke="ink", lw=svg.LW))
    # a last mark at the end of each story, and under it a fishing line that hangs down
    # to the picture's bottom edge with the hook on its end
    end_y = para["top"] + len(para["lines"]) * story.SIZE * story.LEADING + 160
    out.append(text(w / 2, end_y, "~ the end ~" if name == "epi" else "~", 80, fill="blood",
                    stroke="ink", lw=svg.LW))
    out += hanging_line(w / 2, end_y + 60, h)
    return out


def hanging_line(x, top, bottom):
    """A line from top to a hook whose bend touches bottom."""
    bend = bottom - 4
    shank = "M %s %s L %s %s Q %s %s %s %s Q %s %s %s %s" % (
        svg.f(x), svg.f(bend - 110), svg.f(x), svg.f(bend - 40), svg.f(x), svg.f(bend),
        svg.f(x - 28), svg.f(bend), svg.f(x - 52), svg.f(bend), svg.f(x - 50), svg.f(bend - 40))
    return [path("M %s %s L %s %s" % (svg.f(x), svg.f(top), svg.f(x), svg.f(bend - 110)),
                 stroke="grey1", lw=svg.LW * 0.6),
            path(shank, stroke="ink", lw=svg.LW * 2.6),
            path(shank, stroke="steel", lw=svg.LW),
            path(svg.poly([(x - 50, bend - 62), (x - 58, bend - 36), (x - 50, bend - 42),
                           (x - 42, bend - 36)]), fill="steel", stroke="ink", lw=svg.LW * 0.7)]


@art("intro.png")
def intro(w, h):
    return story_picture("intro", w, h)


@art("epi.png")
def epi(w, h):
    return story_picture("epi", w, h)
