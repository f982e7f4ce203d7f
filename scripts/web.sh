#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Builds the browser version of the game into one folder of static files and serves it,
# printing the address to open: on 127.0.0.1 for this machine, or with --lan on the
# machine's network address for a phone on the same network (with a QR code of it). --zip
# packs the folder into one zip for a static host or a game portal instead. Installs what
# is missing (apt-get); the libraries are built once, into a cache outside the clone (see
# web/libs.sh).
#
#   bash scripts/web.sh                 # build and serve build-web/site on 127.0.0.1:8000
#   bash scripts/web.sh --lan           # the same on the network address, for a phone
#   bash scripts/web.sh --port 8080
#   bash scripts/web.sh --zip           # build-web/pellwig-web.zip, nothing served
#   bash scripts/web.sh --build-only [--build DIR]   # DIR/site, nothing served
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-web
port=8000
serve=1
lan=0
zip=0
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=${2:?--build takes a folder}; shift 2 ;;
    --port) port=${2:?--port takes a number}; shift 2 ;;
    --build-only) serve=0; shift ;;
    --lan) lan=1; shift ;;
    --zip) zip=1; serve=0; shift ;;
    *) echo "usage: bash scripts/web.sh [--build-only | --zip | --lan] [--build DIR] [--port N]" >&2; exit 2 ;;
  esac
done

# The desktop's -dev packages only name the library versions to build for the browser.
bash scripts/setup.sh emscripten cmake ninja-build python3 vorbis-tools mpg123 brotli dpkg-dev \
  pngquant python3-numpy python3-pil \
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfreetype-dev
# The QR code of the address, for a phone's camera.
[ "$lan" = 0 ] || bash scripts/setup.sh qrencode
export NODE_PATH=/usr/share/nodejs  # Debian's emscripten needs its node modules from there
prefix=$(bash web/libs.sh | tail -1)

mkdir -p "$build"
# Libraries of another recipe (web/libs.sh) are found afresh, not taken from the cache of
# an earlier configure.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q "^CMAKE_PREFIX_PATH:.*=$prefix\$" "$build/CMakeCache.txt"; then
  rm -f "$build/CMakeCache.txt"
fi
# PELLWIG_WERROR=ON (as the tests set it) makes warnings errors.
emcmake cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DPELLWIG_WERROR=${PELLWIG_WERROR:-OFF}" "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix" >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" --target pellwig

site=$build/site
rm -rf "$site"
mkdir -p "$site"
cp "$build/bin/pellwig.js" "$build/bin/pellwig.wasm" web/index.html "$site/"
# Debian's own Python, which has the packages above, whatever python3 comes first on PATH.
py=/usr/bin/python3
[ -x "$py" ] || py=python3
"$py" web/package.py assets web/first.txt "$site"
# What makes it an app on a phone's home screen: the manifest, the icons, the keep-awake
# video, the service worker; then the list of the files with their hashes, once all are in.
cp web/manifest.webmanifest web/sw.js "$site/"
cp -r web/app "$site/app"
python3 web/stamp.py "$site"
echo "The browser version is in $site"
if [ "$zip" = 1 ]; then
  python3 web/zip.py "$site" "$build/pellwig-web.zip"
  echo "For a static host or a game portal: $build/pellwig-web.zip (index.html at its root)"
fi
[ "$serve" = 1 ] || exit 0
lanArg=()
[ "$lan" = 0 ] || lanArg=(--lan)
exec python3 web/serve.py "${lanArg[@]}" "$site" "$port"
