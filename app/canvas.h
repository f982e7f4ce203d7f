// SPDX-License-Identifier: Zlib
// The logical canvas: its size follows the screen's shape, at least 800 × 1200.
#pragma once

namespace app {

struct CanvasSize {
  int w, h;
};

// The canvas for a screen of screenW × screenH pixels, r = screenH / screenW:
// W = 800 when r > 1.5, else the smallest whole number not below 1200 / r;
// H = 1200 when r < 1.5, else the smallest whole number not below 800 × r.
// Computed in whole numbers, so 4:3 gives exactly 900 and 16:9 exactly 1423.
CanvasSize canvasFor(int screenW, int screenH);

}  // namespace app
