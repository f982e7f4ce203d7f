#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Makes the README's pictures of the game again with the scenario tool: each screen at
# 1080 x 1920, scaled to 30% and packed to 256 colours by pngquant, into docs/screens/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh game tools
if ! command -v convert >/dev/null || ! command -v pngquant >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y -qq imagemagick pngquant
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLWIG_TOOLS=ON >/dev/null
cmake --build build -j"$(nproc)" --target pellwig-scenario
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shot() {  # name, scene, script lines
  printf '%b' "$3" >"$work/$1.txt"
  (cd "$work" && "$OLDPWD/build/bin/pellwig-scenario" --screen 1080x1920 --seed 3 --start "$2" "$1.txt")
  convert "$work/$1.png" -resize 30% "$work/$1-small.png"
  pngquant --force --strip --output "docs/screens/$1.png" 256 "$work/$1-small.png"
}
mkdir -p docs/screens
shot splash splashscreen 'wait 3000\nshot splash.png\n'
shot menu mainMenue 'wait 9000\nshot menu.png\n'
shot about mainMenue 'wait 9000\ndown 580 1323\nup 580 1323\nwait 600\nshot about.png\n'
shot intro intro 'wait 30000\nshot intro.png\n'
shot chart chart 'wait 4000\nshot chart.png\n'
shot how1 how1 'wait 10000\nshot how1.png\n'
shot level1 "game scene1" 'wait 6000\ndown 400 700\nwait 600\nshot level1.png\n'
shot level2 "game scene2" 'wait 9000\nshot level2.png\n'
shot level4 "game scene4" 'wait 6000\nshot level4.png\n'
shot pause "game scene3" 'wait 5000\ndown 250 36\nup 250 36\nwait 500\nshot pause.png\n'
shot credits end 'wait 9000\nshot credits.png\n'
echo "made docs/screens/*.png"
