// SPDX-License-Identifier: Zlib
#include "engine/page.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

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

}  // namespace engine
#endif
