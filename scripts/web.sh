#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Builds the browser version of the game into one folder of static files and serves it on
# 127.0.0.1, printing the address to open (a phone on the same network reaches it through
# any server that serves the folder). Installs what is missing (apt-get); the libraries are
# built once, into a cache outside the clone (see web/libs.sh).
#
#   bash scripts/web.sh                 # build and serve build-web/site on port 8000
#   bash scripts/web.sh --port 8080
#   bash scripts/web.sh --build-only [--build DIR]   # DIR/site, nothing served
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-web
port=8000
serve=1
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=${2:?--build takes a folder}; shift 2 ;;
    --port) port=${2:?--port takes a number}; shift 2 ;;
    --build-only) serve=0; shift ;;
    *) echo "usage: bash scripts/web.sh [--build-only] [--build DIR] [--port N]" >&2; exit 2 ;;
  esac
done

# The desktop's -dev packages only name the library versions to build for the browser.
bash scripts/setup.sh emscripten cmake ninja-build python3 vorbis-tools dpkg-dev \
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfreetype-dev
export NODE_PATH=/usr/share/nodejs  # Debian's emscripten needs its node modules from there
prefix=$(bash web/libs.sh | tail -1)

mkdir -p "$build"
# PELLWIG_WERROR=ON (as the tests set it) makes warnings errors.
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DPELLWIG_WERROR=${PELLWIG_WERROR:-OFF}" "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix" >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" --target pellwig

site=$build/site
rm -rf "$site"
mkdir -p "$site"
cp "$build/bin/pellwig.js" "$build/bin/pellwig.wasm" web/index.html "$site/"
python3 web/package.py assets web/first.txt "$site"
# What makes it an app on a phone's home screen: the manifest, the icons, the keep-awake
# video, the service worker; then the list of the files with their hashes, once all are in.
cp web/manifest.webmanifest web/sw.js "$site/"
cp -r web/app "$site/app"
python3 web/stamp.py "$site"
echo "The browser version is in $site"
[ "$serve" = 1 ] || exit 0
exec python3 web/serve.py "$site" "$port"
