// SPDX-License-Identifier: Zlib
// pellwig-bare-start: the floor of start-up, as a program of its own. It does what the
// game's window does before its first frame, with nothing of the game: SDL's video, a
// window of W x H, the accelerated renderer with the display's pacing, and one cleared
// frame presented; then it ends.
//
//   pellwig-bare-start W H
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const int w = argc == 3 ? std::atoi(argv[1]) : 0, h = argc == 3 ? std::atoi(argv[2]) : 0;
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
    std::fprintf(stderr, "usage: pellwig-bare-start W H\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "pellwig-bare-start: no display: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow("Pellwig bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* sdl =
      win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
          : nullptr;
  if (!sdl) {
    std::fprintf(stderr, "pellwig-bare-start: no renderer: %s\n", SDL_GetError());
    return 1;
  }
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
  SDL_RenderClear(sdl);
  SDL_RenderPresent(sdl);
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
