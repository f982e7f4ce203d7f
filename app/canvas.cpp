// SPDX-License-Identifier: Zlib
#include "app/canvas.h"

#include <cassert>

namespace app {

CanvasSize canvasFor(int screenW, int screenH) {
  assert(screenW > 0 && screenH > 0 && "a screen has a size");
  const long long w = screenW, h = screenH;
  CanvasSize c{800, 1200};
  // Adding h - 1 before dividing rounds up: 1000 x 1100 gives 1201099 / 1100 = 1091. At exactly
  // 1.5 both lines run and leave 800 x 1200.
  if (2 * h <= 3 * w) c.w = static_cast<int>((1200 * w + h - 1) / h);  // r <= 1.5
  if (2 * h >= 3 * w) c.h = static_cast<int>((800 * h + w - 1) / w);   // r >= 1.5
  return c;
}

}  // namespace app
