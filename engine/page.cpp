// SPDX-License-Identifier: Zlib
#include "engine/page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "engine/asset_check.h"
#include "engine/assets.h"
#include "engine/files.h"

// The browser's touch events, seen first on the window (SDL's own are the canvas's), keep
// the ids of the fingers on the screen. SDL's ids are the touches' identifiers as 32-bit
// integers.
// clang-format off
EM_JS(void, pellwig_watch_touches, (), {
  if (Module.pellwigTouches) return;
  Module.pellwigTouches = [];
  var seen = function(e) {
    Module.pellwigTouches = Array.prototype.map.call(e.touches, function(t) { return t.identifier | 0; });
  };
  ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function(type) {
    window.addEventListener(type, seen, {capture: true, passive: true});
  });
});

EM_JS(int, pellwig_page_touches, (double* out, int max), {
  var t = Module.pellwigTouches;
  if (!t) return -1;
  for (var i = 0; i < t.length && i < max; i++) HEAPF64[(out >> 3) + i] = t[i];
  return t.length;
});
// clang-format on

namespace engine {

bool pageCanvasSize(int* w, int* h) {
  double cw = 0, ch = 0;
  if (emscripten_get_element_css_size("#canvas", &cw, &ch) != EMSCRIPTEN_RESULT_SUCCESS || cw < 1 ||
      ch < 1)
    return false;
  *w = static_cast<int>(cw);
  *h = static_cast<int>(ch);
  return true;
}

void pageShowsScene(const std::string& scene, const std::string& overlay) {
  static std::string shownScene, shownOverlay;
  static bool first = true;
  const bool changed = first || scene != shownScene || overlay != shownOverlay;
  // clang-format off
  EM_ASM({
    var p = window.pellwig = window.pellwig || {scenes: []};
    p.frames = (p.frames || 0) + 1;
    p.heap = HEAP8.length;
    if (!$2) return;
    var scene = UTF8ToString($0);
    if (p.scene !== scene) {
      p.scenes.push(scene);
      (p.shownMs = p.shownMs || []).push(performance.now());
    }
    p.scene = scene;
    p.overlay = UTF8ToString($1);
    if ($3 && window.pellwigShown) window.pellwigShown();
  }, scene.c_str(), overlay.c_str(), changed, first);
  // clang-format on
  first = false;
  shownScene = scene;
  shownOverlay = overlay;
}

namespace {
bool stepsEnd = false;
}  // namespace

bool pageStepsFrames() {
  static const bool stepped = EM_ASM_INT({ return Module.pellwigStepped ? 1 : 0; }) != 0;
  return stepped;
}

double pageSplashShownMs() {
  if (pageStepsFrames()) return 0;
  // clang-format off
  return EM_ASM_DOUBLE({
    var p = window.pellwigPage;
    return p && p.cardMs ? Math.max(0, performance.now() - p.cardMs) : 0;
  });
  // clang-format on
}

void pageEndSteps() {
  stepsEnd = true;
}

bool pageTakeStepsEnd() {
  const bool was = stepsEnd;
  stepsEnd = false;
  return was;
}

void pageWatchTouches() {
  pellwig_watch_touches();
}

bool pageFingersOnScreen(std::vector<std::int64_t>* fingers) {
  double ids[32];
  const int n = pellwig_page_touches(ids, 32);
  // More fingers than that: too many to tell.
  if (n < 0 || n > 32) return false;
  fingers->clear();
  for (int i = 0; i < n; ++i) fingers->push_back(static_cast<std::int64_t>(ids[i]));
  return true;
}

namespace {

// The parts the page brings, each the scenes it serves (the last: every other), and how
// many of them are in: the first is before the game starts.
struct Parts {
  std::vector<std::vector<std::string>> scenes;
  size_t arrived = 1;
};

Parts& parts() {
  static Parts p = [] {
    Parts read;
    std::string text;
    if (!files::readAll(findAssetDir() + "/parts.tsv", &text)) return read;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) {
      if (line.empty()) continue;
      const size_t tab = line.find('\t');
      std::istringstream names(tab == std::string::npos ? "" : line.substr(tab + 1));
      std::vector<std::string> served;
      for (std::string n; std::getline(names, n, ',');)
        if (!n.empty()) served.push_back(n);
      read.scenes.push_back(std::move(served));
    }
    return read;
  }();
  return p;
}

}  // namespace

bool pageHasFilesOf(const std::string& scene) {
  const Parts& p = parts();
  for (size_t i = 0; i < p.scenes.size(); ++i) {
    const auto& served = p.scenes[i];
    const bool last = i + 1 == p.scenes.size();
    if (last || std::find(served.begin(), served.end(), scene) != served.end())
      return p.arrived > i;
  }
  return true;
}

size_t pagePartsArrived() {
  return parts().arrived;
}

void pageWaitsForFiles(size_t roads) {
  static size_t told = 0;
  if (roads == told) return;
  told = roads;
  // clang-format off
  EM_ASM({
    var p = window.pellwig = window.pellwig || {scenes: []};
    p.waits = $0;
    if (window.pellwigWaits) window.pellwigWaits($0);
  }, static_cast<int>(roads));
  // clang-format on
}

}  // namespace engine

// The page calls this as each part is in; returns how many are.
extern "C" EMSCRIPTEN_KEEPALIVE int pellwig_part_arrived() {
  engine::Parts& p = engine::parts();
  if (p.arrived < p.scenes.size()) ++p.arrived;
  return static_cast<int>(p.arrived);
}

// The page calls this once the rest of the game's files are in, the whole manifest among
// them: it takes the place of the first files' own, and every file is checked as at
// start-up. 0 (the game stopped, what is wrong printed) when a file is missing or damaged.
extern "C" EMSCRIPTEN_KEEPALIVE int pellwig_assets_arrived() {
  const std::string dir = engine::findAssetDir();
  if (std::rename((dir + "/manifest-full.tsv").c_str(), (dir + "/manifest.tsv").c_str()) != 0) {
    std::fprintf(stderr, "Pellwig: the whole manifest did not arrive\n");
    emscripten_cancel_main_loop();
    return 0;
  }
  const auto problems = engine::checkAssets(dir);
  if (problems.empty()) {
    engine::parts().arrived = engine::parts().scenes.size();
    return 1;
  }
  std::fprintf(stderr, "Pellwig cannot go on; these assets are missing or damaged:\n");
  for (const auto& p : engine::firstProblems(problems)) std::fprintf(stderr, "  %s\n", p.c_str());
  emscripten_cancel_main_loop();
  return 0;
}
#else

namespace engine {

double pageSplashShownMs() {
  return 0;
}

bool pageHasFilesOf(const std::string&) {
  return true;
}

size_t pagePartsArrived() {
  return 1;
}

void pageWaitsForFiles(size_t) {}

}  // namespace engine
#endif
