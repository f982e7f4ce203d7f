#!/usr/bin/env python3
"""Pixel checks for the window test: screenshots read through ImageMagick.

  window_pixels.py stable OUT.json REF.png... [--unlike OTHER.json]
                                                places where the pictures agree, with their colour
                                                (and, with --unlike, not as in the other places)
  window_pixels.py match SHOT.png POINTS.json   share of those places the shot matches (0 to 1)
  window_pixels.py line SHOT.png X Y0           lowest row of the fishing line's colour in column X,
                                                from row Y0 down
  window_pixels.py at DUMP.json NAME W H        the window pixel of the centre of the object NAME in
                                                a scenario dump, on a W x H window
  window_pixels.py canvas DUMP.json NAME        the same in canvas units
"""
import json
import subprocess
import sys

PATCH = 4            # a patch is (2 * PATCH + 1) pixels square; its median stands for the place
STEP = 36            # the grid of places tried
STEADY = 10          # the most a channel may differ between references for a place to count
TOLERANCE = 48       # the most a channel may differ between the shot and the references
LINE = (51, 51, 51)  # the fishing line's fill (0.2, 0.2, 0.2)
RUN = 6              # rows of the line's fill in a row that make a piece of the line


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


def close(a, b):
    return all(abs(x - y) <= TOLERANCE for x, y in zip(a, b))


def stable(out, refs):
    unlike = {}
    if '--unlike' in refs:
        i = refs.index('--unlike')
        with open(refs[i + 1]) as f:
            unlike = {(p['x'], p['y']): p['rgb'] for p in json.load(f)}
        refs = refs[:i]
    imgs = [load(r) for r in refs]
    w, h, _ = imgs[0]
    points = []
    for y in range(STEP // 2, h, STEP):
        for x in range(STEP // 2, w, STEP):
            colours = [patch(img, x, y) for img in imgs]
            if all(max(c[k] for c in colours) - min(c[k] for c in colours) <= STEADY
                   for k in range(3)) and not close(colours[0], unlike.get((x, y), (-999,) * 3)):
                points.append({'x': x, 'y': y, 'rgb': colours[0]})
    with open(out, 'w') as f:
        json.dump(points, f)
    print(len(points))


def match(shot, points_file):
    img = load(shot)
    with open(points_file) as f:
        points = json.load(f)
    good = sum(1 for p in points if close(patch(img, p['x'], p['y']), p['rgb']))
    print('%.3f' % (good / max(1, len(points))))


def line(shot, x, y0):
    """The lowest row of a run of the line's fill at least RUN rows long and five columns
    wide around x: the line is a solid bar of its fill, an outline or a rain drop is not."""
    img = load(shot)
    _, h, _ = img

    def filled(y):
        return all(all(abs(c - l) <= 8 for c, l in zip(pixel(img, px, y), LINE))
                   for px in range(x - 2, x + 3))
    lowest, run = -1, 0
    for y in range(y0, h):
        run = run + 1 if filled(y) else 0
        if run >= RUN:
            lowest = y
    print(lowest)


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


def canvas(dump, name):
    _, o = find(dump, name)
    print(o['x'], o['y'])


def main(argv):
    cmd = argv[1]
    if cmd == 'stable':
        stable(argv[2], argv[3:])
    elif cmd == 'match':
        match(argv[2], argv[3])
    elif cmd == 'line':
        line(argv[2], int(argv[3]), int(argv[4]))
    elif cmd == 'at':
        at(argv[2], argv[3], int(argv[4]), int(argv[5]))
    elif cmd == 'canvas':
        canvas(argv[2], argv[3])
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main(sys.argv)
