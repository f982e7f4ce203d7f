// SPDX-License-Identifier: Zlib
#include "engine/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio.h"
#include "engine/render.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "engine/page.h"
#endif

namespace engine {

bool screenSize(int* w, int* h, std::string* error) {
#ifdef __EMSCRIPTEN__
  // In the browser the game's screen is the box its page gives the canvas.
  if (pageCanvasSize(w, h)) return true;
#endif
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

#ifndef __EMSCRIPTEN__
// Sleeps until the counter reaches `due`: whole milliseconds asleep, the last one awake.
void waitUntil(Uint64 due, double freq) {
  for (;;) {
    const Uint64 now = SDL_GetPerformanceCounter();
    if (now >= due) return;
    const double ms = static_cast<double>(due - now) * 1000.0 / freq;
    SDL_Delay(ms > 1.5 ? static_cast<Uint32>(ms - 1) : 0);
  }
}
#endif

bool togglesFullscreen(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
  const SDL_Keycode k = e.key.keysym.sym;
  if (k == SDLK_F11) return true;
  return (k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
}

// Everything the window keeps between frames. frame() runs one pass of the loop: the
// events so far, then a frame of the game when one is not suspended.
class Session {
 public:
  // What a pass did: the window is to close, the game is away, or a frame was drawn.
  // Broken: a picture, font or sound the game came to use could not be decoded (named on
  // the standard error), and the game stops as the start-up check would have stopped it.
  enum class Pass { Stop, Away, Stepped, Broken };

  Session(SDL_Window* win, SDL_Renderer* sdl, const RuntimeConfig& rc)
      : win_(win),
        sdl_(sdl),
        rt_(rc),
        renderer_(sdl, rt_),
        freq_(static_cast<double>(SDL_GetPerformanceFrequency())),
        last_(SDL_GetPerformanceCounter()),
        pacer_(SDL_GetPerformanceFrequency(), 1000.0 / kFrameMs, last_) {
    rt_.audio().open();
    // A long session keeps only the latest lines of the sound journal.
    rt_.audio().setJournalLimit(1024);
    resize();
  }

  Runtime& runtime() { return rt_; }
  double frequency() const { return freq_; }
  // The counter value at which the next frame is due, after the one just drawn.
  Uint64 nextDue() { return pacer_.next(SDL_GetPerformanceCounter()); }

  // wait: while the game is away, wait up to this long for an event instead of returning
  // at once (a browser page cannot block, so it passes 0 and is not called while hidden).
  // fixedMs: when 0 or more, the frame advances the clock by that much instead of by the
  // real time since the last one.
  Pass frame(int waitMs, double fixedMs = -1) {
    const bool wasAway = rt_.suspended();
    SDL_Event e;
    bool have =
        (wasAway && waitMs > 0) ? SDL_WaitEventTimeout(&e, waitMs) != 0 : SDL_PollEvent(&e) != 0;
    bool running = true;
    while (have) {
      if (e.type == SDL_QUIT) {
        running = false;
      } else if (togglesFullscreen(e)) {
        const bool full = SDL_GetWindowFlags(win_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(win_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        resize();
      } else {
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resize();
        int ww, wh;
        SDL_GetWindowSize(win_, &ww, &wh);
        rt_.input().handle(e, toCanvas_, ww, wh);
      }
      have = SDL_PollEvent(&e) != 0;
    }
    if (!running) return Pass::Stop;
    if (rt_.suspended()) return Pass::Away;
    if (rt_.input().watchingButton())
      rt_.input().leftButton(SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK);
    const Uint64 now = SDL_GetPerformanceCounter();
    if (wasAway) {
      // Back from the background: the time away is not the game's.
      last_ = now - static_cast<Uint64>(kFrameMs * freq_ / 1000.0);
      pacer_.restart(last_);
    }
    const double dt =
        fixedMs >= 0 ? fixedMs : std::min(100.0, static_cast<double>(now - last_) * 1000.0 / freq_);
    last_ = now;
    rt_.step(dt);
    renderer_.draw(rt_.layers());
    // A file that passed the start-up check but cannot be decoded: the game does not play
    // on without it.
    const std::string broken = rt_.brokenAsset();
    if (!broken.empty()) {
      std::fprintf(stderr, "Pellwig cannot go on; this asset is damaged:\n  %s\n", broken.c_str());
      return Pass::Broken;
    }
    SDL_RenderPresent(sdl_);
    return Pass::Stepped;
  }

 private:
  void resize() {
    int pw, ph;
    SDL_GetRendererOutputSize(sdl_, &pw, &ph);
    renderer_.setOutput(pw, ph);
  }

  SDL_Window* win_;
  SDL_Renderer* sdl_;
  Runtime rt_;
  Renderer renderer_;
  double freq_;
  Uint64 last_;
  FramePacer pacer_;
  // Window coordinates to device pixels (they differ on HiDPI screens), then canvas.
  const Input::ToCanvas toCanvas_ = [this](double wx, double wy, double* cx, double* cy) {
    int ww, wh, pw, ph;
    SDL_GetWindowSize(win_, &ww, &wh);
    SDL_GetRendererOutputSize(sdl_, &pw, &ph);
    renderer_.toCanvas(wx * pw / std::max(1, ww), wy * ph / std::max(1, wh), cx, cy);
  };
};

#ifdef __EMSCRIPTEN__
// The page calls this once an animation frame (60 or more a second); the game runs a frame
// only when one of its 30 a second is due. A frame may come a quarter of a 60 Hz frame
// early, so that a frame due just after an animation frame does not wait for the next.
struct PageLoop {
  Session* session;
  Uint64 due = 0;
  Uint64 early = 0;
  std::string scene, overlay;
};

// A hidden page runs no frames, so the events it was sent would wait for its return: the
// game goes to the background as soon as the page is hidden, and its sound stops then.
int hideAtOnce(void* arg, SDL_Event* e) {
  if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_HIDDEN)
    static_cast<PageLoop*>(arg)->session->runtime().input().background();
  return 1;
}

PageLoop* pageLoop = nullptr;

// After a frame drawn: what the page is told.
void shown(PageLoop* loop) {
  Scenes& scenes = loop->session->runtime().scenes();
  pageShowsScene(scenes.currentName(), scenes.overlayName());
}

void pageFrame(void* arg) {
  auto* loop = static_cast<PageLoop*>(arg);
  if (pageStepsFrames()) return;  // the driver runs the frames (pellwig_step)
  if (SDL_GetPerformanceCounter() + loop->early < loop->due) return;
  const Session::Pass p = loop->session->frame(0);
  if (p == Session::Pass::Stop || p == Session::Pass::Broken) {
    emscripten_cancel_main_loop();
    return;
  }
  if (p != Session::Pass::Stepped) return;
  loop->due = loop->session->nextDue();
  shown(loop);
}
#endif

}  // namespace

int runWindow(const WindowConfig& c, const std::function<void(Runtime&)>& start) {
  // Mouse and finger events each act as touches; neither is turned into the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "Pellwig: no display: %s\n", SDL_GetError());
    return 1;
  }
  // Game pads, plugged in now or later; without them the game plays on as before.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  // The sound device opens while the window and its renderer are made (on a machine with
  // no sound card, giving up on it alone takes a tenth of a second).
  Audio::openAhead(c.assetDir);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (c.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* win = SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                     SDL_WINDOWPOS_CENTERED, c.width, c.height, flags);
  if (!win) {
    std::fprintf(stderr, "Pellwig: cannot open a window: %s\n", SDL_GetError());
    Audio::dropAhead();
    SDL_Quit();
    return 1;
  }
  SDL_Renderer* sdl =
      SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!sdl) sdl = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
  if (!sdl) sdl = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl) {
    std::fprintf(stderr, "Pellwig: cannot draw in the window: %s\n", SDL_GetError());
    Audio::dropAhead();
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 1;
  }
  RuntimeConfig rc;
  rc.canvasW = c.canvasW;
  rc.canvasH = c.canvasH;
  rc.seed = c.seed;
  rc.assetDir = c.assetDir;
  int code = 0;
#ifdef __EMSCRIPTEN__
  // The page lives as long as its tab: the session is never taken down, and the call
  // below never returns (the browser runs the frames from then on).
  auto* loop = pageLoop = new PageLoop{.session = new Session(win, sdl, rc)};
  loop->early = SDL_GetPerformanceFrequency() / 240;
  start(loop->session->runtime());
  SDL_AddEventWatch(hideAtOnce, loop);
  emscripten_set_main_loop_arg(pageFrame, loop, 0, 1);
#else
  {
    Session session(win, sdl, rc);
    start(session.runtime());
    // In the background nothing runs: wait for the return instead of spinning.
    for (;;) {
      const Session::Pass p = session.frame(200);
      if (p == Session::Pass::Stop) break;
      if (p == Session::Pass::Broken) {
        code = 1;
        break;
      }
      if (p == Session::Pass::Stepped) waitUntil(session.nextDue(), session.frequency());
    }
  }
#endif
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return code;
}

}  // namespace engine

#ifdef __EMSCRIPTEN__
extern "C" EMSCRIPTEN_KEEPALIVE int pellwig_step(int frames) {
  using engine::Session;
  engine::PageLoop* loop = engine::pageLoop;
  if (!loop || !engine::pageStepsFrames()) return 0;
  engine::pageTakeStepsEnd();  // an end asked for outside these frames is not theirs
  int done = 0;
  while (done < frames) {
    const Session::Pass p = loop->session->frame(0, engine::kFrameMs);
    if (p == Session::Pass::Stop || p == Session::Pass::Broken) {
      emscripten_cancel_main_loop();
      engine::pageLoop = nullptr;
      break;
    }
    if (p != Session::Pass::Stepped) break;  // away: nothing runs until the page is shown
    ++done;
    engine::shown(loop);
    if (engine::pageTakeStepsEnd()) break;
  }
  return done;
}
#endif
