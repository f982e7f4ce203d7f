#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Makes the browser page's loading view from the game's own splash screen: the splash as
# the scenario tool draws it once its curtain has lifted, on a canvas of 800 x 1200 units
# (the part of every canvas the splash draws on, about its centre), at one, two and three
# pixels a unit, into web/app/card.png, card@2x.png and card@3x.png. The page shows the
# one for the device's density on the white card and fades it in as the splash does, so
# that the game's first frame of the splash is the same picture. They are committed, so
# that the browser build needs no desktop build; make them again whenever the splash
# screen changes (the browser test compares them with the game's own frame).
#
#   bash web/card.sh BUILD_DIR          # a desktop build with the tools (bin/pellwig-scenario)
#
# Needs imagemagick and pngquant.
set -euo pipefail
cd "$(dirname "$0")/.."
scenario=${1:?usage: web/card.sh BUILD_DIR}/bin/pellwig-scenario
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for d in 1 2 3; do
  printf 'wait 2000\nshot %s\n' "$work/$d.png" >"$work/script"
  "$scenario" --screen "$((800 * d))x$((1200 * d))" --start splashscreen "$work/script"
  name=card.png
  [ "$d" = 1 ] || name=card@${d}x.png
  # Opaque, and in few colours: black letters and the logo's inks on white.
  convert "$work/$d.png" -background white -alpha remove -alpha off "$work/$d-rgb.png"
  pngquant --speed 1 --quality 80-95 --strip --force --output "web/app/$name" "$work/$d-rgb.png"
done
ls -l web/app/card*.png
