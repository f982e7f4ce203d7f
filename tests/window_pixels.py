#!/usr/bin/env python3
# SPDX-License-Identifier: Zlib
"""Pixel checks for the window test: screenshots read through ImageMagick.

  window_pixels.py stable OUT.json REF.png... [--unlike OTHER.json] [--within X0,Y0,X1,Y1]
                                                places where the pictures agree, with their colour
                                                (with --unlike, not as in the other places; with
                                                --within, inside that box)
  window_pixels.py match SHOT.png POINTS.json [DUMP.json]
                                                share of those places the shot matches (0 to 1),
                                                also under the flash of DUMP's level
  window_pixels.py line SHOT.png X Y0 [DUMP.json]
                                                the row where the fishing line ends, followed down
                                                column X from row Y0 (also under the flash of
                                                DUMP's level)
  window_pixels.py at DUMP.json NAME W H        the window pixel of the centre of the object NAME in
                                                a scenario dump, on a W x H window
  window_pixels.py canvas DUMP.json NAME        the same in canvas units
  window_pixels.py box DUMP.json NAME W H       the object's box in window pixels: X0,Y0,X1,Y1
"""
import json
import subprocess
import sys

PATCH = 4            # a patch is (2 * PATCH + 1) pixels square; its median stands for the place
STEP = 36            # the grid of places tried
STEADY = 10          # the most a channel may differ between references for a place to count
TOLERANCE = 48       # the most a channel may differ between the shot and the references
UNLIKE = 2 * TOLERANCE  # how far a place must be from the other pictures' to tell them apart
LINE = (51, 51, 51)  # the fishing line's fill (0.2, 0.2, 0.2)
GAP = 60             # the most rows the line may be hidden for on its way down
FLASH = 0.35         # the strongest the level's flash may be over what it covers (its brightest: 0.3)


def load(png):
    size = subprocess.run(['identify', '-format', '%w %h', png], check=True,
                          capture_output=True, text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(['convert', png, '-depth', '8', 'rgb:-'], check=True,
                         capture_output=True).stdout
    return w, h, raw


def pixel(img, x, y):
    w, _, raw = img
    i = 3 * (y * w + x)
    return raw[i], raw[i + 1], raw[i + 2]


def patch(img, x, y):
    w, h, _ = img
    xs = range(max(0, x - PATCH), min(w, x + PATCH + 1))
    ys = range(max(0, y - PATCH), min(h, y + PATCH + 1))
    chans = list(zip(*[pixel(img, px, py) for py in ys for px in xs]))
    return tuple(sorted(c)[len(c) // 2] for c in chans)


def close(a, b, tolerance=TOLERANCE):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


def option(args, name):
    """The value after `name` in args, and args without the two."""
    if name not in args:
        return None, args
    i = args.index(name)
    return args[i + 1], args[:i] + args[i + 2:]


def stable(out, refs):
    unlike = {}
    other, refs = option(refs, '--unlike')
    within, refs = option(refs, '--within')
    if other:
        with open(other) as f:
            unlike = {(p['x'], p['y']): p['rgb'] for p in json.load(f)}
    imgs = [load(r) for r in refs]
    w, h, _ = imgs[0]
    x0, y0, x1, y1 = [int(v) for v in within.split(',')] if within else (0, 0, w, h)
    points = []
    for y in range(STEP // 2, h, STEP):
        for x in range(STEP // 2, w, STEP):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                continue
            colours = [patch(img, x, y) for img in imgs]
            if all(max(c[k] for c in colours) - min(c[k] for c in colours) <= STEADY
                   for k in range(3)) and not close(colours[0], unlike.get((x, y), (-999,) * 3), UNLIKE):
                points.append({'x': x, 'y': y, 'rgb': colours[0]})
    with open(out, 'w') as f:
        json.dump(points, f)
    print(len(points))


def flash_of(dump):
    """The colour of the level's flash (its LightningFlash) in a dump, or None."""
    if not dump:
        return None
    with open(dump) as f:
        for o in json.load(f)['objects']:
            if o['name'] == 'LightningFlash':
                return [255 * t for t in o['tint']]
    return None


def under(colour, flash, a):
    return [c + (f - c) * a for c, f in zip(colour, flash)]


def match(shot, points_file, dump=None):
    """The share of the places whose colour the shot shows, also where the level's flash
    lies over them at any strength up to FLASH."""
    img = load(shot)
    flash = flash_of(dump)
    strengths = [FLASH * k / 7 for k in range(8)] if flash else [0]
    with open(points_file) as f:
        points = json.load(f)
    good = 0
    for p in points:
        seen = patch(img, p['x'], p['y'])
        good += any(close(seen, under(p['rgb'], flash, a) if a else p['rgb']) for a in strengths)
    print('%.3f' % (good / max(1, len(points))))


def line(shot, x, y0, dump=None):
    """Where the line ends: followed down from row y0 through the rows where the five
    columns around x show its fill, over gaps of at most GAP rows (the waves and rain drops
    in front of it), the last such row. With the level's dump, the line is also found
    under the level's flash (its LightningFlash) at any strength up to FLASH."""
    img = load(shot)
    _, h, _ = img
    flash = flash_of(dump)

    def fill(p):
        if all(abs(c - l) <= 8 for c, l in zip(p, LINE)):
            return True
        if not flash or flash[0] == LINE[0]:
            return False
        a = (p[0] - LINE[0]) / (flash[0] - LINE[0])
        return 0 <= a <= FLASH and all(
            abs(c - (l + (f - l) * a)) <= 8 for c, l, f in zip(p, LINE, flash))

    last = -1
    for y in range(y0, h):
        if last >= 0 and y - last > GAP:
            break
        if all(fill(pixel(img, px, y)) for px in range(x - 2, x + 3)):
            last = y
    print(last)


def find(dump, name):
    with open(dump) as f:
        d = json.load(f)
    for o in reversed(d['objects']):
        if o['name'] == name:
            return d, o
    sys.exit('no object named %s in %s' % (name, dump))


def at(dump, name, w, h):
    d, o = find(dump, name)
    cw, ch = d['canvas']['w'], d['canvas']['h']
    scale = min(w / cw, h / ch)
    ox, oy = (w - cw * scale) / 2, (h - ch * scale) / 2
    print(int(round(ox + o['x'] * scale)), int(round(oy + o['y'] * scale)))


def box(dump, name, w, h):
    d, o = find(dump, name)
    cw, ch = d['canvas']['w'], d['canvas']['h']
    scale = min(w / cw, h / ch)
    ox, oy = (w - cw * scale) / 2, (h - ch * scale) / 2
    hw, hh = o['width'] * abs(o['xScale']) / 2, o['height'] * abs(o['yScale']) / 2
    print('%d,%d,%d,%d' % (ox + (o['x'] - hw) * scale, oy + (o['y'] - hh) * scale,
                           ox + (o['x'] + hw) * scale, oy + (o['y'] + hh) * scale))


def canvas(dump, name):
    _, o = find(dump, name)
    print(o['x'], o['y'])


def main(argv):
    cmd = argv[1]
    if cmd == 'stable':
        stable(argv[2], argv[3:])
    elif cmd == 'match':
        match(argv[2], argv[3], argv[4] if len(argv) > 4 else None)
    elif cmd == 'line':
        line(argv[2], int(argv[3]), int(argv[4]), argv[5] if len(argv) > 5 else None)
    elif cmd == 'at':
        at(argv[2], argv[3], int(argv[4]), int(argv[5]))
    elif cmd == 'box':
        box(argv[2], argv[3], int(argv[4]), int(argv[5]))
    elif cmd == 'canvas':
        canvas(argv[2], argv[3])
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv)
