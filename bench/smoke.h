// SPDX-License-Identifier: Zlib
// The benchmarks' fixed counts, each cut to one in a smoke run: with PELLWIG_BENCH_SMOKE
// set (as the tests' run of every benchmark sets it), each benchmark runs once, to show it
// still works, and measures nothing worth quoting.
#pragma once

#include <cstdlib>

namespace bench {

inline bool smoke() {
  static const bool on = std::getenv("PELLWIG_BENCH_SMOKE") != nullptr;
  return on;
}
// A benchmark's fixed count of iterations or repetitions: one in a smoke run.
inline int times(int n) {
  return smoke() ? 1 : n;
}
// A benchmark's least time in seconds: next to none in a smoke run, which then runs one
// iteration.
inline double atLeast(double seconds) {
  return smoke() ? 1e-9 : seconds;
}
// The frames the road's benchmark plays: the whole road, or the splash's first five seconds
// in a smoke run.
inline long roadFrames() {
  return smoke() ? 150 : -1;
}

}  // namespace bench
