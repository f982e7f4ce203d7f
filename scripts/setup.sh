#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Installs the Debian packages the game needs to build and run, when any is missing; given
# package names, installs those instead (as the window test does for its own tools).
set -euo pipefail
build=(cmake make g++ pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
       nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev clang-format clang-tidy
       desktop-file-utils dpkg-dev)
packages=("$@")
[ $# -gt 0 ] || packages=("${build[@]}")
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
