// SPDX-License-Identifier: Zlib
// The browser build of the full story road: the game in its page, played by the perf
// tool's robot from the splash screen to the credits and back to the menu, so that the
// page can read the heap's peak over the whole road (web/measure.sh). In a page whose
// driver runs the frames ("?step"), the robot's touches are handed to the driver (as
// window.pellwig.touches, in CSS pixels), which makes them through the browser's own touch
// events; in any other page the robot touches the game's queue itself, in real time.
#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/canvas.h"
#include "app/game.h"
#include "engine/assets.h"
#include "engine/page.h"
#include "engine/window.h"
#include "kit/names.h"
#include "perf/road.h"

namespace {

// Canvas units to the page's CSS pixels: the canvas is drawn letterboxed and centred in
// the page's box.
struct ToPage {
  double scale, x0, y0;
};

ToPage toPage(int sw, int sh, const app::CanvasSize& c) {
  const double s = std::min(static_cast<double>(sw) / c.w, static_cast<double>(sh) / c.h);
  return {.scale = s, .x0 = (sw - c.w * s) / 2, .y0 = (sh - c.h * s) / 2};
}

// Tells the page, once a level, that its scare's face came up over it (window.pellwig.scared
// lists those levels), for the driver to show that the road met it.
void noteScare(engine::Runtime& rt) {
  static std::string noted;
  const std::string scene = rt.scenes().currentName();
  if (scene == noted) return;
  bool up = false;
  for (const engine::Group* g : rt.layers())
    g->forEach([&](engine::DisplayObject& o) {
      if (o.name == "ScareFace" && o.alpha > 0.5) up = true;
    });
  if (!up) return;
  noted = scene;
  // clang-format off
  EM_ASM({
    var p = window.pellwig = window.pellwig || {scenes: []};
    (p.scared = p.scared || []).push(UTF8ToString($0));
  }, scene.c_str());
  // clang-format on
}

}  // namespace

int main(int, char**) {
  std::string error;
  int sw = 0, sh = 0;
  if (!engine::screenSize(&sw, &sh, &error)) return 1;
  engine::WindowConfig wc;
  wc.title = "Pellwig road";
  wc.assetDir = engine::findAssetDir();
  wc.width = sw;
  wc.height = sh;
  const app::CanvasSize canvas = app::canvasFor(sw, sh);
  wc.canvasW = canvas.w;
  wc.canvasH = canvas.h;
  // The page keeps running after main has handed it the loop: these live as long as it.
  static std::unique_ptr<app::Game> game;
  static std::unique_ptr<perf::Road> road;
  static const ToPage page = toPage(sw, sh, canvas);
  return engine::runWindow(wc, [](engine::Runtime& rt) {
    game = std::make_unique<app::Game>(rt);
    perf::Road::Touch touch;
    if (engine::pageStepsFrames())
      touch = [](const engine::TouchEvent& e) {
        const char* phase = e.phase == engine::Phase::Began   ? "touchStart"
                            : e.phase == engine::Phase::Moved ? "touchMove"
                                                              : "touchEnd";
        // clang-format off
        EM_ASM({
          var p = window.pellwig = window.pellwig || {scenes: []};
          (p.touches = p.touches || []).push({type: UTF8ToString($0), x: $1, y: $2});
        }, phase, page.x0 + e.x * page.scale, page.y0 + e.y * page.scale);
        // clang-format on
        engine::pageEndSteps();
      };
    road = std::make_unique<perf::Road>(rt, touch);
    rt.onFrame(
        [&rt] {
          road->play();
          noteScare(rt);
        },
        engine::kNoScope);
    rt.scenes().gotoScene(kit::kSplash);
  });
}
