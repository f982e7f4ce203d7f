// SPDX-License-Identifier: Zlib
#include "app/canvas.h"

#include <gtest/gtest.h>

namespace {

// Checks the canvas size chosen for screens from square to 19.5:9, each row pairing a screen with
// its expected canvas.
struct CanvasCase {
  int screenW, screenH;
  int w, h;
};

TEST(Canvas, FollowsTheScreensShape) {
  // Above 1.5 the width stays 800 and the height grows, rounded up: 800 * 1920 / 1080 = 1422.2
  // gives 1423. Below it the height stays 1200.
  const CanvasCase cases[] = {
      {800, 1200, 800, 1200},    // 1.5
      {1080, 1620, 800, 1200},   // 1.5 at another size
      {1080, 1920, 800, 1423},   // 16:9
      {720, 1440, 800, 1600},    // 2
      {1080, 1440, 900, 1200},   // 4:3
      {1536, 2048, 900, 1200},   // 4:3 tablet
      {1200, 1500, 960, 1200},   // 1.25
      {1080, 2340, 800, 1734},   // 19.5:9
      {1200, 1200, 1200, 1200},  // square
  };
  for (const auto& c : cases) {
    const app::CanvasSize s = app::canvasFor(c.screenW, c.screenH);
    EXPECT_EQ(s.w, c.w) << c.screenW << "x" << c.screenH;
    EXPECT_EQ(s.h, c.h) << c.screenW << "x" << c.screenH;
  }
}

}  // namespace
