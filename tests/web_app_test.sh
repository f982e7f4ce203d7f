#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The browser version built from this clone by scripts/web.sh, in headless Chromium at a
# phone's metrics: its loading when the network fails, stalls or cuts a file short
# (tests/web_load_test.mjs), the app on a phone's home screen, started again offline and
# kept awake (tests/web_app_test.mjs), and the loading view that is the game's own splash
# (tests/web_card_test.mjs).
#
#   bash tests/web_app_test.sh BUILD_DIR     # builds into BUILD_DIR/web, as web_test.sh
#
# Installs what it needs (chromium, and what scripts/web.sh needs). Logs are kept in
# BUILD_DIR/web-app-test.
set -euo pipefail
build=$(cd "${1:?usage: web_app_test.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=$build/web-app-test
rm -rf "$out"
mkdir -p "$out"
fail() {
  echo "web app test FAILED: $*" >&2
  echo "logs: $out" >&2
  exit 1
}

# Without a sandbox of its own, Chromium runs as a user only where user namespaces are open.
bash "$here/../scripts/setup.sh" chromium chromium-sandbox python3 nodejs
PELLWIG_WERROR=ON bash "$here/../scripts/web.sh" --build-only --build "$build/web" >"$out/build.log" 2>&1 ||
  { tail -30 "$out/build.log" >&2; fail "the browser version did not build"; }
for t in load app card; do
  node "$here/web_${t}_test.mjs" "$build/web/site" "$out" 2>&1 | tee "$out/$t.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || fail "see $out/$t.log"
done
echo "web app test: passed"
