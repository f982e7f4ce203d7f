# SPDX-License-Identifier: Zlib
"""Which function draws which picture.

A drawing function takes the design width and height (canvas units at the size the game
draws the picture) and returns the SVG body, or a (body, defs) pair.
"""

ART = {}


def art(name, w=None, h=None):
    def deco(fn):
        ART[name] = (fn, w, h)
        return fn
    return deco
