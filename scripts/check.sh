#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# The house checks on the sources: layout by clang-format and the .clang-tidy checks
# (bugprone, performance, naming). Needs the compile commands of a build (scripts/test.sh
# makes them in build/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${sources[@]}"
folders='(app|engine|kit|level|overlays|screens|sprites|tools/args|tools/scenario|tools/monkey|tools/flash|tests|bench)'
run-clang-tidy -p build -j"$(nproc)" -quiet "$PWD/$folders/.*\.cpp" >build/clang-tidy.log 2>&1 || {
  grep -E "(warning|error):" build/clang-tidy.log | sed 's/\x1b\[[0-9;]*m//g' | sort -u
  echo "clang-tidy found the problems above"
  exit 1
}
echo "format and tidy: clean"
