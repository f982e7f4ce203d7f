#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Measures the browser version for the README's performance table: the sizes of what a
# phone downloads (raw and as served, gzip and brotli), the time to the first frame on
# 127.0.0.1 and over an emulated 10 Mbit/s link with 40 ms latency; a phone's load over
# 1.6 Mbit/s with 150 ms latency (the loading view, the first frame, each part of the
# files, Play taken, and a revisit); in pellwig-road (the game played by
# the perf tool's robot) main-thread time per frame in level 1 in real time, and beside it
# the desktop's in its window under Xvfb (pellwig-perf cpu, from a build with the tools in
# build/, as scripts/test.sh makes it); and last the whole story road by touch, from the
# splash screen through the five levels and the credits back to the menu, its frames run
# one by one by the driver, with the heap's peak over it (about 27,000 frames: some 10
# minutes on a loaded machine). Between them, web/measure_load.mjs: the bytes of a second
# visit, the time a stalled file takes to the message, and the whole load at 1.6 Mbit/s.
#
#   bash web/measure.sh [--no-road]
#   bash web/measure.sh --road-only     # the whole story road alone (exits 1 if not whole)
set -euo pipefail
cd "$(dirname "$0")/.."
road=1
case ${1:-} in
  --no-road) road=0 ;;
  --road-only) road=only ;;
  "") ;;
  *) echo "usage: bash web/measure.sh [--no-road | --road-only]" >&2; exit 2 ;;
esac
bash scripts/setup.sh chromium nodejs
export NODE_PATH=/usr/share/nodejs  # Debian's emscripten needs its node modules from there
bash scripts/web.sh --build-only --build build-web >/dev/null
cmake -S . -B build-web -DPELLWIG_WEB_ROAD=ON >/dev/null
cmake --build build-web --target pellwig-road >/dev/null
site=build-web/site
cp build-web/bin/pellwig-road.js build-web/bin/pellwig-road.wasm "$site/"
sed "s/const GAME = 'pellwig';/const GAME = 'pellwig-road';/" web/index.html >"$site/road.html"
grep -q "const GAME = 'pellwig-road';" "$site/road.html"
python3 web/stamp.py "$site"  # the list with pellwig-road's files

size() {  # file: raw, and as served with gzip and with brotli, in MB
  local f=$site/$1
  printf '%-16s %6.2f MB raw' "$1" "$(stat -c %s "$f" | awk '{print $1 / 1e6}')"
  for e in gz br; do
    [ -f "$f.$e" ] && printf ', %6.2f MB .%s' "$(stat -c %s "$f.$e" | awk '{print $1 / 1e6}')" "$e"
  done
  echo
}
for f in pellwig.wasm pellwig.js "$site"/*.data; do
  size "$(basename "$f")"
done

python3 web/serve.py "$site" 0 >build-web/measure-server.log 2>&1 &
server=$!
trap 'kill $server' EXIT
for _ in $(seq 50); do grep -q http build-web/measure-server.log && break; sleep 0.1; done
address=$(grep -o 'http://[^ ]*' build-web/measure-server.log)
if [ "$road" = only ]; then
  node web/measure.mjs road "${address}road.html"
  exit
fi
node web/measure.mjs first "${address}index.html"
# The desktop's level 1 beside the page's: the main thread's CPU time a frame in the game's
# own rounds of level 1 alone (past its opening), which pellwig-perf cpu takes in turn with
# the bare loop's rounds and gives apart from them.
desktop_level1() {
  [ -x build/bin/pellwig-perf ] || { echo "desktop level 1: no build/bin/pellwig-perf"; return; }
  bash scripts/setup.sh xvfb
  local display="" n xvfb_pid
  for n in $(seq 150 199); do
    [ -e "/tmp/.X$n-lock" ] || { display=:$n; break; }
  done
  Xvfb "$display" -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  DISPLAY=$display SDL_AUDIODRIVER=dummy build/bin/pellwig-perf cpu 20 >build-web/measure-cpu.log 2>&1 || true
  kill "$xvfb_pid"
  grep "main thread a frame" build-web/measure-cpu.log |
    sed 's/^level 1.s main thread a frame, medians: /desktop level 1 in its window, main thread a frame: /' ||
    echo "desktop level 1: pellwig-perf cpu failed (build-web/measure-cpu.log)"
}
node web/measure.mjs first "${address}index.html" 40,10000
# A phone on a slow network, 150 ms and 1.6 Mbit/s: the loading view, the first frame, each
# part of the files, Play taken, and a second visit.
node web/measure.mjs phone "${address}index.html" 150,1600
# A second visit, the page's own time-outs, and the whole load on a slow phone network.
node web/measure_load.mjs "$site"
if [ "$road" = 0 ]; then
  desktop_level1
  exit 0
fi
# Level 1 in the page between two of the desktop's, so that both are taken at one load.
desktop_level1
node web/measure.mjs level1 "${address}road.html"
desktop_level1
node web/measure.mjs road "${address}road.html"
