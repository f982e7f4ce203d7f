// SPDX-License-Identifier: Zlib
#include "engine/page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "engine/assets.h"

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
    if (p.scene !== scene) p.scenes.push(scene);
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

}  // namespace engine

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
  const auto problems = engine::Assets(dir).checkManifest();
  if (problems.empty()) return 1;
  std::fprintf(stderr, "Pellwig cannot go on; these assets are missing or damaged:\n");
  for (const auto& p : engine::firstProblems(problems)) std::fprintf(stderr, "  %s\n", p.c_str());
  emscripten_cancel_main_loop();
  return 0;
}
#endif
