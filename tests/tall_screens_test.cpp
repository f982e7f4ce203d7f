// SPDX-License-Identifier: Zlib
// Tall phones: on an 800 x 1732 canvas every backdrop reaches the canvas's bottom edge, and
// a level's water goes on below its picture, in its own colour, without a seam.
#include <string>
#include <vector>

#include "kit/names.h"
#include "level/levels.h"
#include "tests/level_fixture.h"
#include "tests/screen_pixels.h"

namespace {

using leveltest::Level;
using pixels::channelGap;
using pixels::Rgb;

// The bottom edge of the water picture (1200 high about y 980).
constexpr double kWaterBottom = 1580;
// Two colours this close meet without an edge the eye can find.
constexpr int kSeamGap = 6;

// The share of the points at which `same` holds.
template <typename F>
double share(const std::vector<double>& xs, F same) {
  int n = 0;
  for (double x : xs) n += same(x) ? 1 : 0;
  return static_cast<double>(n) / static_cast<double>(xs.size());
}

std::vector<double> across(double from, double to, double step) {
  std::vector<double> xs;
  for (double x = from; x <= to; x += step) xs.push_back(x);
  return xs;
}

struct Tall {
  const char* name;
  int w, h;
  const level::LevelSpec& (*table)();
};

TEST(TallScreens, EveryLevelsWaterGoesOnBelowItsPictureWithoutASeam) {
  for (const Tall& c :
       {Tall{"level 0, browser 390 x 844", 390, 844, level::level0},
        Tall{"level 1, 1170 x 2532", 1170, 2532, level::level1},
        Tall{"level 2, 1440 x 3120", 1440, 3120, level::level2},
        Tall{"level 3", 390, 844, level::level3}, Tall{"level 4", 390, 844, level::level4},
        Tall{"level 5", 390, 844, level::level5}}) {
    SCOPED_TRACE(c.name);
    Level g(c.w, c.h, c.table());
    ASSERT_GT(g.H(), kWaterBottom + 100);
    g.untilPlayable();
    g.parkSwimmers();
    // Two moments of the NightShade's pulse, so that the deep water follows it.
    for (double waitMs : {0.0, 1500.0}) {
      g.wait(waitMs);
      const pixels::Screen s(g.host());
      ASSERT_TRUE(s.ok());
      // Across the seam: the picture's last rows and the first below meet in one colour
      // (the skulls on the bottom and the rain keep a few points apart).
      const std::vector<double> xs = across(5, 795, 10);
      EXPECT_GT(share(xs,
                      [&](double x) {
                        return channelGap(s.at(x, kWaterBottom - 3), s.at(x, kWaterBottom + 3)) <=
                               kSeamGap;
                      }),
                0.85);
      // Down to the canvas's bottom edge, beside and between the walk buttons, the colour
      // stays the water's: no band of the clear colour, no fade to black.
      for (double x : {20.0, 400.0, 780.0}) {
        const Rgb top = s.at(x, kWaterBottom + 3);
        const std::vector<double> ys = across(kWaterBottom + 3, g.H() - 1, 8);
        EXPECT_GT(share(ys, [&](double y) { return channelGap(s.at(x, y), top) <= kSeamGap; }),
                  0.85)
            << "at x " << x;
      }
      // It is the water's colour, not the black outside the canvas.
      const Rgb deep = s.at(400, g.H() - 2);
      EXPECT_GT(deep.r + deep.g + deep.b, 12);
    }
  }
}

// A backdrop that ends above the canvas's bottom leaves flat black below it.
TEST(TallScreens, EveryBackdropReachesTheBottomEdge) {
  for (const char* scene : {"mainMenue", "chart", "how", "how1", "how2", "how3", "how4", "how5"}) {
    SCOPED_TRACE(scene);
    harness::Game g(390, 844);
    ASSERT_TRUE(g.start(scene));
    // Past the curtains and, on the tutorial pages, the advice slid into place.
    for (double waitMs : {4500.0, 6000.0}) {
      g.wait(waitMs);
      const pixels::Screen s(g.host());
      ASSERT_TRUE(s.ok());
      const std::vector<double> xs = across(5, 795, 10);
      EXPECT_LT(share(xs,
                      [&](double x) {
                        const Rgb p = s.at(x, g.H() - 1);
                        return p.r + p.g + p.b <= 6;
                      }),
                0.1);
    }
  }
}

}  // namespace
