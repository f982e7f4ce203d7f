// SPDX-License-Identifier: Zlib
// BM_GameFrame/<scene>: the game's own work for one frame (input, timers, tweens, sprites,
// per-frame listeners, contacts; drawing excluded) in each scene at its busiest, in µs.
#include <benchmark/benchmark.h>

#include "bench/smoke.h"
#include "bench/stage.h"

namespace {

void gameFrame(benchmark::State& st, const bench::Busy& busy) {
  bench::Stage stage(800, 1423);
  busy.start(stage);
  for (auto _ : st) {
    if (busy.keep(stage)) {
      st.PauseTiming();
      busy.start(stage);
      st.ResumeTiming();
    }
    stage.frame();
  }
  engine::Runtime& rt = stage.rt();
  st.counters["tweens"] = static_cast<double>(rt.tweens().liveCount());
  st.counters["timers"] = static_cast<double>(rt.timers().liveCount());
  st.counters["objects"] = [&rt] {
    size_t n = 0;
    for (const engine::Group* g : rt.layers()) g->forEach([&n](engine::DisplayObject&) { ++n; });
    return static_cast<double>(n);
  }();
}

const bool kRegistered = [] {
  for (const bench::Busy& b : bench::busyScenes())
    benchmark::RegisterBenchmark((std::string("BM_GameFrame/") + b.label).c_str(), gameFrame, b)
        ->Unit(benchmark::kMicrosecond)
        // 200 s of game time: the scenes started again along the way (the menu every
        // 5.2 s) cost as much as the frames, so a fixed count keeps the run short.
        ->Iterations(bench::times(6000))
        ->Repetitions(bench::times(5))
        ->ReportAggregatesOnly(true);
  return true;
}();

}  // namespace
