#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Makes the files that let the browser version live on a phone's home screen, from the
# desktop icon dist/pellwig.svg, into web/app (they are committed, so that a build needs
# none of these tools): the home-screen icons at 192 and 512 pixels, a "maskable" one whose
# picture keeps inside the circle a launcher may cut it to, and the 180-pixel one that iOS
# takes, opaque, since iOS rounds its corners itself; and awake.mp4 and awake.webm, two
# seconds of a black frame with silent sound, which the page plays muted in a loop to keep
# the screen on where the browser has no wake lock for it. Needs librsvg2-bin, ffmpeg and python3.
#
#   bash web/app_art.sh
set -euo pipefail
cd "$(dirname "$0")/.."
out=web/app
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tile filling the whole square (a launcher or iOS cuts the shape), and the same with
# Pellwig drawn smaller in its middle, for the maskable icon's safe circle (four fifths of
# the width across).
python3 - dist/pellwig.svg "$work" <<'PY'
import re, sys
src, work = sys.argv[1], sys.argv[2]
svg = open(src, encoding="utf-8").read()
svg = re.sub(r"<!--.*?-->\s*", "", svg, count=1, flags=re.S)
full = svg.replace('<rect x="8" y="8" width="240" height="240" rx="44"/>',
                   '<rect x="0" y="0" width="256" height="256"/>')
full = full.replace('x="8" y="8" width="240" height="240" fill=', 'x="0" y="0" width="256" height="256" fill=')
full = full.replace('x="8" y="176" width="240" height="72"', 'x="0" y="176" width="256" height="80"')
full = full.replace('M8 182 Q38 166', 'M-52 182 Q-22 166 8 182 Q38 166').replace('T248 182 V196 H8 Z', 'T248 182 T308 182 V196 H-52 Z')
assert full != svg, "dist/pellwig.svg changed its shape: look at web/app_art.sh again"
open(work + "/full.svg", "w", encoding="utf-8").write(full)
# Maskable: the full tile's sky, water and wave as they are, and the line, hook and
# Pellwig at 0.72 in the middle.
head = full[:full.index(">", full.index("<svg")) + 1]
scenery = re.search(r'<rect x="0" y="0" width="256" height="256" fill=[^>]*/>\s*'
                    r'<rect x="0" y="176"[^>]*/>\s*<path [^>]*/>', full).group(0)
rest = full.replace(scenery, "")
rest = rest[len(head):rest.rindex("</svg>")]
mask = head + scenery + '<g transform="translate(128 128) scale(0.72) translate(-128 -128)">' + \
    rest + "</g></svg>\n"
open(work + "/mask.svg", "w", encoding="utf-8").write(mask)
PY
rsvg-convert -w 192 -h 192 dist/pellwig.svg -o "$out/icon-192.png"
rsvg-convert -w 512 -h 512 dist/pellwig.svg -o "$out/icon-512.png"
rsvg-convert -w 512 -h 512 "$work/mask.svg" -o "$out/icon-maskable-512.png"
rsvg-convert -w 180 -h 180 -b '#3b2352' "$work/full.svg" -o "$out/apple-touch-icon.png"

ffmpeg -loglevel error -y -f lavfi -i color=c=black:s=64x64:r=2 -f lavfi -i anullsrc=r=8000:cl=mono \
  -t 2 -c:v libx264 -profile:v baseline -pix_fmt yuv420p -tune stillimage -c:a aac -b:a 8k \
  -map_metadata -1 -fflags +bitexact -flags:v +bitexact -flags:a +bitexact -movflags +faststart \
  "$out/awake.mp4"
# The same as WebM, for a browser without H.264 (an open build of Chromium, say).
ffmpeg -loglevel error -y -f lavfi -i color=c=black:s=64x64:r=2 -f lavfi -i anullsrc=r=8000:cl=mono \
  -t 2 -c:v libvpx -b:v 20k -c:a libvorbis -q:a 0 -map_metadata -1 -fflags +bitexact \
  -flags:v +bitexact -flags:a +bitexact "$out/awake.webm"
ls -l "$out"
