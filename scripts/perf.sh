#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Every performance figure of docs/performance.md: the benchmarks (the accelerated pairs and
# the window's start-up under Xvfb), the full story road's speed (the game's logic alone,
# and with every frame prepared) and memory, start-up as whole processes against a bare SDL
# program, and level 1 in the window beside the bare SDL loop (CPU, the main thread's time
# and page faults a frame). Needs xvfb for the window figures. Each figure comes with the
# load average it was taken at; PELLWIG_PERF_CPUS=4-7 pins every run to those processors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh game tools bench
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLWIG_TOOLS=ON -DPELLWIG_BENCH=ON >/dev/null
cmake --build build -j"$(nproc)" --target pellwig_bench pellwig-perf
pin=()
[ -n "${PELLWIG_PERF_CPUS:-}" ] && pin=(taskset -c "$PELLWIG_PERF_CPUS")
echo "machine: $(nproc) x $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'); load: $(cut -d' ' -f1-3 /proc/loadavg)"
"${pin[@]}" build/bin/pellwig-perf speed --step-only
"${pin[@]}" build/bin/pellwig-perf speed
"${pin[@]}" build/bin/pellwig-perf memory
if command -v Xvfb >/dev/null; then
  # A display whose number Xvfb chooses itself, told once it is ready.
  number=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1200x2000x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb"; rm -f "$number"' EXIT
  for _ in $(seq 300); do
    [ -s "$number" ] && break
    sleep 0.1
  done
  display=:$(head -1 "$number")
  DISPLAY=$display "${pin[@]}" build/bin/pellwig_bench --benchmark_counters_tabular=true
  DISPLAY=$display "${pin[@]}" build/bin/pellwig-perf start 21
  DISPLAY=$display "${pin[@]}" build/bin/pellwig-perf memory --window
  # The same road with nothing decoded ahead, for the frames and the peak without it.
  DISPLAY=$display "${pin[@]}" build/bin/pellwig-perf memory --window --cold
  DISPLAY=$display "${pin[@]}" build/bin/pellwig-perf cpu 20
else
  echo "no Xvfb: the window figures are skipped"
  "${pin[@]}" build/bin/pellwig_bench --benchmark_counters_tabular=true
fi
