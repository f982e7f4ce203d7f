// SPDX-License-Identifier: Zlib
// The scenes the benchmarks measure, each brought to its busiest: the game on a runtime
// of its own, advanced on the fixed 30 fps clock, with the few touches that keep a level
// at work (a hook that drops, catches and lands without end).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "perf/calls.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace bench {

// The game on a runtime: headless on a software renderer, or on an SDL renderer that the
// caller owns (a window's).
class Stage {
 public:
  // Headless on a screen of w x h pixels, on the canvas the game makes of it (SDL's software
  // renderer into memory, the dummy audio driver).
  Stage(int w, int h);
  // On `sdl`, drawing w x h pixels.
  Stage(SDL_Renderer* sdl, int w, int h);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  engine::Runtime& rt() { return *rt_; }
  engine::Renderer& renderer() { return *renderer_; }
  kit::GameState& state() { return game_->state(); }
  SDL_Renderer* sdl() const { return sdl_; }
  // True while the angler holds the DropPad down.
  bool holding = false;
  // The clock when the scene was last entered.
  double enteredAt = 0;
  // One frame of the fixed clock; n frames.
  void frame() { rt_->step(engine::kFrameMs); }
  void frames(int n);
  void waitMs(double ms) { frames(static_cast<int>(ms / engine::kFrameMs + 0.999)); }
  // Goes to the scene as the flow does, as a fresh module.
  void enter(const std::string& scene);
  // Draws the frame and waits until the driver has drawn it.
  void draw();

 private:
  void make(int w, int h);
  // Declared first, destroyed last: the scenes use the game's state until the runtime
  // that holds them is gone.
  std::unique_ptr<app::Game> game_;
  SDL_Surface* surface_ = nullptr;  // the software renderer's pixels, when headless
  SDL_Renderer* sdl_ = nullptr;
  bool ownsSdl_ = false;
  std::unique_ptr<engine::Runtime> rt_;
  std::unique_ptr<engine::Renderer> renderer_;
};

// One scene at its busiest.
struct Busy {
  // The benchmark's name for it, "level1" say.
  const char* label;
  const char* scene;
  // From the scene's start to its busiest moment.
  void (*start)(Stage&);
  // Called before every frame: keeps the scene busy (the angler's touches); true when its
  // busy stretch has ended and it must be started again (outside the timing).
  bool (*keep)(Stage&);
};

// Every scene measured: the six levels, the main menu while its objects slide in and
// the intro while it scrolls.
const std::vector<Busy>& busyScenes();

}  // namespace bench
