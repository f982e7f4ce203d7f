#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The house checks on the sources: layout by clang-format and the .clang-tidy checks
# (bugprone, performance, naming), on the compile commands of a build of everything that
# it configures in build-check (nothing is compiled there).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"
folders='(app|engine|kit|level|overlays|screens|sprites|perf|tools/args|tools/scenario|tools/monkey|tools/flash|tests|bench)'
cmake -S . -B build-check -DPELLWIG_TESTS=ON -DPELLWIG_TOOLS=ON -DPELLWIG_BENCH=ON -DPELLWIG_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
run-clang-tidy -p build-check -j"$(nproc)" -quiet "$PWD/$folders/.*\.cpp" >build-check/clang-tidy.log 2>&1 || {
  grep -E "(warning|error):" build-check/clang-tidy.log | sed 's/\x1b\[[0-9;]*m//g' | sort -u
  echo "clang-tidy found the problems above"
  exit 1
}
echo "format and tidy: clean"
