#include "engine/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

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
  SDL_Renderer* sdl = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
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
    // Window coordinates to device pixels (they differ on HiDPI screens).
    auto toCanvas = [&](double wx, double wy, double* cx, double* cy) {
      int ww, wh, pw, ph;
      SDL_GetWindowSize(win, &ww, &wh);
      SDL_GetRendererOutputSize(sdl, &pw, &ph);
      renderer.toCanvas(wx * pw / std::max(1, ww), wy * ph / std::max(1, wh), cx, cy);
    };
    start(rt);
    bool mouseDown = false;
    std::vector<SDL_FingerID> fingers;  // the fingers down, first one first
    bool running = true;
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (running) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        double x, y;
        switch (e.type) {
          case SDL_QUIT:
            running = false;
            break;
          case SDL_APP_WILLENTERBACKGROUND:
            rt.suspend();
            break;
          case SDL_APP_DIDENTERFOREGROUND:
            rt.wake();
            break;
          case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) rt.suspend();
            if (e.window.event == SDL_WINDOWEVENT_RESTORED) rt.wake();
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resize();
            break;
          case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT || mouseDown || !fingers.empty()) break;
            mouseDown = true;
            toCanvas(e.button.x, e.button.y, &x, &y);
            rt.touch().queue({Phase::Began, x, y});
            break;
          case SDL_MOUSEMOTION:
            if (!mouseDown) break;
            toCanvas(e.motion.x, e.motion.y, &x, &y);
            rt.touch().queue({Phase::Moved, x, y});
            break;
          case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT || !mouseDown) break;
            mouseDown = false;
            toCanvas(e.button.x, e.button.y, &x, &y);
            rt.touch().queue({Phase::Ended, x, y});
            break;
          case SDL_FINGERDOWN:
          case SDL_FINGERMOTION:
          case SDL_FINGERUP: {
            // The game follows one touch: the first finger down begins it, a finger that
            // joins it changes nothing, and it ends when the last finger lifts. It moves
            // with the finger that began it while that one is down, then with any other.
            const SDL_FingerID id = e.tfinger.fingerId;
            const bool known = std::find(fingers.begin(), fingers.end(), id) != fingers.end();
            Phase p = Phase::Moved;
            if (e.type == SDL_FINGERDOWN) {
              if (known) break;
              fingers.push_back(id);
              if (fingers.size() > 1 || mouseDown) break;
              p = Phase::Began;
            } else if (e.type == SDL_FINGERUP) {
              if (!known) break;
              fingers.erase(std::find(fingers.begin(), fingers.end(), id));
              if (!fingers.empty()) break;
              p = Phase::Ended;
            } else if (!known || fingers.front() != id) {
              break;
            }
            int ww, wh;
            SDL_GetWindowSize(win, &ww, &wh);
            toCanvas(e.tfinger.x * ww, e.tfinger.y * wh, &x, &y);
            rt.touch().queue({p, x, y});
            break;
          }
          default:
            break;
        }
      }
      const Uint64 nowTicks = SDL_GetPerformanceCounter();
      const double dt = std::min(100.0, (nowTicks - last) * 1000.0 / freq);
      last = nowTicks;
      rt.step(dt);
      if (!rt.suspended()) {
        renderer.draw(rt.layers());
        SDL_RenderPresent(sdl);
      }
      const double spent = (SDL_GetPerformanceCounter() - nowTicks) * 1000.0 / freq;
      if (spent < kFrameMs) SDL_Delay(static_cast<Uint32>(kFrameMs - spent));
    }
  }
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return code;
}

}  // namespace engine
