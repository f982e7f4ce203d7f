#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The browser version, built from this clone by scripts/web.sh, played by touch in headless
# Chromium at a phone's metrics (390 x 844 CSS pixels at 3 device pixels each, touch): the
# road from the splash screen through Play, the intro, the chart and the first tutorial
# page into level 1, read back as scene names; a long hold lowers the line and the release
# reels it in (on screenshots, as the window test checks them); no menu or scrolling comes
# of the long press; the pause button opens the pause panel; a tab hidden and shown again
# comes back paused. Sound must wait for the first touch. A page loaded for a driver that
# runs its frames ("?step") runs just the frames asked for, and a plain one none of them.
# Then the zip for a static host, served from a sub-path, plays several fingers on its
# menu: a touch ends when its own finger lifts, whatever others rest (tests/web_fingers.mjs).
#
#   bash tests/web_test.sh BUILD_DIR        # the desktop build, for its scenario tool
#
# Installs what it needs (chromium, imagemagick, and what scripts/web.sh needs). The first
# run builds the libraries for the browser into a cache (a few minutes). Screenshots and
# logs are kept in BUILD_DIR/web-test.
set -euo pipefail
build=$(cd "${1:?usage: web_test.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
pixels=$here/window_pixels.py
out=$build/web-test
rm -rf "$out"
mkdir -p "$out"
server=""
cleanup() { [ -z "$server" ] || kill "$server" 2>/dev/null || true; }
trap cleanup EXIT
fail() {
  echo "web test FAILED: $*" >&2
  echo "screenshots and logs: $out" >&2
  exit 1
}

# Without a sandbox of its own, Chromium runs as a user only where user namespaces are open.
bash "$here/../scripts/setup.sh" chromium chromium-sandbox imagemagick python3 nodejs
PELLWIG_WERROR=ON bash "$here/../scripts/web.sh" --build-only --build "$build/web" >"$out/build.log" 2>&1 ||
  { tail -30 "$out/build.log" >&2; fail "the browser version did not build"; }

# Where things are on the phone's screen, from the scenario tool at its size in device
# pixels (the page's canvas has the same shape, so the same canvas).
W=1170
H=2532
scale=3
scenario=$build/bin/pellwig-scenario
# shellcheck source=tests/scenario_ref.sh
. "$here/scenario_ref.sh"
ref mainMenue menu "wait 6500" "dump $out/menu.json"
ref "game scene1" level "wait 4500" "dump $out/level.json"
read -r px py < <(python3 "$pixels" at "$out/menu.json" "Play button" "$W" "$H")
read -r qx qy < <(python3 "$pixels" at "$out/level.json" "pause button" "$W" "$H")
read -r lx ly < <(python3 "$pixels" at "$out/level.json" FishingLine "$W" "$H")
cat >"$out/places.json" <<JSON
{"playX": $((px / scale)), "playY": $((py / scale)), "pauseX": $((qx / scale)),
 "pauseY": $((qy / scale)), "holdX": $((W * 3 / 8 / scale)), "holdY": $((H / 2 / scale)),
 "lineX": $lx, "lineY": $((ly + 4)), "levelDump": "$out/level.json"}
JSON

python3 "$here/../web/serve.py" "$build/web/site" 0 >"$out/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  grep -q http "$out/server.log" 2>/dev/null && break
  sleep 0.1
done
address=$(grep -o 'http://[^ ]*' "$out/server.log") || fail "the server did not start"
node "$here/web_drive.mjs" "${address}index.html" "$out" \
  "$out/places.json" 2>&1 | tee "$out/drive.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "see $out/drive.log"

# The zip for a static host, unpacked under a sub-path of another server, and several
# fingers on its menu.
python3 "$here/../web/zip.py" "$build/web/site" "$out/pellwig-web.zip" >"$out/zip.log" ||
  fail "the zip was not made: $(cat "$out/zip.log")"
mkdir -p "$out/host/games/pellwig"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$out/pellwig-web.zip" "$out/host/games/pellwig"
kill "$server" 2>/dev/null || true
python3 "$here/../web/serve.py" "$out/host" 0 >"$out/host.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  grep -q http "$out/host.log" 2>/dev/null && break
  sleep 0.1
done
address=$(grep -o 'http://[^ ]*' "$out/host.log") || fail "the server of the zip did not start"
node "$here/web_fingers.mjs" "${address}games/pellwig/" "$out" "$out/menu.json" 2>&1 |
  tee "$out/fingers.log"
[ "${PIPESTATUS[0]}" -eq 0 ] || fail "see $out/fingers.log"
echo "web test: passed"
