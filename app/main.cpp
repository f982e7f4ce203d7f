// SPDX-License-Identifier: Zlib
// Pellwig's entry point: fix the canvas from the screen's shape, check the assets, and
// open the splash screen. Takes no command line and reads nothing but its assets.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <future>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "app/canvas.h"
#include "app/game.h"
#include "engine/asset_check.h"
#include "engine/assets.h"
#include "engine/files.h"
#include "engine/render.h"
#include "engine/runtime.h"
#include "engine/window.h"

#ifndef PELLWIG_FIRST_SCENE
#define PELLWIG_FIRST_SCENE "splashscreen"
#endif

namespace {

// What the game was doing, for the message when memory runs out.
const char* doing = "starting";

int run() {
  std::vector<std::string> looked;
  doing = "looking for its assets";
  const std::string dir = engine::findAssetDir(&looked);
  if (dir.empty()) {
    std::fprintf(stderr, "Pellwig cannot start: no asset folder with its list (manifest.tsv) in\n");
    for (const std::string& place : looked) std::fprintf(stderr, "  %s\n", place.c_str());
    if (looked.empty()) std::fprintf(stderr, "  (the program's own folder is not known)\n");
    return 1;
  }
  // The assets are checked on threads of their own while the display is reached and asked
  // for its size; the window opens only once every file has been found whole.
  doing = "checking its assets";
  std::future<std::vector<std::string>> checking;
#ifndef __EMSCRIPTEN__
  try {
    checking = std::async(std::launch::async, engine::checkAssets, dir);
  } catch (const std::system_error&) {
    // No thread to be had: the check runs below, once the display has answered.
  }
#endif
  if (!checking.valid()) checking = std::async(std::launch::deferred, engine::checkAssets, dir);
  std::string error;
  int sw = 0, sh = 0;
  const bool screen = engine::screenSize(&sw, &sh, &error);
  const std::vector<std::string> problems = checking.get();
  if (!problems.empty()) {
    std::fprintf(stderr, "Pellwig cannot start; these assets are missing or damaged:\n");
    for (const auto& p : engine::firstProblems(problems)) std::fprintf(stderr, "  %s\n", p.c_str());
    return 1;
  }
  doing = "opening its window";
  if (!screen) {
    std::fprintf(stderr, "Pellwig: %s\n", error.c_str());
    return 1;
  }
  engine::WindowConfig wc;
  wc.title = "Pellwig";
  wc.assetDir = dir;
  wc.seed = static_cast<std::uint32_t>(std::time(nullptr));
  const std::string platform = SDL_GetPlatform();
  if (platform == "Android" || platform == "iOS") {
    // The game is drawn for a portrait screen: the phone does not turn it.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
    wc.fullscreen = true;
    wc.width = sw;
    wc.height = sh;
  } else if (platform == "Emscripten") {
    // The page sizes the canvas to the browser's window, as a portrait box.
    wc.width = sw;
    wc.height = sh;
  } else {
    // A portrait window shaped like a phone (9:16), as large as fits the display.
    const int k = std::max(1, std::min(sw * 95 / 100 / 9, sh * 95 / 100 / 16));
    wc.width = 9 * k;
    wc.height = 16 * k;
  }
  // No side of the window or of its canvas beyond what the renderer draws.
  engine::fitScreen(&wc.width, &wc.height, [](int w, int h) {
    const app::CanvasSize c = app::canvasFor(w, h);
    return std::max(c.w, c.h);
  });
  const app::CanvasSize canvas = app::canvasFor(wc.width, wc.height);
  wc.canvasW = canvas.w;
  wc.canvasH = canvas.h;
  std::unique_ptr<app::Game> game;
  const int code = engine::runWindow(wc, [&game](engine::Runtime& rt) {
    game = std::make_unique<app::Game>(rt);
    doing = "playing";
    rt.scenes().gotoScene(PELLWIG_FIRST_SCENE);
  });
  return code;
}

}  // namespace

int main(int, char**) {
  // Before any library opens a file: a closed standard stream would be taken by the first.
  engine::files::openStandardStreams();
  try {
    return run();
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "Pellwig ran out of memory while %s.\n", doing);
  } catch (const std::system_error& e) {
    // A thread the system could not make (no room for its stack, or a limit reached).
    if (e.code() == std::errc::resource_unavailable_try_again ||
        e.code() == std::errc::not_enough_memory)
      std::fprintf(stderr, "Pellwig ran out of memory while %s (%s).\n", doing, e.what());
    else
      std::fprintf(stderr, "Pellwig stopped while %s: %s\n", doing, e.what());
  }
  return 1;
}
