#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Sets up what the game needs, builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh game
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLWIG_SANITIZE=OFF \
  -DPELLWIG_FIRST_SCENE=splashscreen >/dev/null
cmake --build build -j"$(nproc)" --target pellwig
exec build/bin/pellwig
