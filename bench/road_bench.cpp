// SPDX-License-Identifier: Zlib
// BM_RoadLongestFrame/ahead and /cold: the whole story road as the perf tool's robot plays
// it, headless on a 1080 x 1920 screen, each frame stepped and its pictures prepared as the
// window prepares them (textures made in SDL's software renderer; nothing drawn, which
// BM_Draw measures): the longest frame after the splash's first, in ms, and the frames over
// 50 ms, and the longest of the frames' CPU time on that thread. /ahead is the game as it is,
// decoding the next scene's pictures while the present one plays; /cold the same road with nothing
// expected ahead, in the same run. One pass of the road (about 15 minutes of game time) is one
// iteration.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/smoke.h"
#include "bench/stage.h"
#include "kit/names.h"
#include "perf/road.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kRoadLimitMs = 60 * 60 * 1000.0;
constexpr double kSlowMs = 50;

// The drawing thread's own CPU time, in ms: a frame's work without the waits that other
// programs' load adds to its wall time.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

void road(benchmark::State& st, bool ahead) {
  double longest = 0, longestCpu = 0, slow = 0, frames = 0;
  for (auto _ : st) {
    bench::Stage stage(1080, 1920);
    engine::Runtime& rt = stage.rt();
    // Nothing expected: every scene is made as if none had been named before it.
    if (!ahead) rt.scenes().onShow({});
    perf::Road robot(rt);
    rt.scenes().gotoScene(kit::kSplash);
    stage.renderer().prepare(rt.layers());
    double ms = 0;
    const long most = bench::roadFrames();
    while (!robot.done() && rt.now() < kRoadLimitMs && (most < 0 || frames < most)) {
      const auto t0 = Clock::now();
      const double cpu0 = threadCpuMs();
      robot.play();
      rt.step(engine::kFrameMs);
      stage.renderer().prepare(rt.layers());
      ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      longestCpu = std::max(longestCpu, threadCpuMs() - cpu0);
      // While pictures are decoded ahead, the frames keep the screen's own pace, so that the
      // decoding gets the time it gets in the game; otherwise the road runs as fast as it goes.
      if (stage.rt().pictures().decodingAhead())
        std::this_thread::sleep_until(t0 + std::chrono::microseconds(33333));
      longest = std::max(longest, ms);
      slow += ms > kSlowMs ? 1 : 0;
      ++frames;
    }
    if (!robot.done() && most < 0) st.SkipWithError("the road did not reach the credits");
    st.SetIterationTime(longest / 1000);
  }
  st.counters["longest_ms"] = longest;
  st.counters["longest_cpu_ms"] = longestCpu;
  st.counters["over_50ms"] = slow;
  st.counters["frames"] = frames;
}

BENCHMARK_CAPTURE(road, ahead, true)
    ->Name("BM_RoadLongestFrame/ahead")
    ->UseManualTime()
    ->Iterations(bench::times(1))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(road, cold, false)
    ->Name("BM_RoadLongestFrame/cold")
    ->UseManualTime()
    ->Iterations(bench::times(1))
    ->Unit(benchmark::kMillisecond);

}  // namespace
