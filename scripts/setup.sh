#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Installs the Debian packages that are missing for what is asked: each argument is a list
# below (game, tools, tests, bench, check, package, fuzz) or a package's own name (as the window
# test asks for its own tools). With none, everything a developer needs: game, tools,
# tests, bench and check.
set -euo pipefail
declare -A lists=(
  [game]="cmake make g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libmpg123-dev libpng-dev"
  [tools]="nlohmann-json3-dev"
  [tests]="libgtest-dev libgmock-dev desktop-file-utils lame"
  [bench]="libbenchmark-dev"
  [check]="clang-format clang-tidy"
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
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
