# SPDX-License-Identifier: Zlib
# Sourced by the tests that play the built game in a real window or browser: draws the
# moments they compare their screenshots with, headless, with the scenario tool.
#
#   ref START NAME LINE...
#
# writes the script LINE... to $out/NAME.txt and runs it from the scene START on a screen of
# $W x $H device pixels with the tool $scenario; a script the tool cannot run ends the test
# through the caller's fail().

ref() {
  local start=$1 name=$2
  shift 2
  printf '%s\n' "$@" >"$out/$name.txt"
  "$scenario" --screen "${W}x${H}" --start "$start" "$out/$name.txt" ||
    fail "the scenario tool could not draw $name"
}
