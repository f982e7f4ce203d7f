// SPDX-License-Identifier: Zlib
// BM_Draw/<scene>: one frame of each busy scene drawn at 800 x 1423 with SDL's software
// renderer, in ms, beside the floor: the same frame's draw list drawn by a bare SDL loop
// (user counters floor_ms and ratio = game / floor). BM_DrawAccelerated/<scene>: the same
// pair with SDL's accelerated renderer in a window, where there is a display.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bench/floor.h"
#include "bench/stage.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kW = 800, kH = 1423;

double since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void drawPair(benchmark::State& st, const bench::Busy& busy, bench::Stage& stage) {
  busy.start(stage);
  std::vector<engine::DrawQuad> list;
  stage.renderer().record(&list);
  stage.draw();  // the scene's pictures are loaded with its first drawing
  SDL_Rect clip;
  stage.renderer().canvasRect(&clip.x, &clip.y, &clip.w, &clip.h);
  double game = 0, floor = 0;
  size_t quads = 0;
  for (auto _ : st) {
    if (busy.keep(stage)) busy.start(stage);
    stage.frame();
    stage.renderer().prepare(stage.rt().layers());  // a scene started again loads here
    const auto t0 = Clock::now();
    stage.draw();
    const double g = since(t0);
    const bench::Floor bare(list, clip);
    const auto t1 = Clock::now();
    bare.draw(stage.sdl());
    bench::finish(stage.sdl());
    floor += since(t1);
    game += g;
    quads += list.size();
    st.SetIterationTime(g);
  }
  stage.renderer().record(nullptr);
  const double n = static_cast<double>(st.iterations());
  st.counters["floor_ms"] = floor / n * 1e3;
  st.counters["ratio"] = floor > 0 ? game / floor : 0;
  st.counters["quads"] = quads / n;
}

void drawSoftware(benchmark::State& st, const bench::Busy& busy) {
  bench::Stage stage(kW, kH);
  drawPair(st, busy, stage);
}

// One window for every accelerated pair.
struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::string why;
  Window() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      why = std::string("no display: ") + SDL_GetError();
      return;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || !SDL_strcmp(driver, "offscreen") || !SDL_strcmp(driver, "dummy")) {
      why = "no display";
      return;
    }
    window = SDL_CreateWindow("Pellwig bench", 0, 0, kW, kH, SDL_WINDOW_SHOWN);
    sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info;
    if (!sdl || SDL_GetRendererInfo(sdl, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE))
      why = std::string("no accelerated renderer: ") + SDL_GetError();
  }
};

Window& window() {
  static Window w;
  return w;
}

void drawAccelerated(benchmark::State& st, const bench::Busy& busy) {
  Window& w = window();
  if (!w.why.empty()) {
    st.SkipWithError(("skipped: " + w.why).c_str());
    for (auto _ : st) {
    }
    return;
  }
  int pw, ph;
  SDL_GetRendererOutputSize(w.sdl, &pw, &ph);
  bench::Stage stage(w.sdl, pw, ph);
  drawPair(st, busy, stage);
}

bool hasDisplay() {
  const char* x = SDL_getenv("DISPLAY");
  const char* wl = SDL_getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wl && *wl);
}

const bool kRegistered = [] {
  const bool display = hasDisplay();
  if (!display)
    std::fprintf(
        stderr,
        "BM_DrawAccelerated and BM_StartUp/window skipped: no display (run under Xvfb for them)\n");
  for (const bench::Busy& b : bench::busyScenes()) {
    benchmark::RegisterBenchmark((std::string("BM_Draw/") + b.label).c_str(), drawSoftware, b)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    if (display)
      benchmark::RegisterBenchmark((std::string("BM_DrawAccelerated/") + b.label).c_str(),
                                   drawAccelerated, b)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(5)
          ->ReportAggregatesOnly(true);
  }
  return true;
}();

}  // namespace
