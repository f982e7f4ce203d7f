#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Installs the Debian packages that are missing for what is asked: each argument is a list
# below (game, tools, tests, bench, check, package, fuzz) or a package's own name (as the window
# test asks for its own tools). With none, everything a developer needs: game, tools,
# tests, bench and check.
#
# Run it, and the scripts that call it, as yourself: only apt-get is asked of sudo. Run as
# root in a clone that another user owns, it stops, since what root builds there would be
# root's and stand in that user's way.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
owner=$(stat -c %u "$top")
if [ "$(id -u)" -eq 0 ] && [ "$owner" -ne 0 ]; then
  echo "This clone belongs to $(id -nu "$owner" 2>/dev/null || echo "user $owner"): run the script as that user," >&2
  echo "not as root or through sudo. Only the installing of packages needs root, and the" >&2
  echo "scripts ask sudo for that themselves." >&2
  exit 1
fi
declare -A lists=(
  [game]="cmake make g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libmpg123-dev libpng-dev"
  [tools]="nlohmann-json3-dev"
  [tests]="libgtest-dev libgmock-dev desktop-file-utils lame python3 libebur128-dev"
  [bench]="libbenchmark-dev"
  [check]="clang-format clang-tidy git"
  # cpack's Debian packages, and the checks they pass.
  [package]="dpkg-dev file lintian appstream desktop-file-utils"
  # The fuzz targets: clang and its libFuzzer.
  [fuzz]="clang libclang-rt-14-dev"
)
args=("$@")
[ $# -gt 0 ] || args=(game tools tests bench check)
packages=()
for a in "${args[@]}"; do
  if [ -n "${lists[$a]+set}" ]; then
    read -ra more <<<"${lists[$a]}"
    packages+=("${more[@]}")
  else
    packages+=("$a")
  fi
done
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || {
      echo "These Debian packages are missing: ${missing[*]}" >&2
      echo "Install them as root (su -c 'apt-get install --no-install-recommends ...'), or install" >&2
      echo "sudo and give yourself its use, and run this again." >&2
      exit 1
    }
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  # What the packages only recommend is left out: none of it is needed here.
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
