// SPDX-License-Identifier: Zlib
// pellwig-perf: the figures that a benchmark cannot give, each from the real runtime. Every
// figure is printed with the machine's load average as it was taken.
//
//   pellwig-perf speed [--step-only | --all-drawn] [--scenes] [--screen WxH]
//                                      the full story road headless, as fast as it runs:
//                                      game time as a multiple of real time (and the
//                                      scenes along it), on a screen of W x H pixels
//                                      (1080 x 1920 unless given). Each frame is stepped
//                                      and prepared (its pictures decoded and made into
//                                      textures as a scene needs them) and one a second
//                                      drawn in software, as the memory road does;
//                                      --all-drawn draws every frame; --step-only only
//                                      steps the runtime: nothing decoded, prepared or
//                                      drawn, the game's logic alone
//   pellwig-perf memory [--window] [--cold]
//                                      the same road drawn at 1080 x 1920 (in a window with
//                                      the accelerated renderer, or headless): the texture
//                                      memory held at each scene, the resident memory after
//                                      its frames, the peak whenever it rose in the scene,
//                                      the C library's heap (in use, free), large blocks
//                                      and the pixels held ahead of the next scene
//                                      at the scene's most resident frame, the peak over the
//                                      road, and a histogram of the frames' times with the
//                                      longest frame and the frames over 50 ms by scene; the
//                                      most pixels a frame of each scene drew and blended,
//                                      with its longest frame; --cold decodes nothing ahead of
//                                      its scene. In a window, the game's share is its peak
//                                      less the peak of a bare SDL window with its renderer
//                                      in a process of its own, started just before
//   pellwig-perf bare-window           that bare window: SDL's window and accelerated
//                                      renderer at 1080 x 1920, one cleared frame shown;
//                                      prints its peak resident memory
//   pellwig-perf start [RUNS]          start-up as a player meets it: the game (pellwig,
//                                      beside this program) from its start as a process to
//                                      its first presented frame, against a bare SDL program
//                                      (pellwig-bare-start) opening a window of the same size
//                                      and presenting one cleared frame, each a process of
//                                      its own, in turn, RUNS of each (11 unless given): the
//                                      medians of their wall and CPU times and of the ratio
//   pellwig-perf pictures              writes app/scene_pictures.cpp to standard output: the
//                                      pictures each scene names as it is made, recorded
//                                      from the scenes on the 800 x 1423 canvas
//   pellwig-perf cpu [SECONDS]         level 1 in the game's own window loop at 30 fps, and
//                                      the bare SDL loop drawing that frame's draw list at
//                                      30 fps, in turn over five rounds sharing SECONDS: the
//                                      medians of each one's CPU use as a share of one core,
//                                      of the frames a second it reached, and of its main
//                                      thread's CPU time and page faults a frame
//
// Each fails with a message when the game's assets are not beside it.
#include <SDL.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ahead.h"
#include "app/canvas.h"
#include "app/game.h"
#include "engine/asset_check.h"
#include "engine/assets.h"
#include "engine/headless.h"
#include "engine/memory.h"
#include "engine/render.h"
#include "engine/window.h"
#include "kit/names.h"
#include "perf/floor.h"
#include "perf/road.h"
#include "perf/start.h"

extern char** environ;

namespace {

// The screen in device pixels: 1080 x 1920 unless `speed --screen WxH` names another.
int screenW = 1080, screenH = 1920;
// A road that has not reached the credits by then is stuck.
constexpr double kRoadLimitMs = 60 * 60 * 1000.0;

double wallNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// The machine's load average over the last minute, for the figures taken beside it.
double loadNow() {
  double load[1] = {-1};
  return getloadavg(load, 1) == 1 ? load[0] : -1;
}

// This thread's CPU time in s and page faults (minor and major) so far.
double threadCpuNow() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

long threadFaultsNow() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_minflt + u.ru_majflt;
}

double peakResidentMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss / 1024.0;
}

engine::HeadlessConfig headless() {
  const app::CanvasSize c = app::canvasFor(screenW, screenH);
  engine::HeadlessConfig hc;
  hc.pixelW = screenW;
  hc.pixelH = screenH;
  hc.canvasW = c.w;
  hc.canvasH = c.h;
  return hc;
}

// What the speed road does at each frame besides stepping the runtime.
enum class Work { StepOnly, Prepared, AllDrawn };

int speed(Work work, bool verbose) {
  std::unique_ptr<app::Game> game;
  engine::Headless host(headless());
  game = std::make_unique<app::Game>(host.rt());
  engine::Runtime& rt = host.rt();
  engine::Renderer& r = host.renderer();
  perf::Road road(rt);
  rt.scenes().gotoScene(kit::kSplash);
  long frames = 0;
  const double load0 = loadNow();
  const double t0 = wallNow();
  std::string last;
  while (!road.done() && rt.now() < kRoadLimitMs) {
    road.play();
    rt.step(engine::kFrameMs);
    if (work == Work::AllDrawn || (work == Work::Prepared && frames % 30 == 0))
      r.draw(rt.layers());
    else if (work == Work::Prepared)
      r.prepare(rt.layers());
    ++frames;
    if (verbose && road.where() != last) {
      last = road.where();
      std::printf("%9.1f s  %s\n", rt.now() / 1000, last.c_str());
    }
  }
  const double wall = wallNow() - t0, times = rt.now() / 1000 / wall;
  static constexpr const char* kWork[] = {
      "each frame stepped alone: nothing decoded, prepared or drawn",
      "each frame stepped and prepared, one a second drawn in software",
      "each frame stepped and drawn in software"};
  std::printf(
      "road (%s, %d x %d): %s, %ld frames, %.1f s of game time in %.3f s: %.*f times real "
      "time; load average %.1f to %.1f\n",
      kWork[static_cast<int>(work)], screenW, screenH,
      road.done() ? "to the credits and back to the menu" : "STUCK", frames, rt.now() / 1000, wall,
      times < 10 ? 2 : 0, times, load0, loadNow());
  game.reset();
  return road.done() ? 0 : 1;
}

struct SceneFigures {
  // The most texture memory held, the most resident memory after a frame, and the peak of
  // the process's resident memory when it rose during this scene (0 when it did not).
  double textureMb = 0, residentMb = 0, peakMb = 0;
  // The most bytes of SDL's temporaries kept for reuse after a frame.
  double keptMb = 0;
  // At the frame of the most resident memory: the C library's heaps, their blocks in use and
  // their free bytes (held by the process, not handed back), and the blocks mapped on their
  // own (the large ones: pictures, textures, sounds).
  double heapUsedMb = 0, heapFreeMb = 0, mappedMb = 0;
  // At that frame too: the pixels decoded or made ahead of the next scene.
  double aheadMb = 0;
  size_t textures = 0;
  double seconds = 0;
  // The most pixels a frame drew (each quad's pixels on the canvas, overdraw counted), and
  // the most of them blended, as screens of pixels.
  double drawnScreens = 0, blendedScreens = 0;
  // The longest frame that ended in the scene, its first frame left out, in ms.
  double longestMs = 0;
};

// The pixels that a quad of the draw list covers within the rectangle x0, y0 to x1, y1: its
// corners' polygon cut to the rectangle, side by side.
double pixelsWithin(const engine::DrawQuad& q, double x0, double y0, double x1, double y1) {
  std::vector<std::pair<double, double>> poly, cut;
  for (int i = 0; i < 4; ++i) poly.emplace_back(q.x[i], q.y[i]);
  // Each side of the rectangle as the points it keeps: axis (0 x, 1 y), bound, and whether
  // the points kept lie above it.
  const struct {
    int axis;
    double bound;
    bool above;
  } sides[] = {{0, x0, true}, {0, x1, false}, {1, y0, true}, {1, y1, false}};
  for (const auto& side : sides) {
    cut.clear();
    const auto inside = [&](const std::pair<double, double>& p) {
      const double v = side.axis == 0 ? p.first : p.second;
      return side.above ? v >= side.bound : v <= side.bound;
    };
    for (size_t i = 0; i < poly.size(); ++i) {
      const auto& a = poly[i];
      const auto& b = poly[(i + 1) % poly.size()];
      if (inside(a)) cut.push_back(a);
      if (inside(a) != inside(b)) {
        const double va = side.axis == 0 ? a.first : a.second;
        const double vb = side.axis == 0 ? b.first : b.second;
        const double k = (side.bound - va) / (vb - va);
        cut.emplace_back(a.first + k * (b.first - a.first), a.second + k * (b.second - a.second));
      }
    }
    poly.swap(cut);
  }
  double twice = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const auto& a = poly[i];
    const auto& b = poly[(i + 1) % poly.size()];
    twice += a.first * b.second - b.first * a.second;
  }
  return std::fabs(twice) / 2;
}

// The C library's heap figures now, in MB: blocks in use and free bytes in its heaps, and
// the bytes of the blocks mapped on their own; zeros where the C library is not glibc.
void heapNowMb(double* used, double* free, double* mapped) {
#ifdef __GLIBC__
  const struct mallinfo2 m = mallinfo2();
  *used = m.uordblks / 1048576.0;
  *free = m.fordblks / 1048576.0;
  *mapped = m.hblkhd / 1048576.0;
#else
  *used = *free = *mapped = 0;
#endif
}

double residentNowMb() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  long pages = 0, resident = 0;
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1048576.0);
}

// The runtime's settings for a window whose renderer `sdl` draws *pw × *ph pixels (set
// here): the canvas of that shape and the game's assets.
engine::RuntimeConfig windowConfig(SDL_Renderer* sdl, int* pw, int* ph) {
  SDL_GetRendererOutputSize(sdl, pw, ph);
  const app::CanvasSize c = app::canvasFor(*pw, *ph);
  engine::RuntimeConfig rc;
  rc.canvasW = c.w;
  rc.canvasH = c.h;
  rc.assetDir = engine::findAssetDir();
  return rc;
}

// How long each frame of the road took to step, draw and present, in ms: a histogram, the
// longest frame with the scene it ended in, and the frames over 50 ms by the scene they ended
// in and whether they made it (its first frame) or played it.
class FrameTimes {
 public:
  void add(double ms, const std::string& where, bool first) {
    size_t b = 0;
    while (b < std::size(kEdges) && ms > kEdges[b]) ++b;
    ++counts_[b];
    if (ms > longest_) longest_ = ms, longestAt_ = where;
    if (ms > kSlowMs) {
      Slow& s = slow_[where + (first ? ", its first frame" : ", in play")];
      ++s.count;
      s.longest = std::max(s.longest, ms);
    }
  }
  void print(const char* how) const {
    std::printf("frame times after the splash's first (%s):", how);
    for (size_t b = 0; b < std::size(counts_); ++b) {
      if (b < std::size(kEdges))
        std::printf(" <=%.0f ms: %ld,", kEdges[b], counts_[b]);
      else
        std::printf(" over %.0f ms: %ld", kEdges[b - 1], counts_[b]);
    }
    std::printf("\nlongest frame: %.1f ms, at %s\n", longest_, longestAt_.c_str());
    for (const auto& [where, s] : slow_)
      std::printf("  over %.0f ms at %s: %ld, the longest %.1f ms\n", kSlowMs, where.c_str(),
                  s.count, s.longest);
  }

 private:
  static constexpr double kEdges[] = {8, 16.7, 33.3, 50, 100};
  static constexpr double kSlowMs = 50;
  struct Slow {
    long count = 0;
    double longest = 0;
  };
  long counts_[std::size(kEdges) + 1] = {};
  double longest_ = 0;
  std::string longestAt_;
  std::map<std::string, Slow> slow_;
};

// A bare SDL window with its accelerated renderer, one cleared frame shown, as the memory
// road's window is before the game holds anything: its peak resident memory.
int bareWindow() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "pellwig-perf: no display: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow("Pellwig bare", 0, 0, screenW, screenH, SDL_WINDOW_SHOWN);
  SDL_Renderer* sdl = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!sdl) {
    std::fprintf(stderr, "pellwig-perf: no accelerated renderer: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
  SDL_RenderClear(sdl);
  SDL_RenderPresent(sdl);
  std::printf("a bare SDL window with its renderer, %d x %d: peak resident memory %.1f MB\n",
              screenW, screenH, peakResidentMb());
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}

// The peak of this program's bare-window, run in a process of its own; -1 when it fails.
double separateBareWindowMb() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return -1;
  self[n] = 0;
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addclose(&actions, out[1]);
  char mode[] = "bare-window";
  char* args[] = {self, mode, nullptr};
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[256];
  for (ssize_t got; spawned == 0 && (got = read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(got));
  close(out[0]);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  const size_t at = text.find("memory ");
  return at == std::string::npos ? -1 : std::atof(text.c_str() + at + 7);
}

int memory(bool window, bool cold) {
  SDL_Window* win = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<app::Game> game;
  std::unique_ptr<engine::Headless> host;
  std::unique_ptr<engine::Runtime> own;
  std::unique_ptr<engine::Renderer> renderer;
  double bareMb = 0, separateMb = -1;
  if (window) {
    // Before this process opens its own window, so that the two do not run at once.
    separateMb = separateBareWindowMb();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "pellwig-perf: no display: %s\n", SDL_GetError());
      return 1;
    }
    win = SDL_CreateWindow("Pellwig memory", 0, 0, screenW, screenH, SDL_WINDOW_SHOWN);
    sdl = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!sdl) {
      std::fprintf(stderr, "pellwig-perf: no accelerated renderer: %s\n", SDL_GetError());
      return 1;
    }
    // A bare SDL window's own memory, before the game holds anything: a cleared frame shown.
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_RenderPresent(sdl);
    bareMb = residentNowMb();
    int pw, ph;
    const engine::RuntimeConfig rc = windowConfig(sdl, &pw, &ph);
    own = std::make_unique<engine::Runtime>(rc);
    own->audio().open();
    renderer = std::make_unique<engine::Renderer>(sdl, *own);
    renderer->setOutput(pw, ph);
  } else {
    host = std::make_unique<engine::Headless>(headless());
  }
  engine::Runtime& rt = own ? *own : host->rt();
  engine::Renderer& r = renderer ? *renderer : host->renderer();
  engine::Pictures& store = rt.pictures();
  game = std::make_unique<app::Game>(rt);
  // Nothing expected ahead: every scene's pictures decoded as it is made.
  if (cold) rt.scenes().onShow({});
  const double load0 = loadNow();
  perf::Road road(rt);
  rt.scenes().gotoScene(kit::kSplash);
  std::map<std::string, SceneFigures> figures;
  std::vector<std::string> order;
  long frame = 0;
  double peakSoFar = peakResidentMb();
  FrameTimes times;
  std::string before;
  // Each drawn frame's quads, for the pixels it drew.
  std::vector<engine::DrawQuad> drawn;
  r.record(&drawn);
  int clipX, clipY, clipW, clipH;
  r.canvasRect(&clipX, &clipY, &clipW, &clipH);
  const double screen = static_cast<double>(clipW) * clipH;
  while (!road.done() && rt.now() < kRoadLimitMs) {
    const double t0 = wallNow();
    road.play();
    rt.step(engine::kFrameMs);
    // In a window every frame is drawn; headless, every picture a scene names is loaded as
    // the window loads it, and a frame a second is drawn (the texts).
    const bool draws = window || frame % 30 == 0;
    if (draws) {
      r.draw(rt.layers());
      if (sdl) SDL_RenderPresent(sdl);
    } else {
      r.prepare(rt.layers());
    }
    SDL_Event e;
    while (window && SDL_PollEvent(&e)) {
    }
    const std::string where = road.where();
    // The splash's first frame opens the game (start-up has its own figure).
    const double ms = (wallNow() - t0) * 1000;
    if (frame > 0) times.add(ms, where, where != before);
    const bool first = where != before;
    before = where;
    if (!figures.count(where)) order.push_back(where);
    SceneFigures& f = figures[where];
    if (!first) f.longestMs = std::max(f.longestMs, ms);
    f.textureMb = std::max(f.textureMb, store.textureBytes() / 1048576.0);
    f.textures = std::max(f.textures, store.textureCount());
    f.seconds += engine::kFrameMs / 1000;
    if (draws) {
      double all = 0, blended = 0;
      for (const engine::DrawQuad& q : drawn) {
        const double px = pixelsWithin(q, clipX, clipY, clipX + clipW, clipY + clipH);
        all += px;
        if (q.blend) blended += px;
      }
      f.drawnScreens = std::max(f.drawnScreens, all / screen);
      f.blendedScreens = std::max(f.blendedScreens, blended / screen);
    }
    const double resident = residentNowMb();
    if (resident > f.residentMb) {
      f.residentMb = resident;
      heapNowMb(&f.heapUsedMb, &f.heapFreeMb, &f.mappedMb);
      f.aheadMb = store.bytesAhead() / 1048576.0;
    }
    f.keptMb = std::max(f.keptMb, engine::memory::figures().keptBytes / 1048576.0);
    const double peak = peakResidentMb();
    if (peak > peakSoFar) f.peakMb = peakSoFar = peak;
    ++frame;
  }
  std::printf("%-32s %10s %9s %12s %9s %8s %9s %9s %8s %9s %8s\n", "scene", "texture MB",
              "textures", "resident MB", "peak MB", "kept MB", "seconds", "heap MB", "free MB",
              "mapped MB", "ahead MB");
  double worst = 0;
  for (const std::string& w : order) {
    const SceneFigures& f = figures[w];
    worst = std::max(worst, f.textureMb);
    char peak[16] = "";
    if (f.peakMb > 0) std::snprintf(peak, sizeof peak, "%.1f", f.peakMb);
    std::printf("%-32s %10.1f %9zu %12.1f %9s %8.1f %9.1f %9.1f %8.1f %9.1f %8.1f\n", w.c_str(),
                f.textureMb, f.textures, f.residentMb, peak, f.keptMb, f.seconds, f.heapUsedMb,
                f.heapFreeMb, f.mappedMb, f.aheadMb);
  }
  std::printf("road: %s in %.1f s of game time (%s, %d x %d)\n",
              road.done() ? "to the credits and back to the menu" : "STUCK", rt.now() / 1000,
              window ? "window, accelerated renderer" : "headless, software renderer", screenW,
              screenH);
  std::printf("most texture memory at one scene: %.1f MB; peak resident memory: %.1f MB\n", worst,
              peakResidentMb());
  if (window) {
    std::printf(
        "in this process, a bare SDL window with its renderer: %.1f MB resident; the game's "
        "share of the peak: %.1f MB\n",
        bareMb, peakResidentMb() - bareMb);
    if (separateMb > 0)
      std::printf(
          "against a bare SDL window in a process of its own, just before: %.1f MB at its "
          "peak; the game's share: %.1f MB\n",
          separateMb, peakResidentMb() - separateMb);
    else
      std::printf("no bare window in a process of its own could be measured\n");
  }
  std::printf("load average %.1f at the start, %.1f at the end\n", load0, loadNow());
  times.print(window ? "every frame drawn" : "a frame a second drawn, the others prepared");
  r.record(nullptr);
  std::printf(
      "the most pixels a frame drew in each scene, as screens of %d x %d (overdraw counted), "
      "of them blended, and the scene's longest frame after its first:\n",
      clipW, clipH);
  std::printf("%-32s %9s %9s %11s\n", "scene", "drawn", "blended", "longest ms");
  for (const std::string& w : order) {
    const SceneFigures& f = figures[w];
    std::printf("%-32s %9.2f %9.2f %11.1f\n", w.c_str(), f.drawnScreens, f.blendedScreens,
                f.longestMs);
  }
  game.reset();
  renderer.reset();
  own.reset();
  host.reset();
  if (sdl) SDL_DestroyRenderer(sdl);
  if (win) SDL_DestroyWindow(win);
  return road.done() ? 0 : 1;
}

double median(std::vector<double> v);

// The game's start-up to its first presented frame, against the bare SDL program's to its
// own, each a process of its own, in turn: `runs` of each after one of each not counted.
int startUp(int runs) {
  perf::StartUp start;
  std::string why;
  if (!start.ready(&why)) {
    std::fprintf(stderr, "pellwig-perf: %s\n", why.c_str());
    return 1;
  }
  std::vector<double> gameWall, gameCpu, bareWall, bareCpu, ratio;
  const double load0 = loadNow();
  for (int i = 0; i < runs; ++i) {
    const perf::Run g = start.game();
    const perf::Run b = start.bare();
    if (!g.ok || !b.ok) {
      std::fprintf(stderr, "pellwig-perf: a start-up run failed\n");
      return 1;
    }
    gameWall.push_back(g.wallMs), gameCpu.push_back(g.cpuMs);
    bareWall.push_back(b.wallMs), bareCpu.push_back(b.cpuMs);
    ratio.push_back(g.wallMs / b.wallMs);
  }
  const auto [fastest, slowest] = std::minmax_element(ratio.begin(), ratio.end());
  std::printf(
      "start-up to the first presented frame in a %d x %d window, %d runs of each in turn, "
      "medians: the game %.1f ms (%.1f ms of CPU), a bare SDL program %.1f ms (%.1f ms of "
      "CPU); ratio %.2f (pair by pair %.2f to %.2f); load average %.1f to %.1f\n",
      start.width(), start.height(), runs, median(gameWall), median(gameCpu), median(bareWall),
      median(bareCpu), median(ratio), *fastest, *slowest, load0, loadNow());
  return 0;
}

// A share of one core used, and the frames a second drawn meanwhile; the main thread's
// CPU time a frame in ms, and its page faults a frame.
struct Load {
  double share = -1, fps = 0;
  double threadMs = 0, faults = 0;
};

// Level 1 in the game's own window loop: CPU and frames from 4 s (past the opening) for
// `seconds`.
Load gameCpu(double seconds) {
  engine::WindowConfig wc;
  wc.title = "Pellwig cpu";
  wc.width = screenW;
  wc.height = screenH;
  const app::CanvasSize c = app::canvasFor(screenW, screenH);
  wc.canvasW = c.w;
  wc.canvasH = c.h;
  wc.assetDir = engine::findAssetDir();
  std::unique_ptr<app::Game> game;
  double cpu0 = 0, wall0 = 0, thread0 = 0;
  long frames = 0, frames0 = 0, faults0 = 0;
  Load load;
  engine::runWindow(wc, [&](engine::Runtime& rt) {
    game = std::make_unique<app::Game>(rt);
    rt.scenes().gotoScene(kit::kLevelScenes[1]);
    rt.onFrame([&] { ++frames; }, engine::kNoScope);
    // Timers on the runtime's clock, which the window advances in real time.
    rt.timers().start(
        4000, 1,
        [&] {
          cpu0 = cpuNow(), wall0 = wallNow(), frames0 = frames;
          thread0 = threadCpuNow(), faults0 = threadFaultsNow();
        },
        engine::kNoScope);
    rt.timers().start(
        4000 + seconds * 1000, 1,
        [&] {
          const double wall = wallNow() - wall0;
          const double n = static_cast<double>(std::max(1L, frames - frames0));
          load = {(cpuNow() - cpu0) / wall, (frames - frames0) / wall,
                  (threadCpuNow() - thread0) * 1000 / n, (threadFaultsNow() - faults0) / n};
          SDL_Event quit{};
          quit.type = SDL_QUIT;
          SDL_PushEvent(&quit);
        },
        engine::kNoScope);
  });
  game.reset();
  return load;
}

// The bare SDL loop: level 1's frame at 4 s, its draw list drawn at 30 fps for `seconds`.
Load floorCpu(double seconds) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return {};
  SDL_Window* win = SDL_CreateWindow("Pellwig floor", 0, 0, screenW, screenH, SDL_WINDOW_SHOWN);
  SDL_Renderer* sdl = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!sdl) return {};
  int pw, ph;
  const engine::RuntimeConfig rc = windowConfig(sdl, &pw, &ph);
  std::unique_ptr<app::Game> game;
  Load load;
  {
    engine::Runtime rt(rc);
    engine::Renderer renderer(sdl, rt);
    renderer.setOutput(pw, ph);
    game = std::make_unique<app::Game>(rt);
    rt.scenes().gotoScene(kit::kLevelScenes[1]);
    for (int i = 0; i < 120; ++i) rt.step(engine::kFrameMs);
    std::vector<engine::DrawQuad> list;
    renderer.record(&list);
    renderer.draw(rt.layers());
    renderer.record(nullptr);
    SDL_Rect clip;
    renderer.canvasRect(&clip.x, &clip.y, &clip.w, &clip.h);
    const perf::Floor bare(list, clip);
    const Uint64 freq = SDL_GetPerformanceFrequency();
    engine::FramePacer pacer(freq, 30, SDL_GetPerformanceCounter());
    const double cpu0 = cpuNow(), wall0 = wallNow(), thread0 = threadCpuNow();
    const long faults0 = threadFaultsNow();
    long frames = 0;
    while (wallNow() - wall0 < seconds) {
      ++frames;
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
      }
      bare.draw(sdl);
      SDL_RenderPresent(sdl);
      const Uint64 due = pacer.next(SDL_GetPerformanceCounter());
      const Uint64 now = SDL_GetPerformanceCounter();
      if (due > now) SDL_Delay(static_cast<Uint32>((due - now) * 1000 / freq));
    }
    const double wall = wallNow() - wall0;
    const double n = static_cast<double>(std::max(1L, frames));
    load = {(cpuNow() - cpu0) / wall, frames / wall, (threadCpuNow() - thread0) * 1000 / n,
            (threadFaultsNow() - faults0) / n};
    game.reset();
  }
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return load;
}

// The rounds of the game and of the bare loop, taken in turn, so that what else the machine
// does weighs on both alike; the medians are reported.
constexpr int kCpuRounds = 5;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

int cpu(double seconds) {
  std::vector<double> gameShare, gameFps, gameMs, gameFaults, bareShare, bareFps, bareMs,
      bareFaults;
  const double load0 = loadNow();
  for (int round = 0; round < kCpuRounds; ++round) {
    const Load game = gameCpu(seconds / kCpuRounds);
    const Load bare = floorCpu(seconds / kCpuRounds);
    if (game.share < 0 || bare.share < 0) {
      std::fprintf(stderr, "pellwig-perf: no window to measure in (run under Xvfb)\n");
      return 1;
    }
    gameShare.push_back(game.share);
    gameFps.push_back(game.fps);
    gameMs.push_back(game.threadMs);
    gameFaults.push_back(game.faults);
    bareShare.push_back(bare.share);
    bareFps.push_back(bare.fps);
    bareMs.push_back(bare.threadMs);
    bareFaults.push_back(bare.faults);
    std::printf(
        "round %d: the game %.1f%% at %.1f fps, main thread %.3f ms and %.1f page faults a "
        "frame; the bare loop %.1f%% at %.1f fps, main thread %.3f ms and %.1f faults a frame\n",
        round + 1, game.share * 100, game.fps, game.threadMs, game.faults, bare.share * 100,
        bare.fps, bare.threadMs, bare.faults);
  }
  const double game = median(gameShare), bare = median(bareShare);
  const double fps = median(gameFps);
  std::printf(
      "level 1 at 30 fps in a %d x %d window, %d rounds of %.1f s each, medians: the game %.1f%% "
      "of one core at %.1f frames a second (%s), the bare SDL loop drawing its frame %.1f%% at "
      "%.1f (ratio %.2f)\n",
      screenW, screenH, kCpuRounds, seconds / kCpuRounds, game * 100, fps,
      fps >= 29.5 ? "30 reached" : "30 NOT reached", bare * 100, median(bareFps), game / bare);
  std::printf(
      "level 1's main thread a frame, medians: the game %.3f ms and %.1f page faults, the bare "
      "loop %.3f ms and %.1f page faults (ratio %.2f); load average %.1f to %.1f\n",
      median(gameMs), median(gameFaults), median(bareMs), median(bareFaults),
      median(gameMs) / median(bareMs), load0, loadNow());
  return fps >= 29.5 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  // Figures without the game's pictures and sounds would measure nothing.
  if (mode == "speed" || mode == "memory" || mode == "cpu" || mode == "pictures" ||
      mode == "start") {
    const std::string dir = engine::findAssetDir();
    if (dir.empty()) {
      std::fprintf(stderr,
                   "pellwig-perf: no asset folder beside the program (assets or ../assets)\n");
      return 1;
    }
    const std::vector<std::string> problems = engine::checkAssets(dir);
    if (!problems.empty()) {
      std::fprintf(stderr, "pellwig-perf: the assets in %s are not whole: %s\n", dir.c_str(),
                   problems.front().c_str());
      return 1;
    }
  }
  if (mode == "speed") {
    bool scenes = false, fine = true;
    Work work = Work::Prepared;
    for (int i = 2; i < argc && fine; ++i) {
      char end = 0;
      if (!std::strcmp(argv[i], "--scenes"))
        scenes = true;
      else if (!std::strcmp(argv[i], "--step-only") && work == Work::Prepared)
        work = Work::StepOnly;
      else if (!std::strcmp(argv[i], "--all-drawn") && work == Work::Prepared)
        work = Work::AllDrawn;
      else if (!std::strcmp(argv[i], "--screen") && i + 1 < argc &&
               std::sscanf(argv[i + 1], "%dx%d%c", &screenW, &screenH, &end) == 2 && screenW > 0 &&
               screenH > 0 && screenW <= 16384 && screenH <= 16384)
        ++i;
      else
        fine = false;
    }
    if (fine) return speed(work, scenes);
  }
  if (mode == "memory") {
    bool window = false, cold = false, fine = true;
    for (int i = 2; i < argc && fine; ++i) {
      if (!std::strcmp(argv[i], "--window"))
        window = true;
      else if (!std::strcmp(argv[i], "--cold"))
        cold = true;
      else
        fine = false;
    }
    if (fine) return memory(window, cold);
  }
  if (mode == "bare-window" && argc == 2) return bareWindow();
  if (mode == "start" && argc <= 3) {
    const int runs = argc == 3 ? std::atoi(argv[2]) : 11;
    if (runs > 0 && runs <= 1000) return startUp(runs);
  }
  if (mode == "pictures" && argc == 2) {
    std::fputs(app::scenePicturesSource(800, 1423).c_str(), stdout);
    return 0;
  }
  if (mode == "cpu" && argc <= 3) return cpu(argc == 3 ? std::atof(argv[2]) : 20);
  std::fprintf(
      stderr,
      "usage: pellwig-perf speed [--step-only | --all-drawn] [--scenes] [--screen WxH] | memory "
      "[--window] [--cold] | bare-window | start [RUNS] | cpu [SECONDS] | pictures\n");
  return 2;
}
