// SPDX-License-Identifier: Zlib
// The browser build of the full story road: the game in its page, played in real time by
// the perf tool's robot from the splash screen to the credits and back to the menu, so
// that the page can read the heap's peak over the whole road (web/measure.sh).
#include <algorithm>
#include <memory>
#include <string>

#include "app/canvas.h"
#include "app/game.h"
#include "engine/assets.h"
#include "engine/window.h"
#include "kit/names.h"
#include "tools/perf/road.h"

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
  return engine::runWindow(wc, [](engine::Runtime& rt) {
    game = std::make_unique<app::Game>(rt);
    road = std::make_unique<perf::Road>(rt);
    rt.onFrame([] { road->play(); }, engine::kNoScope);
    rt.scenes().gotoScene(kit::kSplash);
  });
}
