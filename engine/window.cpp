// SPDX-License-Identifier: Zlib
#include "engine/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/render.h"

namespace engine {

bool screenSize(int* w, int* h, std::string* error) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = std::string("no display: ") + SDL_GetError();
    return false;
  }
  // SDL falls back to drivers that draw into memory; a game nobody can see has no display.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || !SDL_strcmp(driver, "offscreen") || !SDL_strcmp(driver, "dummy")) {
    *error = "no display to open a window on";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(0, &r) != 0 && SDL_GetDisplayBounds(0, &r) != 0) {
    *error = std::string("no display: ") + SDL_GetError();
    return false;
  }
  *w = r.w;
  *h = r.h;
  return true;
}

FramePacer::FramePacer(std::uint64_t frequency, double fps, std::uint64_t now)
    : ticksPerFrame_(static_cast<double>(frequency) / fps), start_(now) {}

std::uint64_t FramePacer::due(std::uint64_t n) const {
  return start_ + static_cast<std::uint64_t>(std::llround(static_cast<double>(n) * ticksPerFrame_));
}

std::uint64_t FramePacer::next(std::uint64_t now) {
  const std::uint64_t d = due(++n_);
  if (now > d && now - d > static_cast<std::uint64_t>(ticksPerFrame_)) {
    restart(now);
    return now;
  }
  return d;
}

void FramePacer::restart(std::uint64_t now) {
  start_ = now;
  n_ = 0;
}

namespace {

// Sleeps until the counter reaches `due`: whole milliseconds asleep, the last one awake.
void waitUntil(Uint64 due, double freq) {
  for (;;) {
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now >= due) return;
    const double ms = static_cast<double>(due - now) * 1000.0 / freq;
    SDL_Delay(ms > 1.5 ? static_cast<Uint32>(ms - 1) : 0);
  }
}

bool togglesFullscreen(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
  const SDL_Keycode k = e.key.keysym.sym;
  if (k == SDLK_F11) return true;
  return (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
}

}  // namespace

int runWindow(const WindowConfig& c, const std::function<void(Runtime&)>& start) {
  // Mouse and finger events each act as touches; neither is turned into the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "Pellwig: no display: %s\n", SDL_GetError());
    return 1;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (c.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* win = SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, c.width, c.height, flags);
  if (!win) {
    std::fprintf(stderr, "Pellwig: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_Renderer* sdl =
      SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdl) sdl = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
  if (!sdl) sdl = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl) {
    std::fprintf(stderr, "Pellwig: cannot draw in the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 1;
  }
  int code = 0;
  {
    RuntimeConfig rc;
    rc.canvasW = c.canvasW;
    rc.canvasH = c.canvasH;
    rc.seed = c.seed;
    rc.assetDir = c.assetDir;
    Runtime rt(rc);
    rt.audio().open();
    // A long session keeps only the latest lines of the sound journal.
    rt.audio().setJournalLimit(1024);
    Renderer renderer(sdl, rt.assets(), c.canvasW, c.canvasH);
    auto resize = [&] {
      int pw, ph;
      SDL_GetRendererOutputSize(sdl, &pw, &ph);
      renderer.setOutput(pw, ph);
    };
    resize();
    // Window coordinates to device pixels (they differ on HiDPI screens), then canvas.
    const Input::ToCanvas toCanvas = [&](double wx, double wy, double* cx, double* cy) {
      int ww, wh, pw, ph;
      SDL_GetWindowSize(win, &ww, &wh);
      SDL_GetRendererOutputSize(sdl, &pw, &ph);
      renderer.toCanvas(wx * pw / std::max(1, ww), wy * ph / std::max(1, wh), cx, cy);
    };
    start(rt);
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    FramePacer pacer(SDL_GetPerformanceFrequency(), 1000.0 / kFrameMs, last);
    bool running = true;
    while (running) {
      const bool wasAway = rt.suspended();
      SDL_Event e;
      // In the background nothing runs: wait for the return instead of spinning.
      bool have = wasAway ? SDL_WaitEventTimeout(&e, 200) != 0 : SDL_PollEvent(&e) != 0;
      while (have) {
        if (e.type == SDL_QUIT) {
          running = false;
        } else if (togglesFullscreen(e)) {
          const bool full = SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN_DESKTOP;
          SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
          resize();
        } else {
          if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resize();
          int ww, wh;
          SDL_GetWindowSize(win, &ww, &wh);
          rt.input().handle(e, toCanvas, ww, wh);
        }
        have = SDL_PollEvent(&e) != 0;
      }
      if (!running) break;
      if (rt.suspended()) continue;
      if (rt.input().watchingButton())
        rt.input().leftButton(SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK);
      Uint64 now = SDL_GetPerformanceCounter();
      if (wasAway) {
        // Back from the background: the time away is not the game's.
        last = now - static_cast<Uint64>(kFrameMs * freq / 1000.0);
        pacer.restart(last);
      }
      const double dt = std::min(100.0, static_cast<double>(now - last) * 1000.0 / freq);
      last = now;
      rt.step(dt);
      renderer.draw(rt.layers());
      // A picture, font or sound that passed the start-up check but cannot be decoded
      // stops the game as the check would have, naming it, rather than playing without it.
      const std::string broken = rt.brokenAsset();
      if (!broken.empty()) {
        std::fprintf(stderr, "Pellwig cannot go on; this asset is damaged:\n  %s\n",
                     broken.c_str());
        code = 1;
        break;
      }
      SDL_RenderPresent(sdl);
      waitUntil(pacer.next(SDL_GetPerformanceCounter()), freq);
    }
  }
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return code;
}

}  // namespace engine
