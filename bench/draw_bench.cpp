// SPDX-License-Identifier: Zlib
// BM_Draw/<scene>: one frame of each busy scene drawn at 800 x 1423 with SDL's software
// renderer, in ms, beside the floor: the same frames drawn by the bare floor program
// (pellwig-floor, a process of its own with the allocator as the system sets it up), which
// makes the very SDL calls that the frames' draw lists come to, with their textures'
// pixels read back from the game's (user counters floor_ms and ratio = game / floor). Each
// repetition times the game's frames (their drawing: each is prepared first, untimed), then
// has the program draw them in the same order: the repetitions alternate the two, and their
// median is the figure. in_process_floor_ms and in_process_ratio are the same calls made by
// a bare loop inside this process, after each of the game's frames: it shares the game's
// allocator settings. BM_DrawAccelerated/<scene>: the same with SDL's accelerated renderer
// in a window, where there is a display.
// BM_Draw/level1_1080x1920: level 1 drawn in software at a phone's 1080 x 1920.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/smoke.h"
#include "bench/stage.h"
#include "engine/memory.h"
#include "perf/floor.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kW = 800, kH = 1423;

double since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The bare floor program beside this one.
std::string floorProgram() {
  std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), SDL_free);
  return std::string(base ? base.get() : "./") + "pellwig-floor";
}

// Has the bare floor program draw the frames of `file` `draws` times in turn; their mean in
// ms, or below 0 (and *why set) when it fails.
double drawBare(const std::string& file, bool software, long draws, std::string* why) {
  const std::string program = floorProgram(), count = std::to_string(draws);
  const std::string mode = software ? "software" : "accelerated";
  int out[2];
  if (pipe(out) != 0) return *why = "no pipe", -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* args[] = {const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str()),
                  const_cast<char*>(mode.c_str()), const_cast<char*>(count.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string said;
  char buf[256];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) said.append(buf, n);
  close(out[0]);
  if (spawned != 0) return *why = program + " cannot be run", -1;
  int status = 0;
  waitpid(pid, &status, 0);
  long drawn = 0;
  double mean = -1, median = -1;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      std::sscanf(said.c_str(), "draws %ld mean_ms %lf median_ms %lf", &drawn, &mean, &median) != 3)
    return *why = program + " failed (its message above)", -1;
  return mean;
}

void drawPair(benchmark::State& st, const bench::Busy& busy, bench::Stage& stage, bool software) {
  busy.start(stage);
  std::vector<engine::DrawQuad> list;
  stage.renderer().record(&list);
  stage.draw();  // the scene's pictures are loaded with its first drawing
  SDL_Rect clip;
  stage.renderer().canvasRect(&clip.x, &clip.y, &clip.w, &clip.h);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(stage.sdl(), &w, &h);
  perf::FrameRecorder recorder(w, h, clip);
  double game = 0, floor = 0;
  size_t quads = 0;
  bool recorded = true;
  const engine::memory::Figures before = engine::memory::figures();
  for (auto _ : st) {
    if (busy.keep(stage)) busy.start(stage);
    stage.frame();
    // A scene started again loads here, and the decoding ahead makes its share of pictures
    // (the road's frame times count that): the frame's drawing alone is timed.
    stage.renderer().prepare(stage.rt().layers());
    const auto t0 = Clock::now();
    stage.renderer().drawPrepared(stage.rt().layers());
    perf::finish(stage.sdl());
    const double g = since(t0);
    const perf::Floor bare(list, clip);
    const auto t1 = Clock::now();
    bare.draw(stage.sdl());
    perf::finish(stage.sdl());
    floor += since(t1);
    game += g;
    quads += list.size();
    st.SetIterationTime(g);
    recorded = recorded && recorder.add(stage.sdl(), bare.calls());
  }
  stage.renderer().record(nullptr);
  const double n = static_cast<double>(st.iterations());
  // SDL's large temporaries a frame: served by a kept block, and made new.
  const engine::memory::Figures after = engine::memory::figures();
  st.counters["reused"] = (after.reused - before.reused) / n;
  st.counters["made"] = (after.made - before.made) / n;
  st.counters["in_process_floor_ms"] = floor / n * 1e3;
  st.counters["in_process_ratio"] = floor > 0 ? game / floor : 0;
  st.counters["quads"] = quads / n;
  // A file of its own, made afresh for this process alone (never one already there) and
  // unlinked at once: it is reached through its descriptor alone, which the floor program
  // inherits under the same number, so nothing of it is left however this process ends.
  std::string name = (std::filesystem::temp_directory_path() / "pellwig-frames-XXXXXX").string();
  const int fd = mkstemp(name.data());
  if (fd >= 0) unlink(name.c_str());
  const std::string file = "/proc/self/fd/" + std::to_string(fd);
  std::string why = fd < 0 ? "no file for the frames" : "the textures' pixels cannot be read back";
  const double bareMs = fd >= 0 && recorded && recorder.frames().save(file)
                            ? drawBare(file, software, st.iterations(), &why)
                            : -1;
  if (fd >= 0) close(fd);
  if (bareMs <= 0) {
    st.SkipWithError(("the bare floor program: " + why).c_str());
    return;
  }
  st.counters["floor_ms"] = bareMs;
  st.counters["ratio"] = game / n * 1e3 / bareMs;
}

void drawSoftware(benchmark::State& st, const bench::Busy& busy, int w, int h) {
  bench::Stage stage(w, h);
  drawPair(st, busy, stage, true);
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
  drawPair(st, busy, stage, false);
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
    benchmark::RegisterBenchmark((std::string("BM_Draw/") + b.label).c_str(), drawSoftware, b, kW,
                                 kH)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(bench::times(5))
        ->ReportAggregatesOnly(true);
    if (display)
      benchmark::RegisterBenchmark((std::string("BM_DrawAccelerated/") + b.label).c_str(),
                                   drawAccelerated, b)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(bench::times(5))
          ->ReportAggregatesOnly(true);
    // Level 1 on a 1080-wide phone, where the software renderer's copies are largest.
    if (std::string(b.label) == "level1")
      benchmark::RegisterBenchmark("BM_Draw/level1_1080x1920", drawSoftware, b, 1080, 1920)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(bench::times(5))
          ->ReportAggregatesOnly(true);
  }
  return true;
}();

}  // namespace
