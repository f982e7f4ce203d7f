#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Sets up, builds and runs every test. PELLWIG_SANITIZE=1 builds them with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLWIG_TESTS=ON -DPELLWIG_BENCH=ON -DPELLWIG_SANITIZE=OFF -DPELLWIG_WINDOW_TEST=ON
       -DPELLWIG_WEB_TEST=ON)
if [ "${PELLWIG_SANITIZE:-0}" = 1 ]; then
  dir=build-asan
  flags=(-DCMAKE_BUILD_TYPE=Debug -DPELLWIG_SANITIZE=ON -DPELLWIG_TESTS=ON -DPELLWIG_BENCH=OFF -DPELLWIG_WINDOW_TEST=ON
         -DPELLWIG_WEB_TEST=OFF)
  # The browser version is compiled by emscripten, not by this build, so the sanitizers
  # would change nothing of it: the plain run plays it.
  echo "The browser test (Web.RoadIntoLevelOne) runs in the plain run only, not under the sanitizers."
  # Slow unwinding lets a leak's stack, and so lsan.supp, see through system libraries.
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
cmake -S . -B "$dir" "${flags[@]}" >/dev/null
cmake --build "$dir" -j"$(nproc)"
cd "$dir"
ctest --output-on-failure --no-tests=error -j"$(nproc)"
