// SPDX-License-Identifier: Zlib
#include "engine/page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "engine/assets.h"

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
