#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The built game itself in a real window on a virtual X display, played with xdotool: the
# mouse clicks through the splash screen, the menu, the intro, the chart and the first
# tutorial page into level 1, holds the hook down and lets it go; then the keys: Space
# holds the hook down, Escape opens and closes the pause panel, P opens it and Enter presses
# Restart. Screenshots are checked against the same moments drawn by the scenario tool:
# the screen's colours at the places where those pictures stay still, and the fishing line
# reaching lower while the hook is held. Finally the game is asked to close and must end
# cleanly.
#
#   bash tests/window_test.sh BUILD_DIR
#   PELLWIG_GAME=/usr/games/pellwig bash tests/window_test.sh BUILD_DIR  # an installed game
#
# Installs what it needs (xvfb, xdotool, imagemagick, python3) when one is missing. The
# screenshots are kept in BUILD_DIR/window-test for a look after a failure.
set -euo pipefail
build=$(cd "${1:?usage: window_test.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
game=${PELLWIG_GAME:-$build/bin/pellwig}
scenario=$build/bin/pellwig-scenario
pixels=$here/window_pixels.py

bash "$here/../scripts/setup.sh" xvfb xdotool imagemagick python3

out=$build/window-test
rm -rf "$out"
mkdir -p "$out"
game_pid=""
xvfb_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
fail() {
  echo "window test FAILED: $*" >&2
  echo "screenshots and logs: $out" >&2
  exit 1
}
step() { echo "window test: $*"; }

# A display of our own, its number chosen by Xvfb itself: lock files in /tmp do not show
# the displays of other roots that share this one's abstract sockets.
Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp 3>"$out/display" >"$out/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do
  [ -s "$out/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$out/display" ] || fail "Xvfb did not start"
display=:$(head -1 "$out/display")
export DISPLAY=$display
for _ in $(seq 50); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start"

# The game, without a sound device of its own (it plays silently then). Built with the
# sanitizers, it checks for leaks as it closes: Mesa's software driver is then kept loaded
# to the end, so that what it holds for the whole run is not taken for a leak (see
# scripts/lsan.supp; the sanitizer's runtime must come first), and the stacks of
# allocations are taken the fast way, or the driver's compiler would take minutes to start.
preload=""
asan=$(ldd "$game" | awk '/libasan/ { print $3 }')
driver=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -1)
if [ -n "$asan" ] && [ -n "$driver" ]; then
  preload="$asan $driver"
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=1"
fi
LD_PRELOAD="$preload" SDL_AUDIODRIVER=dummy "$game" >"$out/game.log" 2>&1 &
game_pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Pellwig$' | head -1) ||
  fail "the game opened no window"
eval "$(xdotool getwindowgeometry --shell "$wid")"
W=$WIDTH
H=$HEIGHT
step "window $wid of ${W}x${H}"

# The same moments drawn by the scenario tool on a screen of the window's size.
# shellcheck source=tests/scenario_ref.sh
. "$here/scenario_ref.sh"
ref mainMenue menu "wait 6500" "shot $out/menu1.png" "wait 700" "shot $out/menu2.png" \
  "wait 700" "shot $out/menu3.png" "dump $out/menu.json"
ref intro intro "wait 2000" "shot $out/intro1.png" "wait 500" "shot $out/intro2.png" \
  "wait 500" "shot $out/intro3.png"
ref chart chart "wait 2500" "shot $out/chart1.png" "wait 500" "shot $out/chart2.png" \
  "wait 500" "shot $out/chart3.png"
ref how1 how1 "wait 2600" "shot $out/how1-1.png" "wait 500" "shot $out/how1-2.png" \
  "wait 500" "shot $out/how1-3.png"
ref "game scene1" level "wait 4500" "shot $out/level1.png" "wait 600" "shot $out/level2.png" \
  "wait 900" "shot $out/level3.png" "wait 1200" "shot $out/level4.png" "dump $out/level.json"
read -r pause_cx pause_cy < <(python3 "$pixels" canvas "$out/level.json" "pause button")
ref "game scene1" pause "wait 4500" "down $pause_cx $pause_cy" "up $pause_cx $pause_cy" \
  "wait 600" "shot $out/pause1.png" "wait 700" "shot $out/pause2.png" "wait 900" \
  "shot $out/pause3.png" "dump $out/pause.json"
points() {
  local name=$1
  shift
  local n
  n=$(python3 "$pixels" stable "$out/$name.json" "$@")
  [ "$n" -ge 20 ] || fail "too few steady places in the pictures of $name ($n)"
}
points menu-points "$out"/menu{1,2,3}.png
points intro-points "$out"/intro{1,2,3}.png
points chart-points "$out"/chart{1,2,3}.png
points how1-points "$out"/how1-{1,2,3}.png
points level-points "$out"/level{1,2,3,4}.png
# The pause panel is told by its frame and buttons, which hide the level beneath.
points pause-points "$out"/pause{1,2,3}.png --unlike "$out/level-points.json" \
  --within "$(python3 "$pixels" box "$out/pause.json" panel "$W" "$H")"

shot() { import -window "$wid" "$out/$1.png"; }
share() { python3 "$pixels" match "$out/$1.png" "$out/$2.json" ${3:+"$out/$3.json"}; }
# The best share of three shots a moment apart, the level's flash allowed for (the level
# is drawn under it; the panels over it are not).
looks() {
  local name=$1 points=$2 best=0 s i
  for i in 1 2 3; do
    shot "$name-$i"
    s=$(share "$name-$i" "$points" level)
    above "$s" "$best" && best=$s
    sleep 0.2
  done
  echo "$best"
}
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a >= b) }'; }
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
# Waits until the screen looks like the reference `points` (3 in 4 of its steady places),
# clicking at x y between looks when they are given.
waitfor() {
  local points=$1 seconds=$2 x=${3:-} y=${4:-} deadline=$((SECONDS + $2)) s
  while :; do
    shot poll
    s=$(share poll "$points")
    above "$s" 0.75 && return 0
    [ $SECONDS -ge $deadline ] && {
      cp "$out/poll.png" "$out/stuck-$points.png"
      fail "the screen did not come to look like $points within $seconds s (share $s)"
    }
    [ -n "$x" ] && click "$x" "$y"
    sleep 0.3
  done
}
at() { python3 "$pixels" at "$out/$1.json" "$2" "$W" "$H"; }

# The road into level 1, with the mouse.
step "splash screen, then the menu with its buttons at rest"
waitfor menu-points 40
read -r x y < <(at menu "Play button")
# Play is clicked until the intro shows (the intro takes no tap in its first 4 s).
waitfor intro-points 20 "$x" "$y"
step "Play pressed: the intro, which takes a tap from 4 s on"
sleep 3
cx=$((W / 2))
cy=$((H / 2))
click "$cx" "$cy"
step "the chart, which takes a tap from 1.5 s on"
waitfor chart-points 15
# The chart may be seen the moment it shows, before it takes a tap: it is tapped from 1.5 s
# after it was seen until the page shows (the page takes no touch).
sleep 1.5
waitfor how1-points 15 "$cx" "$cy"
step "the first tutorial page plays for 13 s, then level 1 under its curtain"
waitfor level-points 40
# The level's colours show through the last of the curtain's 2 s fade, and a press begun
# under the curtain does nothing to its end: the hook is held once it is surely gone.
sleep 2
s=$(looks level level-points)
step "level 1 in its colours (share $s)"
above "$s" 0.75 || fail "level 1 does not show its colours"

# The hook: down while the mouse is held over the water, back up when it is let go.
# The line hangs from its top: the column of its middle is searched from just below it.
read -r lx ly < <(at level FishingLine)
ly=$((ly + 4))
# The lowest row the line reaches in a few shots taken one after another (a flash of the
# lightning can hide it in one; a head caught near the surface takes it back up within half
# a second, so the shots start at once).
reach() {
  local name=$1 best=-1 r i
  for i in 1 2 3 4 5; do shot "$name-$i"; done
  for i in 1 2 3 4 5; do
    r=$(python3 "$pixels" line "$out/$name-$i.png" "$lx" "$ly" "$out/level.json")
    [ "$r" -gt "$best" ] && best=$r
  done
  echo "$best"
}
# Looks again and again for up to `seconds` until `test` (a command given the shot's name)
# holds.
until_seen() {
  local seconds=$1 deadline=$((SECONDS + $1)) n=0
  shift
  while :; do
    n=$((n + 1))
    "$@" "look$n" && return 0
    [ $SECONDS -ge $deadline ] && return 1
    sleep 0.2
  done
}
line_up() {
  shot "$1"
  [ "$(python3 "$pixels" line "$out/$1.png" "$lx" "$ly" "$out/level.json")" -lt $((rest + H / 20)) ]
}
panel_shown() {
  shot "$1"
  above "$(share "$1" pause-points)" 0.75
}
panel_gone() {
  shot "$1"
  ! above "$(share "$1" pause-points)" 0.5
}
rest=$(reach rest)
[ "$rest" -gt 0 ] || fail "no fishing line found in column $lx"
dx=$((W * 3 / 8))
dy=$((H / 2))
# Holds the hook down with the command `press`, lets it go with `release`, and says whether
# the line reached well below its rest meanwhile (the shots are named after `name`). A head swimming right under the hook is
# caught at once and takes the line back up before a shot sees it low (a harmful one costs
# a heart): the hold is then made again once the line is back up, three times at most.
hold() {
  local name=$1 what=$2 press=$3 release=$4 try low
  for try in 1 2 3; do
    "$press"
    low=$(reach "$name-$try")
    "$release"
    step "$what (try $try): the line reaches row $low, at rest row $rest"
    [ "$low" -gt $((rest + H / 8)) ] && return 0
    until_seen 5 line_up || return 1
    sleep 1
  done
  return 1
}
mouse_down() { xdotool mousemove --window "$wid" "$dx" "$dy" mousedown 1; }
mouse_up() { xdotool mouseup 1; }
space_down() { xdotool keydown space; }
space_up() { xdotool keyup space; }
hold held "the mouse held" mouse_down mouse_up || fail "the hook did not go down while the mouse was held"
until_seen 5 line_up || fail "the hook did not come back up once the mouse was let go"
step "let go, the hook is back up"

# The keys.
xdotool windowfocus --sync "$wid" 2>/dev/null || true
hold space "Space held" space_down space_up || fail "the hook did not go down while Space was held"
until_seen 5 line_up || fail "the hook did not come back up once Space was let go"
xdotool key Escape
until_seen 10 panel_shown || fail "Escape did not open the pause panel"
step "Escape: the pause panel"
xdotool key Escape
until_seen 10 panel_gone || fail "Escape did not close the pause panel"
above "$(looks unpaused level-points)" 0.75 || fail "the level is not seen again after Escape"
step "Escape again: the panel closed, the level seen again"
xdotool key p
until_seen 10 panel_shown || fail "P did not open the pause panel"
xdotool key Return
step "P opened the panel; Enter presses Restart: the first page again"
waitfor how1-points 10

# Closed as a window is closed, the game ends cleanly.
kill -TERM "$game_pid"
code=0
wait "$game_pid" || code=$?
game_pid=""
[ "$code" -eq 0 ] || fail "the game ended with code $code when closed"
step "passed"
