// SPDX-License-Identifier: Zlib
// A library preloaded into a program (the game, or the bare start-up program) to end it at
// its first presented frame: the frame is presented, the window's size in pixels written to
// standard output as "first frame W x H", and the process ends at once. Start-up is then
// timed from outside, as the whole process from its start to that frame.
#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  using Present = void (*)(SDL_Renderer*);
  const auto present = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
  if (present) present(renderer);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  char line[64];
  const int n = std::snprintf(line, sizeof line, "first frame %d x %d\n", w, h);
  if (n > 0 && write(STDOUT_FILENO, line, static_cast<size_t>(n)) < 0) _exit(3);
  _exit(present ? 0 : 2);
}
