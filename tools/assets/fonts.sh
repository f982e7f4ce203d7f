#!/bin/bash
# SPDX-License-Identifier: Zlib
# Copies the three free display fonts, unchanged, under the names the game opens, each
# with its licence beside it. The packages are fetched with `npm pack` only when a font is
# missing or differs from the pinned copy.
set -euo pipefail
ASSETS=$1
CACHE=${PELLWIG_FONT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pellwig-fonts}

# game name | package@version | file in the package | sha256 of the font
FONTS=(
  "GhoulFriAOE|@expo-google-fonts/creepster@0.4.0|400Regular/Creepster_400Regular.ttf|af46f60f81e666d31db895554b2fe255fe6b896a899363edb713b7c714c204c3|ttf"
  "pricedown bl|@expo-google-fonts/bangers@0.4.1|400Regular/Bangers_400Regular.ttf|1f9bcc5a779979918a0b8bbff38c87378040f0e52a45eecd47be7b2c6da363c2|ttf"
  "BELLB|@expo-google-fonts/libre-baskerville@0.4.3|700Bold/LibreBaskerville_700Bold.ttf|4971f68cac405d51a27d29e248b58cd5f75019f9195278d86d65c940daa943e9|TTF"
)

sha() { sha256sum "$1" | cut -d' ' -f1; }

for row in "${FONTS[@]}"; do
  IFS='|' read -r name pkg file sum ext <<<"$row"
  target="$ASSETS/$name.$ext"
  licence="$ASSETS/$name.LICENSE.txt"
  if [[ -f "$target" && -f "$licence" && "$(sha "$target")" == "$sum" ]]; then
    continue
  fi
  dir="$CACHE/${pkg//[@\/]/_}"
  if [[ ! -f "$dir/package/$file" ]]; then
    mkdir -p "$dir"
    tgz=$(cd "$dir" && npm pack --silent "$pkg" | tail -1)
    tar xzf "$dir/$tgz" -C "$dir"
  fi
  if [[ "$(sha "$dir/package/$file")" != "$sum" ]]; then
    echo "font $pkg/$file does not match its pinned checksum" >&2
    exit 1
  fi
  cp "$dir/package/$file" "$target"
  cp "$dir/package/LICENSE_FONT" "$licence"
  echo "font: $name.$ext"
done
