// SPDX-License-Identifier: Zlib
#include "bench/stage.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app/canvas.h"
#include "kit/names.h"
#include "level/level_scene.h"
#include "level/pieces.h"

namespace bench {

namespace {

level::LevelScene* levelShown(Stage& s) {
  return dynamic_cast<level::LevelScene*>(s.rt().scenes().current());
}

// The angler: holds the DropPad while the bare hook hangs on the line, and lets go once a
// head is on it, so the line is always dropping, reeling in or landing.
void angle(Stage& s) {
  level::LevelScene* level = levelShown(s);
  if (!level) return;
  const double x = s.rt().canvasW() / 2.0, y = s.rt().canvasH() / 2.0;
  if (level->hookActive() && !s.holding) {
    s.rt().touch().queue({engine::Phase::Began, x, y});
    s.holding = true;
  } else if (!level->hookActive() && s.holding) {
    s.rt().touch().queue({engine::Phase::Ended, x, y});
    s.holding = false;
  }
}

// A level that has ended (a panel above it) is played again from its start.
bool over(Stage& s) {
  return !s.rt().scenes().overlayName().empty() || !levelShown(s);
}

// The score that keeps a level's heads and twists at their busiest without reaching its
// target: level 0 above its fast threshold.
void level0(Stage& s) {
  s.enter(kit::kLevelScenes[0]);
  s.waitMs(4100);  // past the curtain
  s.state().score = 6000;
}

bool keepLevel(Stage& s) {
  if (over(s)) return true;
  angle(s);
  return false;
}

// Level 1 with the rain at its steady count and the first lightning flash up; the score is
// kept below the target.
void level1(Stage& s) {
  s.enter(kit::kLevelScenes[1]);
  s.waitMs(10800);
}

bool keepLevel1(Stage& s) {
  if (s.state().score.value_or(0) >= 1200) s.state().score = 0;
  return keepLevel(s);
}

engine::ObjectPtr named(Stage& s, const std::string& name) {
  for (const engine::ObjectPtr& o : s.rt().scenes().current()->view().children())
    if (o->name == name) return o;
  return nullptr;
}

// Level 2 with the giant head (the MegaHead of slot 64) rising on the line: it is hooked
// at the bottom of the line, and hooked again each time it has landed.
void level2(Stage& s) {
  if (over(s) || s.rt().scenes().currentName() != kit::kLevelScenes[2]) {
    s.enter(kit::kLevelScenes[2]);
    s.waitMs(4100);
  }
  level::LevelScene* level = levelShown(s);
  while (!level->hookActive()) s.frame();
  engine::ObjectPtr line = named(s, "FishingLine"), hook = named(s, "Hook");
  engine::ObjectPtr mega = named(s, "Swimmer 64");
  line->height = level::kLineBottom;
  hook->y = level::kHookBottom;
  s.rt().tweens().cancelOn(mega.get());
  double cx, cy;
  hook->worldCentre(&cx, &cy);
  mega->x = cx;
  mega->y = cy;
  s.frame();
  mega->x = 1000;
}

bool keepLevel2(Stage& s) {
  return over(s) || levelShown(s)->hookActive();
}

// Levels 3 to 5 with the scare up: the score held in the first band of the scare, while
// the angler drops, catches and lands.
void scared(Stage& s, int number) {
  s.enter(kit::kLevelScenes[number]);
  s.state().score = levelShown(s)->table().features.scare->bands[0].lo;
  s.waitMs(6100);
}

bool keepScared(Stage& s) {
  if (over(s)) return true;
  const level::IntRange band = levelShown(s)->table().features.scare->bands[0];
  const int score = s.state().score.value_or(0);
  if (score < band.lo || score > band.hi) s.state().score = band.lo;
  angle(s);
  return false;
}

// The main menu while its objects slide in: from 800 ms after it is shown, when the ground,
// trees, Pellwig and line set off, until the buttons have come up at 6 s.
void menu(Stage& s) {
  s.enter(kit::kMainMenu);
  s.waitMs(800);
}

bool keepMenu(Stage& s) {
  return s.rt().now() - s.enteredAt >= 6000;
}

// The intro while its story scrolls, from its start at 1 s until it moves on at 145 s.
void intro(Stage& s) {
  s.enter(kit::kIntro);
  s.waitMs(1000);
}

bool keepIntro(Stage& s) {
  return s.rt().now() - s.enteredAt >= 140000;
}

}  // namespace

Stage::Stage(int w, int h) {
  if (!SDL_getenv("SDL_AUDIODRIVER")) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  sdl_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
  ownsSdl_ = true;
  make(w, h);
}

Stage::Stage(SDL_Renderer* sdl, int w, int h) : sdl_(sdl) {
  make(w, h);
}

void Stage::make(int w, int h) {
  engine::RuntimeConfig rc;
  // The canvas the game makes of such a screen.
  const app::CanvasSize c = app::canvasFor(w, h);
  rc.canvasW = c.w;
  rc.canvasH = c.h;
  rc.assetDir = engine::findAssetDir();
  // Without the game's pictures and sounds every figure would measure nothing.
  if (rc.assetDir.empty()) {
    std::fprintf(stderr,
                 "pellwig_bench: no asset folder beside the program (assets or ../assets)\n");
    std::exit(1);
  }
  rt_ = std::make_unique<engine::Runtime>(rc);
  rt_->audio().open();
  renderer_ = std::make_unique<engine::Renderer>(sdl_, *rt_);
  renderer_->setOutput(w, h);
  game_ = std::make_unique<app::Game>(*rt_);
}

Stage::~Stage() {
  renderer_.reset();
  rt_.reset();
  if (ownsSdl_ && sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

void Stage::frames(int n) {
  for (int i = 0; i < n; ++i) frame();
}

void Stage::enter(const std::string& scene) {
  engine::Scenes& scenes = rt().scenes();
  if (!scenes.overlayName().empty()) scenes.remove(scenes.overlayName());
  const std::string old = scenes.currentName();
  if (!old.empty()) scenes.remove(old);
  holding = false;
  enteredAt = rt().now();
  scenes.gotoScene(scene);
  frame();
}

void Stage::draw() {
  renderer().draw(rt().layers());
  perf::finish(sdl_);
}

const std::vector<Busy>& busyScenes() {
  static const std::vector<Busy> list = {
      {.label = "level0", .scene = kit::kLevelScenes[0], .start = level0, .keep = keepLevel},
      {.label = "level1", .scene = kit::kLevelScenes[1], .start = level1, .keep = keepLevel1},
      {.label = "level2", .scene = kit::kLevelScenes[2], .start = level2, .keep = keepLevel2},
      {.label = "level3",
       .scene = kit::kLevelScenes[3],
       .start = [](Stage& s) { scared(s, 3); },
       .keep = keepScared},
      {.label = "level4",
       .scene = kit::kLevelScenes[4],
       .start = [](Stage& s) { scared(s, 4); },
       .keep = keepScared},
      {.label = "level5",
       .scene = kit::kLevelScenes[5],
       .start = [](Stage& s) { scared(s, 5); },
       .keep = keepScared},
      {.label = "mainMenu", .scene = kit::kMainMenu, .start = menu, .keep = keepMenu},
      {.label = "intro", .scene = kit::kIntro, .start = intro, .keep = keepIntro},
  };
  return list;
}

}  // namespace bench
