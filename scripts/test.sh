#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Sets up, builds and runs every test, warnings as errors. PELLWIG_SANITIZE=1 builds them
# with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan instead;
# PELLWIG_RELEASE=1 as a Release build (the packaged game's optimisation) in build-release.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
dir=build
common=(-DPELLWIG_TESTS=ON -DPELLWIG_TOOLS=ON -DPELLWIG_WERROR=ON -DPELLWIG_WINDOW_TEST=ON)
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLWIG_BENCH=ON -DPELLWIG_SANITIZE=OFF -DPELLWIG_WEB_TEST=ON)
# The browser version is built by emscripten whatever this build's type, so only the plain
# run plays it: the sanitizers and the Release build would change nothing of it.
skip_web() { echo "The browser test (Web.RoadIntoLevelOne) runs in the plain run only: $1."; }
if [ "${PELLWIG_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DPELLWIG_SANITIZE=ON -DPELLWIG_BENCH=OFF -DPELLWIG_WEB_TEST=OFF)
  skip_web "the sanitizers do not reach into emscripten's build"
  # Slow unwinding lets a leak's stack, and so lsan.supp, see through system libraries.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
elif [ "${PELLWIG_RELEASE:-0}" = 1 ]; then
  dir=build-release
  flags=(-DCMAKE_BUILD_TYPE=Release -DPELLWIG_BENCH=ON -DPELLWIG_SANITIZE=OFF -DPELLWIG_WEB_TEST=OFF)
  skip_web "the browser version is optimised the same in every run"
fi
cmake -S . -B "$dir" "${common[@]}" "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
cd "$dir"
ctest --output-on-failure --no-tests=error -j"$(nproc)"
