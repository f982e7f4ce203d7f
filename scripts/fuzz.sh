#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Builds the libFuzzer targets with clang in build-fuzz/ and fuzzes each reader of outside
# input (the asset list, the scenario script, the tools' command line) for SECONDS
# (180 by default), starting from its seed corpus in fuzz/corpus/. Prints each target's
# executions, coverage and findings; exits non-zero when a target found a crash, a
# sanitizer report or a broken invariant (the input is kept in build-fuzz/findings/).
#
#   bash scripts/fuzz.sh            three minutes of each
#   bash scripts/fuzz.sh 20         the short run CI makes
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-180}
bash scripts/setup.sh game fuzz
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLWIG_FUZZ=ON \
  -DPELLWIG_TESTS=OFF -DPELLWIG_BENCH=OFF -DPELLWIG_TOOLS=OFF -DPELLWIG_WERROR=ON >/dev/null
targets=(asset_list script args)
cmake --build "$dir" -j"$(nproc)" --target "${targets[@]/#/pellwig_fuzz_}"
mkdir -p "$dir/findings"
failed=0
for t in "${targets[@]}"; do
  # The seed corpus is read; what the run learns goes to a corpus of the build's own.
  work="$dir/corpus/$t"
  mkdir -p "$work"
  log="$dir/$t.log"
  set +e
  "$dir/bin/pellwig_fuzz_$t" "$work" "fuzz/corpus/$t" -max_total_time="$seconds" \
    -max_len=8192 -timeout=10 -rss_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="$dir/findings/$t-" >"$log" 2>&1
  code=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  feat=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  found=$(find "$dir/findings" -name "$t-*" | wc -l)
  echo "fuzz $t: ${runs:-0} executions in ${seconds} s, coverage ${cov:-0} edges (${feat:-0} features), corpus $(ls "$work" | wc -l) inputs, findings $found"
  if [ "$code" -ne 0 ] || [ "$found" -ne 0 ]; then
    failed=1
    tail -40 "$log"
  fi
done
exit "$failed"
