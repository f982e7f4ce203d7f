// SPDX-License-Identifier: Zlib
// pellwig-floor: the floor of drawing, as a program of its own. It reads frames that the
// game drew (their textures' pixels and their calls, written by the benchmarks), makes the
// textures, and draws the frames in turn with nothing but SDL's calls, with the allocator
// as the system sets it up: no game code and no settings of the game's.
//
//   pellwig-floor FILE software|accelerated DRAWS
//
// draws each frame once untimed, then DRAWS frames in turn, each waited for, and prints
// "draws N mean_ms M median_ms D" on one line. Software draws into memory as the game's
// headless runtime does; accelerated draws in a window of the frames' size.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "perf/calls.h"

namespace {

int fail(const std::string& why) {
  std::fprintf(stderr, "pellwig-floor: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  const long draws = argc == 4 ? std::strtol(argv[3], &end, 10) : 0;
  const bool software = argc == 4 && !std::strcmp(argv[2], "software");
  if (argc != 4 || (!software && std::strcmp(argv[2], "accelerated") != 0) || *end || draws < 1) {
    std::fprintf(stderr, "usage: pellwig-floor FILE software|accelerated DRAWS\n");
    return 2;
  }
  perf::Frames frames;
  std::string why;
  if (!frames.load(argv[1], &why)) return fail(why);
  if (frames.frames.empty()) return fail(std::string(argv[1]) + " holds no frame");
  SDL_Surface* surface = nullptr;
  SDL_Window* window = nullptr;
  SDL_Renderer* sdl = nullptr;
  if (software) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, frames.w, frames.h, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  } else {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(std::string("no display: ") + SDL_GetError());
    window = SDL_CreateWindow("Pellwig floor", 0, 0, frames.w, frames.h, SDL_WINDOW_SHOWN);
    sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info;
    if (sdl && (SDL_GetRendererInfo(sdl, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)))
      return fail("no accelerated renderer");
  }
  if (!sdl) return fail(std::string("no renderer: ") + SDL_GetError());
  std::vector<SDL_Texture*> made;
  if (!frames.make(sdl, &made, &why)) return fail(why);
  for (const std::vector<perf::Call>& calls : frames.frames) {
    perf::drawCalls(sdl, calls, frames.clip);
    perf::finish(sdl);
  }
  std::vector<double> ms;
  ms.reserve(draws);
  for (long i = 0; i < draws; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    perf::drawCalls(sdl, frames.frames[i % frames.frames.size()], frames.clip);
    perf::finish(sdl);
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  double sum = 0;
  for (const double m : ms) sum += m;
  std::vector<double> sorted = ms;
  std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
  std::printf("draws %ld mean_ms %.4f median_ms %.4f\n", draws, sum / draws,
              sorted[sorted.size() / 2]);
  for (SDL_Texture* t : made) SDL_DestroyTexture(t);
  SDL_DestroyRenderer(sdl);
  if (surface) SDL_FreeSurface(surface);
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
