// SPDX-License-Identifier: Zlib
// BM_LevelCreate/cold and /warm: making the level 1 scene (loading its module, building
// its objects, showing it with its sounds) and the textures of every picture it names, on
// a 1080 x 1920 screen: cold in a fresh runtime (nothing of it loaded yet), ahead in a fresh
// runtime after its tutorial page has played while its pictures were decoded ahead, warm when
// it is made again in the same runtime. BM_StartUp: from nothing to the first drawn frame of
// the splash screen (the asset check, the runtime, the game, the scene, its pictures and
// its drawing), headless and, where there is a display, in a window with the accelerated
// renderer: the runtime's share, in a process whose libraries are loaded and whose files
// have been read. BM_StartUp/process is the game as a player starts it, beside a bare SDL
// program (below). In ms. Each cold start also closes a runtime, whose audio thread takes tens of
// ms to end, so the counts of iterations are fixed.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "bench/smoke.h"
#include "bench/stage.h"
#include "engine/asset_check.h"
#include "engine/assets.h"
#include "kit/names.h"
#include "perf/start.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kW = 1080, kH = 1920;

double since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void makeLevel(bench::Stage& stage) {
  engine::Scenes& scenes = stage.rt().scenes();
  scenes.gotoScene(kit::kLevelScenes[1]);
  stage.renderer().prepare(stage.rt().layers());
  perf::finish(stage.sdl());
}

void BM_LevelCreateCold(benchmark::State& st) {
  for (auto _ : st) {
    auto stage = std::make_unique<bench::Stage>(kW, kH);
    const auto t0 = Clock::now();
    makeLevel(*stage);
    st.SetIterationTime(since(t0));
    stage.reset();
  }
}
BENCHMARK(BM_LevelCreateCold)
    ->Name("BM_LevelCreate/cold")
    ->UseManualTime()
    ->Iterations(bench::times(10))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::times(5))
    ->ReportAggregatesOnly(true);

// Level 1 made after its tutorial page has played in a fresh runtime, while its pictures were
// decoded ahead: the page's frames are paced at 30 a second while the decoding runs, then 30
// more frames make the rest of its textures, as the page's 13 s do with time to spare.
void BM_LevelCreateAhead(benchmark::State& st) {
  for (auto _ : st) {
    auto stage = std::make_unique<bench::Stage>(kW, kH);
    engine::Runtime& rt = stage->rt();
    rt.scenes().gotoScene(kit::kStory[1].page);
    for (int after = 0; after < 30;) {
      const auto t0 = Clock::now();
      rt.step(engine::kFrameMs);
      stage->renderer().prepare(rt.layers());
      if (stage->rt().pictures().decodingAhead())
        std::this_thread::sleep_until(t0 + std::chrono::microseconds(33333));
      else
        ++after;
    }
    const auto t0 = Clock::now();
    rt.scenes().remove(kit::kStory[1].page);
    makeLevel(*stage);
    st.SetIterationTime(since(t0));
    stage.reset();
  }
}
BENCHMARK(BM_LevelCreateAhead)
    ->Name("BM_LevelCreate/ahead")
    ->UseManualTime()
    ->Iterations(bench::times(10))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::times(5))
    ->ReportAggregatesOnly(true);

void BM_LevelCreateWarm(benchmark::State& st) {
  bench::Stage stage(kW, kH);
  makeLevel(stage);
  for (auto _ : st) {
    stage.rt().scenes().remove(kit::kLevelScenes[1]);
    const auto t0 = Clock::now();
    makeLevel(stage);
    st.SetIterationTime(since(t0));
  }
}
BENCHMARK(BM_LevelCreateWarm)
    ->Name("BM_LevelCreate/warm")
    ->UseManualTime()
    ->Iterations(bench::times(50))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::times(5))
    ->ReportAggregatesOnly(true);

void firstFrame(bench::Stage& stage) {
  stage.rt().scenes().gotoScene(kit::kSplash);
  stage.frame();
  stage.draw();
}

void BM_StartUpHeadless(benchmark::State& st) {
  for (auto _ : st) {
    const auto t0 = Clock::now();
    if (!engine::checkAssets(engine::findAssetDir()).empty()) st.SkipWithError("assets missing");
    auto stage = std::make_unique<bench::Stage>(kW, kH);
    firstFrame(*stage);
    st.SetIterationTime(since(t0));
    stage.reset();
  }
}
BENCHMARK(BM_StartUpHeadless)
    ->Name("BM_StartUp/headless")
    ->UseManualTime()
    ->Iterations(bench::times(10))
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::times(5))
    ->ReportAggregatesOnly(true);

void startUpWindow(benchmark::State& st) {
  for (auto _ : st) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const auto t0 = Clock::now();
    if (!engine::checkAssets(engine::findAssetDir()).empty()) st.SkipWithError("assets missing");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* win = SDL_CreateWindow("Pellwig", 0, 0, kW / 2, kH / 2, SDL_WINDOW_SHOWN);
    SDL_Renderer* sdl = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!sdl) {
      st.SkipWithError("skipped: no accelerated renderer");
      if (win) SDL_DestroyWindow(win);
      break;
    }
    int pw, ph;
    SDL_GetRendererOutputSize(sdl, &pw, &ph);
    {
      bench::Stage stage(sdl, pw, ph);
      firstFrame(stage);
      SDL_RenderPresent(sdl);
      st.SetIterationTime(since(t0));
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(win);
  }
}
// The game as a player starts it: its program from nothing to its first presented frame,
// then the bare SDL program to its own (a window of the same size, one cleared frame), each
// a process of its own, in turn. The time is the game's; bare_ms and ratio the bare
// program's and game / bare, over the same runs; cpu_ms and bare_cpu_ms their CPU time.
void startUpProcess(benchmark::State& st) {
  static perf::StartUp start;
  static std::string why;
  static const bool ready = start.ready(&why);
  if (!ready) {
    st.SkipWithError(why.c_str());
    return;
  }
  double game = 0, bare = 0, gameCpu = 0, bareCpu = 0;
  for (auto _ : st) {
    const perf::Run g = start.game();
    const perf::Run b = start.bare();
    if (!g.ok || !b.ok) {
      st.SkipWithError("a start-up run failed");
      return;
    }
    st.SetIterationTime(g.wallMs / 1000);
    game += g.wallMs, bare += b.wallMs, gameCpu += g.cpuMs, bareCpu += b.cpuMs;
  }
  const double n = static_cast<double>(st.iterations());
  st.counters["bare_ms"] = bare / n;
  st.counters["ratio"] = game / bare;
  st.counters["cpu_ms"] = gameCpu / n;
  st.counters["bare_cpu_ms"] = bareCpu / n;
}

// Only where there is a display (BM_DrawAccelerated says so when there is none).
const bool kWindowRegistered = [] {
  const char* display = SDL_getenv("DISPLAY");
  if (display && *display) {
    benchmark::RegisterBenchmark("BM_StartUp/window", startUpWindow)
        ->UseManualTime()
        ->Iterations(bench::times(10))
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(bench::times(5))
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark("BM_StartUp/process", startUpProcess)
        ->UseManualTime()
        ->Iterations(bench::times(2))
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(bench::times(5))
        ->ReportAggregatesOnly(true);
  }
  return true;
}();

}  // namespace
