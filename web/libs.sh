#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Builds SDL2, SDL2_image, SDL2_mixer, SDL2_ttf and FreeType for the browser, from the
# Debian source packages of the very versions the desktop build uses, once: the result is
# kept in a cache folder outside the clone, named after those versions, the compiler's and
# the recipe's below, and prints that folder (an install prefix) on its last line.
#
#   bash web/libs.sh                    # the cache is ~/.cache/pellwig-web
#   PELLWIG_WEB_CACHE=DIR bash web/libs.sh
#
# The sources come from the same archive as the system's own packages: its deb entries are
# turned into deb-src entries in a private apt configuration inside the cache, so the
# system's apt set-up is left as it is. Needs emscripten, cmake, ninja-build, dpkg-dev and
# the desktop's -dev packages (for the versions); scripts/web.sh installs them.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${PELLWIG_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pellwig-web}
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

# Source package and version of each library, as the desktop build has it installed.
libs=(libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev libfreetype-dev)
sources=()
for p in "${libs[@]}"; do
  sources+=("$(dpkg-query -W -f='${source:Package}=${source:Version}' "$p")")
done
emcc_version=$(emcc --version | sed -n 1p)  # sed reads to the end: head would break the pipe
# Count this up whenever the way the libraries are built below changes.
recipe=3
key=$(printf '%s\n' "${sources[@]}" "$emcc_version" "recipe $recipe" | sha256sum | cut -c1-16)
prefix=$cache/libs-$key
if [ -f "$prefix/done" ]; then
  echo "$prefix"
  exit 0
fi

# One build at a time, whoever else is waiting for the same folder.
exec 9>"$cache/libs.lock"
flock 9
if [ -f "$prefix/done" ]; then
  echo "$prefix"
  exit 0
fi
echo "Building the libraries for the browser (a few minutes, once): ${sources[*]}" >&2
work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/parts" "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/src"

# The system's own entries, as source entries, in both of apt's formats.
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && sed -E 's/^Types:.*$/Types: deb-src/' "$f" >>"$work/apt/parts/system.sources" && echo >>"$work/apt/parts/system.sources"
done
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$f" ] && sed -nE 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >>"$work/apt/parts/system.list"
done
apt=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/apt/parts"
     -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache::Archives=$work/apt/archives"
     -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=")
# As root, apt would hand the downloads to its own user, who cannot write in the cache.
[ "$(id -u)" -ne 0 ] || apt+=(-o "APT::Sandbox::User=root")
apt-get "${apt[@]}" update -qq >&2
cd "$work/src"
for s in "${sources[@]}"; do
  apt-get "${apt[@]}" source --download-only -qq "$s" >&2
done
for f in *.orig.tar.gz *.orig.tar.xz *.orig.tar.bz2; do [ -f "$f" ] && tar -xf "$f"; done

export NODE_PATH=/usr/share/nodejs  # Debian's emscripten needs its node modules from there
common=(-G Ninja -DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_PREFIX=$prefix"
        "-DCMAKE_PREFIX_PATH=$prefix" "-DCMAKE_FIND_ROOT_PATH=$prefix" -DBUILD_SHARED_LIBS=OFF)
build() {
  local name=$1
  shift
  local dir
  dir=$(find . -maxdepth 1 -type d -name "$name-*" | head -1)
  [ -n "$dir" ] || { echo "no source of $name" >&2; exit 1; }
  mkdir -p "b-$name"
  (cd "b-$name" && emcmake cmake "../$dir" "${common[@]}" "$@" >cfg.log 2>&1 &&
    ninja >build.log 2>&1 && ninja install >install.log 2>&1) ||
    { echo "building $name failed: see $work/src/b-$name/*.log" >&2; exit 1; }
  echo "built $dir" >&2
}
build SDL2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
# FreeType with the modules the game's TrueType fonts are drawn with alone: the fonts'
# tables (sfnt, psnames), their outlines and hinting (truetype, and autofit for a font that
# brings no hinting of its own) and the anti-aliased renderer (smooth), as SDL_ttf's blended
# text asks; the other font formats, the monochrome, SDF and SVG renderers are not
# registered, so the link leaves them out. The glyphs drawn are the desktop's.
ft=$(find . -maxdepth 1 -type d -name "freetype-*" | head -1)
cat >"$ft/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# stb decodes PNG, the one format of the game's pictures; VENDORED=ON only so that the
# installed config looks for no libpng.
build SDL2_image -DSDL2IMAGE_VENDORED=ON -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
  -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_XV=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_QOI=OFF
# The game streams its long Ogg sounds through this build's stb_vorbis (engine/audio.cpp);
# web/package.py carries every MP3 as Ogg Vorbis, so no MP3 decoder is built.
build SDL2_mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_MP3=OFF
build SDL2_ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF
# SDL's audio calls these from its JavaScript; a '$' does not survive CMake and the shell,
# so the list lives in a file that the link reads.
echo '["$autoResumeAudioContext","$dynCall"]' >"$prefix/sdl2-js-funcs.json"
printf '%s\n' "${sources[@]}" "$emcc_version" "recipe $recipe" >"$prefix/done"
cd "$cache"
rm -rf "$work"
echo "$prefix"
