#!/bin/bash
# SPDX-License-Identifier: Zlib
# Makes every picture, sound and font of the game into assets/, and the contact sheet
# and mock-up screens into docs/. Running it again gives the same files.
#
#   tools/assets/make_assets.sh            everything
#   tools/assets/make_assets.sh images     one step: fonts, images, sounds or docs
#   tools/assets/make_assets.sh images hook.png "head1.png"   only those pictures
#
# Needs (Debian): librsvg2-bin imagemagick pngquant sox espeak-ng lame python3 python3-numpy
# fonts-dejavu-core (the contact sheet's labels) and npm
# (npm only when a font has to be fetched).
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
ASSETS="$ROOT/assets"
DOCS="$ROOT/docs"
PY=${PELLWIG_PYTHON:-/usr/bin/python3}
export CONVERT=${PELLWIG_CONVERT:-/usr/bin/convert}

for tool in rsvg-convert pngquant sox espeak-ng lame "$PY" "$CONVERT"; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 1; }
done
"$PY" -c 'import numpy' || { echo "missing: python3-numpy" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$ASSETS" "$DOCS/mockups"

# Text in the pictures is set in the game's own fonts and in nothing else.
cat >"$WORK/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><dir>$ASSETS</dir><cachedir>$WORK/fc-cache</cachedir></fontconfig>
CONF
mkdir -p "$WORK/fc-cache"
export FONTCONFIG_FILE="$WORK/fonts.conf"
# Same output whatever the locale or time.
export LC_ALL=C SOURCE_DATE_EPOCH=0 PYTHONHASHSEED=0

step=${1:-all}
shift || true

if [[ $step == all || $step == fonts ]]; then
  "$HERE/fonts.sh" "$ASSETS"
fi
if [[ $step == all || $step == images ]]; then
  (cd "$HERE" && PELLWIG_WORK="$WORK" "$PY" draw.py "$ASSETS" "$WORK" "$@")
fi
if [[ $step == all || $step == sounds ]]; then
  (cd "$HERE" && PELLWIG_WORK="$WORK" "$PY" sound.py "$ASSETS" "$WORK" "$@")
fi
# The asset list, with the checksums of the files as they now are.
if [[ $step != docs ]]; then
  (cd "$HERE" && "$PY" manifest.py "$ASSETS")
fi
if [[ $step == all || $step == docs ]]; then
  (cd "$HERE" && "$PY" docs.py "$ASSETS" "$DOCS" "$WORK")
fi
