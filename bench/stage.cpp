#include "bench/stage.h"

#include <SDL.h>

#include "kit/names.h"
#include "level/level_scene.h"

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
  rc.canvasW = 800;
  rc.canvasH = h * 800 / w;
  rc.assetDir = engine::findAssetDir();
  rt_ = std::make_unique<engine::Runtime>(rc);
  rt_->audio().open();
  renderer_ = std::make_unique<engine::Renderer>(sdl_, rt_->assets(), rc.canvasW, rc.canvasH);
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
  finish(sdl_);
}

void finish(SDL_Renderer* sdl) {
  if (!sdl) return;
  SDL_RenderFlush(sdl);
  // Reading a pixel back waits for a driver that draws later (a GPU's, or Mesa's).
  Uint32 px = 0;
  const SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
}

const std::vector<Busy>& busyScenes() {
  static const std::vector<Busy> list = {
      {.label = "level0", .scene = kit::kLevelScenes[0], .start = level0, .keep = keepLevel},
      {.label = "mainMenu", .scene = kit::kMainMenu, .start = menu, .keep = keepMenu},
      {.label = "intro", .scene = kit::kIntro, .start = intro, .keep = keepIntro},
  };
  return list;
}

}  // namespace bench
